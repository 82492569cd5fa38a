/*
 * Builds ready-made tweens for a transform's position, rotation and scale. Each public shortcut
 * supplies a getter and a setter to a private helper, which creates the tween in the TweenSystem
 * and ties it to the transform with a key naming the property and the components it drives.
 * Without a system the helpers return an empty Tween before creating anything.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The lambdas capture only pointers; the tween's target check keeps them from running once the
// transform is gone.

// A UI element's local position is its RectTransform's (the layout ignores the Transform's).
Vector3 GetLocal(Transform* t) {
  // The RectTransform is looked up on each call instead of being captured, so the tween holds no
  // second pointer that could outlive its component.
  if (const RectTransform* rt = t->gameObject()->GetComponent<RectTransform>()) return rt->localPosition();
  return t->localPosition();
}
void SetLocal(Transform* t, Vector3 p) {
  if (RectTransform* rt = t->gameObject()->GetComponent<RectTransform>()) {
    rt->SetLocalPosition(p);
    return;
  }
  t->SetLocalPosition(p);
}

Tween LocalAxis(Transform* t, int axis, float value, float duration) {
  TweenSystem* system = TweenSystem::Require();
  if (!system) return {};
  auto get = [t, axis] {
    const Vector3 p = GetLocal(t);
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
  };
  auto set = [t, axis](float v) {
    // Reads the whole position afresh on each step and replaces one component, so a tween on
    // another axis, or a direct move, is not overwritten with old values.
    Vector3 p = GetLocal(t);
    (axis == 0 ? p.x : (axis == 1 ? p.y : p.z)) = v;
    SetLocal(t, p);
  };
  // The mask has one bit per component: x is 1, y is 2 and z is 4. An X and a Y tween therefore
  // have separate bits, while the 0x7 of TweenMove overlaps both.
  return system->CreateFloat(get, set, value, duration)
      .SetTarget(t, {TweenFamily::LocalPosition, static_cast<uint8_t>(1u << axis)});
}

Tween Vector(Transform* t, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration,
             TweenKey key) {
  TweenSystem* system = TweenSystem::Require();
  if (!system) return {};
  return system->CreateVector(std::move(get), std::move(set), to, duration).SetTarget(t, key);
}

Tween Rotation(Transform* t, std::function<Quaternion()> get, std::function<void(Quaternion)> set, Vector3 euler,
               float duration, RotateMode mode) {
  TweenSystem* system = TweenSystem::Require();
  if (!system) return {};
  // Rotation tweens share one key whatever their mode or angles, since a rotation is driven as a
  // whole and not by axis.
  return system->CreateRotation(std::move(get), std::move(set), euler, duration, mode)
      .SetTarget(t, {TweenFamily::LocalRotation, 0xF});
}

Tween Punch(Transform* t, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, float duration,
            int vibrato, float elasticity, uint16_t family) {
  TweenSystem* system = TweenSystem::Require();
  if (!system) return {};
  return system->CreatePunch(std::move(get), std::move(set), punch, duration, vibrato, elasticity)
      .SetTarget(t, {family, 0x7});
}

}  // namespace

Tween TweenMove(Transform* t, Vector3 to, float duration) {
  // Keyed as a local position although it drives the world one, because setting either moves the
  // same transform; this makes it overlap with the local axis tweens.
  return Vector(
      t, [t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration,
      {TweenFamily::LocalPosition, 0x7});
}

Tween TweenLocalMoveX(Transform* t, float x, float duration) { return LocalAxis(t, 0, x, duration); }
Tween TweenLocalMoveY(Transform* t, float y, float duration) { return LocalAxis(t, 1, y, duration); }

Tween TweenLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
  return Rotation(
      t, [t] { return t->localRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, euler, duration, mode);
}

Tween TweenPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
  // Scale has a family of its own, so a punch shares no key with a move or a rotation of the same
  // transform.
  return Punch(
      t, [t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, punch, duration, vibrato, elasticity,
      TweenFamily::LocalScale);
}

}  // namespace engine
