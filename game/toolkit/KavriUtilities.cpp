#include "game/toolkit/KavriUtilities.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace game {

using engine::Color;
using engine::Mathf;
using engine::Vector3;

namespace {
// y offset of the arc: 2·h·x − 2·h·x², zero at x = 0 and x = 1, h/2 at x = 0.5.
float ParabolaFunction(float x, float h) { return 2.0f * h * x - 2.0f * h * x * x; }
}  // namespace

float KavriUtilities::Decay(float from, float to, float lambda, float dt) {
  if (Mathf::Approximately(from, to)) return to;
  // One step keeps the fraction e^(−λ·dt) of the remaining distance, so steps of dt and dt compose
  // to one of 2·dt. The clamp makes a negative λ·dt stand still and a huge one land on the target.
  const float k = Mathf::Clamp01(1.0f - std::exp(-lambda * dt));
  return from + (to - from) * k;
}

Vector3 KavriUtilities::Decay(Vector3 from, Vector3 to, float lambda, float dt) {
  return {Decay(from.x, to.x, lambda, dt), Decay(from.y, to.y, lambda, dt), Decay(from.z, to.z, lambda, dt)};
}

Vector3 KavriUtilities::ParabolicLerp(Vector3 start, Vector3 end, float height, float t) {
  const float c = Mathf::Clamp01(t);
  Vector3 p = start + (end - start) * c;
  p.y += ParabolaFunction(t, height);
  return p;
}

Color KavriUtilities::LerpFromRedToGreen(float t) {
  const float c = Mathf::Clamp01(t);
  const Vector3 hsv = redHSV + (greenHSV - redHSV) * c;
  return Color::HSVToRGB(hsv.x, hsv.y, hsv.z, true);
}

Vector3 KavriUtilities::ClosestPointOnLine(Vector3 lineDir, Vector3 lineOrigin, Vector3 point) {
  const float d = Vector3::Dot(lineDir, point - lineOrigin);
  return lineOrigin + lineDir * d;
}

}  // namespace game
