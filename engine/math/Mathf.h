/*
 * Stateless float and int helpers that the colour, matrix and quaternion code builds on. The angle
 * functions rest on Repeat, which wraps by subtracting whole lengths and then clamps away rounding
 * error, so its result can equal the length itself. Trigonometric functions take radians, while
 * DeltaAngle and LerpAngle work in degrees.
 */
#pragma once
// Scalar helpers with the semantics game code expects from a mainstream engine.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Mathf {
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  /// The smallest positive single-precision float (a denormal), as engines define it.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  static float Abs(float v) { return std::fabs(v); }
  // Zero counts as positive, so the result is never 0.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static float Min(float a, float b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  static float Sqrt(float v) { return std::sqrt(v); }
  static float Sin(float r) { return std::sin(r); }
  static float Cos(float r) { return std::cos(r); }
  static float Pow(float b, float e) { return std::pow(b, e); }
  static float Floor(float v) { return std::floor(v); }
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The
  // value must fit an int, as the cast is undefined otherwise.
  static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Also works with a above b: (10, 0, 2.5) gives -7.5 / -10 = 0.75. An empty range gives 0
  // instead of dividing by zero.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  static float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot and lets callers reach it exactly. A negative
    // maxDelta skips this and moves away from the target.
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }
  /// |b − a| below a millionth of the larger magnitude (or 8 × Epsilon near zero).
  static bool Approximately(float a, float b) { return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f); }
  /// Loops t into [0, length).
  static float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }
  static float PingPong(float t, float length) {
    // The wave has a period of twice the length: for length 3, t = 4 stays 4 and then gives 3 - |4
    // - 3| = 2, on the way back down.
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
  }
  /// Shortest signed difference between two angles in degrees, in (−180, 180].
  static float DeltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 is above 180 and becomes -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
  }
  // The result is not wrapped: halfway from 350 to 10 is 360, not 0.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static bool IsFinite(float v) { return std::isfinite(v); }
};

}  // namespace engine
