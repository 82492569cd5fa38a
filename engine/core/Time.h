#pragma once
#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"

namespace engine {

/// Game time of the engine current on this thread (its TimeState). All values are seconds except
/// frameCount.
struct Time {
  /// This frame's time (the fixed step inside FixedUpdate).
  static float& deltaTime() { return State().deltaTime; }
  static float& unscaledDeltaTime() { return State().unscaledDeltaTime; }
  /// Game time at the start of this frame.
  static float& time() { return State().time; }
  /// The physics step.
  static float& fixedDeltaTime() { return State().fixedDeltaTime; }
  /// Game time of the current physics step.
  static float& fixedTime() { return State().fixedTime; }
  static float& maximumDeltaTime() { return State().maximumDeltaTime; }
  static int& frameCount() { return State().frameCount; }
  static bool& inFixedTimeStep() { return State().inFixedTimeStep; }

 private:
  static TimeState& State() { return EngineContext::Current().time; }
};

}  // namespace engine
