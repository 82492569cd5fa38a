#pragma once
// The studio's shared math helpers: frame-rate-independent smoothing and a few interpolations.
// All pure; nothing allocates or keeps state.
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace game {

class KavriUtilities {
 public:
  /// Moves `from` towards `to` by the fraction 1 − e^(−lambda·dt) of the distance; `lambda` is a
  /// rate per second, `dt` the frame time in seconds. Snaps to `to` when the two are approximately
  /// equal.
  static float Decay(float from, float to, float lambda, float dt);
  /// The float Decay on x, y and z independently (each component snaps on its own).
  static engine::Vector3 Decay(engine::Vector3 from, engine::Vector3 to, float lambda, float dt);
  /// Straight-line lerp at t clamped to [0, 1], lifted in y by an arc peaking at height/2 at t = 0.5;
  /// the arc uses the unclamped t, so it dips below the line outside [0, 1].
  static engine::Vector3 ParabolicLerp(engine::Vector3 start, engine::Vector3 end, float height, float t);
  /// Red at t ≤ 0 through yellow to green at t ≥ 1, by hue; alpha 1.
  static engine::Color LerpFromRedToGreen(float t);
  /// lineOrigin + lineDir·dot(lineDir, point − lineOrigin): the projection of `point` onto the line
  /// when `lineDir` has unit length (a longer direction scales the offset by its squared length).
  static engine::Vector3 ClosestPointOnLine(engine::Vector3 lineDir, engine::Vector3 lineOrigin, engine::Vector3 point);

 private:
  /// Hue (turns), saturation, value of pure red.
  static constexpr engine::Vector3 redHSV{0.0f, 1.0f, 1.0f};
  /// Hue (turns), saturation, value of pure green: a third of a turn.
  static constexpr engine::Vector3 greenHSV{0.33333334f, 1.0f, 1.0f};
};

}  // namespace game
