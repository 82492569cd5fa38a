#pragma once
#include <cstdint>

#include "engine/math/Vector3.h"

namespace engine {

/// Seedable xorshift128 generator shared by the game.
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
  static inline uint32_t s_[4] = {123456789u, 362436069u, 521288629u, 88675123u};
};

}  // namespace engine
