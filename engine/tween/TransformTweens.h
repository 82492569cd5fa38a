#pragma once
// Tween shortcuts for transforms. Each tween is tied to the transform (it stops when the object is
// destroyed) and takes over from a running tween of the same property. Local positions of UI
// elements are their RectTransform's (see RectTransform::localPosition). With no TweenSystem the
// shortcuts return an inactive handle and do nothing.
//
// Spins: RotateMode::Fast always takes the shortest way, so a relative (0, 360, 0) is no turn at
// all; a full turn is TweenLocalRotate(t, {0, 360, 0}, d, RotateMode::LocalAxisAdd) (about the
// object's own y axis) or RotateMode::FastBeyond360 with SetRelative() (Euler angles as numbers).
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

/// World position to `to` over `duration` seconds.
Tween TweenMove(Transform* t, Vector3 to, float duration);
/// One local position component; the other two keep whatever they are.
Tween TweenLocalMoveX(Transform* t, float x, float duration);
Tween TweenLocalMoveY(Transform* t, float y, float duration);
/// Local rotation to Euler angles `euler` (degrees); RotateMode::Fast takes the shortest way.
Tween TweenLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
/// Swells the local scale by `punch` at its strongest and settles back to where it started, with
/// `vibrato` swings; `elasticity` 0..1 scales the backswings below the start.
Tween TweenPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

}  // namespace engine
