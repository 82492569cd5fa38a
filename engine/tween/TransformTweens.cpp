#include "engine/tween/TransformTweens.h"

#include <cassert>

namespace engine {
namespace {

TweenSystem& System() {
  TweenSystem* s = TweenSystem::current();
  assert(s && "No TweenSystem: create one and add it to the Engine before starting tweens");
  return *s;
}

Tween LocalAxis(Transform* t, int axis, float value, float duration) {
  // The lambdas capture only the pointer; the tween's target check keeps them from running once
  // the transform is gone.
  auto get = [t, axis] {
    Vector3 p = t->localPosition();
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
  };
  auto set = [t, axis](float v) {
    Vector3 p = t->localPosition();
    (axis == 0 ? p.x : (axis == 1 ? p.y : p.z)) = v;
    t->SetLocalPosition(p);
  };
  return System()
      .CreateFloat(get, set, value, duration)
      .SetTarget(t, {TweenFamily::LocalPosition, static_cast<uint8_t>(1u << axis)});
}

}  // namespace

Tween TweenMove(Transform* t, Vector3 to, float duration) {
  return System()
      .CreateVector([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration)
      .SetTarget(t, {TweenFamily::LocalPosition, 0x7});
}

Tween TweenLocalMove(Transform* t, Vector3 to, float duration) {
  return System()
      .CreateVector([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, duration)
      .SetTarget(t, {TweenFamily::LocalPosition, 0x7});
}

Tween TweenLocalMoveX(Transform* t, float x, float duration) { return LocalAxis(t, 0, x, duration); }
Tween TweenLocalMoveY(Transform* t, float y, float duration) { return LocalAxis(t, 1, y, duration); }
Tween TweenLocalMoveZ(Transform* t, float z, float duration) { return LocalAxis(t, 2, z, duration); }

Tween TweenScale(Transform* t, Vector3 to, float duration) {
  return System()
      .CreateVector([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, duration)
      .SetTarget(t, {TweenFamily::LocalScale, 0x7});
}

Tween TweenLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
  return System()
      .CreateRotation([t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, euler,
                      duration, mode)
      .SetTarget(t, {TweenFamily::LocalRotation, 0xF});
}

Tween TweenRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
  return System()
      .CreateRotation([t] { return t->rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, euler, duration,
                      mode)
      .SetTarget(t, {TweenFamily::LocalRotation, 0xF});
}

Tween TweenPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return System()
      .CreatePunch([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch, duration,
                   vibrato, elasticity)
      .SetTarget(t, {TweenFamily::LocalScale, 0x7});
}

Tween TweenPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  return System()
      .CreatePunch([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, punch,
                   duration, vibrato, elasticity)
      .SetTarget(t, {TweenFamily::LocalPosition, 0x7});
}

}  // namespace engine
