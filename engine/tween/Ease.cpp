/*
 * Maps tween progress to an eased share of the change. EaseValue clamps the progress, pins both
 * ends and picks a curve; most curves are written once in their "in" form, and Out and InOut
 * derive the other two by reflection.
 */
#include "engine/tween/Ease.h"

#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr float kBack = 1.70158f;  // overshoot of about 10 %

// Each branch meets the next at height 1, because n equals d squared: at t = 1/d the first gives
// 1, and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
  // Four parabolic bounces of shrinking height: n·(t − c)² + h on each interval.
  const float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Plays the curve at half size, then its point reflection. With InQuad, t = 0.25 gives 0.125 and t
// = 0.75 gives 0.875.
float InOut(float (*in)(float), float t) {
  return t < 0.5f ? in(t * 2.0f) * 0.5f : 1.0f - in((1.0f - t) * 2.0f) * 0.5f;
}

float InSine(float t) { return 1.0f - Mathf::Cos(t * Mathf::PI * 0.5f); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return t * t * t * t; }
// The bare formula yields 2^-10, about 0.001, at t = 0, so zero is handled apart.
float InExpo(float t) { return t <= 0.0f ? 0.0f : Mathf::Pow(2.0f, 10.0f * (t - 1.0f)); }
// Dips below zero before rising: t = 0.5 gives about -0.088.
float InBack(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
// Runs the curve backwards and upside down: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
float Out(float (*in)(float), float t) { return 1.0f - in(1.0f - t); }

}  // namespace

float EaseValue(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  // Exact ends matter because some formulas miss them: OutElastic would give about 1.0005 at t =
  // 1, leaving a finished tween slightly off its end value.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return Out(InSine, t);
    case Ease::InOutSine:
      return InOut(InSine, t);
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      return Out(InQuad, t);
    case Ease::InOutQuad:
      return InOut(InQuad, t);
    case Ease::InCubic:
      return InCubic(t);
    case Ease::OutCubic:
      return Out(InCubic, t);
    case Ease::InOutCubic:
      return InOut(InCubic, t);
    case Ease::InQuart:
      return InQuart(t);
    case Ease::OutQuart:
      return Out(InQuart, t);
    case Ease::InOutQuart:
      return InOut(InQuart, t);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return Out(InExpo, t);
    case Ease::InOutExpo:
      return InOut(InExpo, t);
    case Ease::InBack:
      return InBack(t);
    case Ease::OutBack:
      return Out(InBack, t);
    case Ease::InOutBack:
      return InOut(InBack, t);
    case Ease::OutElastic:
      // A decaying sine around 1: 2^(−10t)·sin((t − p/4)·2π/p) + 1 with period p = 0.3.
      return Mathf::Pow(2.0f, -10.0f * t) * Mathf::Sin((t - 0.075f) * 2.0f * Mathf::PI / 0.3f) + 1.0f;
    case Ease::OutBounce:
      return OutBounce(t);
  }
  // A value outside the enum behaves as Linear.
  return t;
}

}  // namespace engine
