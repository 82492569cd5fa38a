#pragma once
#include <cstdint>

#include "engine/core/Application.h"

namespace engine {

/// Game time. All values are seconds except frameCount.
struct Time {
  static inline float deltaTime = 0.0f;  ///< this frame's time (the fixed step inside FixedUpdate)
  static inline float unscaledDeltaTime = 0.0f;
  static inline float time = 0.0f;             ///< game time at the start of this frame
  static inline float fixedDeltaTime = 0.02f;  ///< physics step
  static inline float fixedTime = 0.0f;        ///< game time of the current physics step
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline int frameCount = 0;
  static inline bool inFixedTimeStep = false;
  static void Reset() {
    deltaTime = unscaledDeltaTime = time = fixedTime = 0.0f;
    fixedDeltaTime = 0.02f;
    frameCount = 0;
    inFixedTimeStep = false;
  }
};

}  // namespace engine
