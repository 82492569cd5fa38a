#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/EngineContext.h"

namespace engine {

void Random::InitState(uint32_t seed) {
  uint32_t* s_ = EngineContext::Current().random.s;
  // Spread the seed over the state with a linear congruential step, as xorshift needs non-zero state.
  s_[0] = seed;
  for (int i = 1; i < 4; ++i) s_[i] = 1812433253u * (s_[i - 1] ^ (s_[i - 1] >> 30)) + static_cast<uint32_t>(i);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::Next() {
  uint32_t* s_ = EngineContext::Current().random.s;
  uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps the draw uniform for spans that do not divide 2^32.
  uint32_t limit = UINT32_MAX - UINT32_MAX % span;
  uint32_t r;
  do {
    r = Next();
  } while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

float Random::value() { return static_cast<float>(Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFF); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

}  // namespace engine
