/*
 * Turns an object's movement between two LateUpdate calls into a smoothed animator value. Awake
 * stores the starting position and parent as the first reference; each LateUpdate then measures
 * against lastPos and replaces it. In local mode lastPos is first carried into the current
 * parent's space, because the two positions can only be subtracted within one space.
 */
#include "game/camera/BlendedMovementAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace game {

using engine::Mathf;
using engine::Transform;
using engine::Vector3;

const int BlendedMovementAnimator::motionKey = engine::Animator::StringToHash("Motion");

namespace {
constexpr float kMinMaxSpeed = 0.1f;     // world units per second
constexpr float kMinFrameTime = 0.001f;  // seconds; a zero frame time never divides
constexpr float kSmoothingRate = 10.0f;  // per second
}  // namespace

void BlendedMovementAnimator::Fields(engine::FieldVisitor& v) {
  v("maxSpeed", maxSpeed);
  v("useLocalPosition", useLocalPosition);
  v("discardVerticalMovement", discardVerticalMovement);
  v("targetMotion", targetMotion);
  v("currentMotion", currentMotion);
  v("lastPos", lastPos);
  v("animator", animator);
  v("previousParent", previousParent);
}

bool BlendedMovementAnimator::Validate(std::string&) {
  maxSpeed = Mathf::Max(maxSpeed, kMinMaxSpeed);
  return true;
}

Vector3 BlendedMovementAnimator::CurrentPosition() const {
  return useLocalPosition ? transform()->localPosition() : transform()->position();
}

void BlendedMovementAnimator::Awake() {
  animator = GetComponentInChildren<engine::Animator>(true);
  targetMotion = 0.0f;
  currentMotion = 0.0f;
  lastPos = CurrentPosition();
  previousParent = transform()->parent();
}

// Goes from the old parent's space through world space into the new one. A null parent counts as
// world space, so its step is skipped.
void BlendedMovementAnimator::FollowParentChange() {
  Transform* parent = transform()->parent();
  if (previousParent == parent) return;
  Vector3 p = lastPos;
  if (Transform* old = previousParent.Get()) p = old->TransformPoint(p);
  if (parent) p = parent->InverseTransformPoint(p);
  lastPos = p;
  previousParent = parent;
}

void BlendedMovementAnimator::LateUpdate() {
  Vector3 p = CurrentPosition();
  if (useLocalPosition) FollowParentChange();
  Vector3 d = lastPos - p;
  if (discardVerticalMovement) d.y = 0.0f;
  float dt = Mathf::Max(engine::Time::deltaTime(), kMinFrameTime);
  // A maxSpeed below the editor's floor (set from code) would divide by zero at rest.
  targetMotion = d.magnitude() / dt / Mathf::Max(maxSpeed, kMinMaxSpeed);
  // With maxSpeed 2, a move of 0.05 in 0.02 s gives a target of 1.25; from 0.5 the blend adds 0.75
  // * 0.2 and reaches 0.65. At 0.1 s or longer the blend factor is 1 and the value lands on the
  // target, capped at 1.
  currentMotion = Mathf::Clamp01(currentMotion + (targetMotion - currentMotion) * Mathf::Clamp01(dt * kSmoothingRate));
  if (engine::Animator* a = animator.Get()) a->SetFloat(motionKey, currentMotion);
  lastPos = p;
}

}  // namespace game
