#pragma once
#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

/// Seedable xorshift128 generator; its state belongs to the engine current on this thread.
class Random {
 public:
  static void InitState(uint32_t seed);
  /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [min, max].
  static float Range(float min, float max);
  /// Uniform float in [0, 1].
  static float value();
  /// Uniform point inside the unit sphere.
  static Vector3 insideUnitSphere();

 private:
  static uint32_t Next();
};

}  // namespace engine
