#include "game/vehicle/MotionCycle.h"

#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
// The animator parameter the rider's movement animator writes (camera/BlendedMovementAnimator);
// read by name, as any player of the animator's states does, so the vehicle needs no camera code.
const int kMotion = engine::Animator::StringToHash("Motion");
}  // namespace

void MotionCycle::Fields(engine::FieldVisitor& v) {
  v("animator", animator);
  v("cyclesPerSecond", cyclesPerSecond);
  v("axis", axis);
  v("pieces", pieces);
  v("pivots", pivots);
  v("swings", swings);
  v("phaseOffsets", phaseOffsets);
  v("phase", phase);
  v("motion", motion);
}

bool MotionCycle::Validate(std::string& error) {
  if (!std::isfinite(cyclesPerSecond) || cyclesPerSecond < 0.0f) {
    error = "MotionCycle: cyclesPerSecond must be a finite number of 0 or more";
    return false;
  }
  if (!std::isfinite(axis.x) || !std::isfinite(axis.y) || !std::isfinite(axis.z) || axis.magnitude() < 1e-6f) {
    error = "MotionCycle: axis must be a finite, non-zero vector";
    return false;
  }
  for (float s : swings)
    if (!std::isfinite(s)) {
      error = "MotionCycle: every swing must be a finite angle";
      return false;
    }
  for (float o : phaseOffsets)
    if (!std::isfinite(o)) {
      error = "MotionCycle: every phase offset must be a finite fraction";
      return false;
    }
  return true;
}

void MotionCycle::Awake() {
  axis = axis.normalized();
  rest_.assign(pieces.size(), Rest{});
  for (size_t i = 0; i < pieces.size(); ++i) {
    engine::Transform* t = pieces[i].Get();
    if (!t) continue;
    if (t->gameObject()->GetComponent<engine::Rigidbody>()) {
      // Moving a body's transform would teleport it past the physics step.
      engine::Debug::LogWarning("MotionCycle on '" + name() + "': '" + t->name() +
                                "' carries a body and is not driven");
      continue;
    }
    Rest& r = rest_[i];
    r.position = t->localPosition();
    r.rotation = t->localRotation();
    r.pivot = i < pivots.size() ? pivots[i] : r.position;
    r.parent = t->parent();
    r.driven = true;
  }
  phase = 0.0f;
  appliedPhase_ = -1.0f;
}

float MotionCycle::PieceAngle(size_t i) const {
  const float offset = i < phaseOffsets.size() ? phaseOffsets[i] : 0.0f;
  const float swing = i < swings.size() ? swings[i] : 0.0f;
  const float t = phase + offset;
  if (swing == 0.0f) return 360.0f * (t - std::floor(t));
  return swing * std::sin(2.0f * Mathf::PI * t);
}

void MotionCycle::LateUpdate() {
  float m = 0.0f;
  float speed = 0.0f;
  if (const engine::Animator* a = animator.Get()) {
    m = a->GetFloat(kMotion);
    speed = a->speed;
  }
  // Whatever writes the parameter, a NaN or a runaway value never spins the pieces wildly.
  motion = std::isfinite(m) ? Mathf::Clamp01(m) : 0.0f;
  const float rate = motion * (std::isfinite(speed) ? Mathf::Max(speed, 0.0f) : 0.0f) * cyclesPerSecond;
  phase += rate * engine::Time::deltaTime();
  phase -= std::floor(phase);
  if (!std::isfinite(phase)) phase = 0.0f;
  if (phase != appliedPhase_) Apply();
}

void MotionCycle::Apply() {
  appliedPhase_ = phase;
  for (size_t i = 0; i < rest_.size(); ++i) {
    Rest& r = rest_[i];
    if (!r.driven) continue;
    engine::Transform* t = pieces[i].Get();
    if (!t || t->parent() != r.parent) {
      r.driven = false;  // destroyed, or thrown off and now its own body
      continue;
    }
    // p = pivot + R·(p₀ − pivot), q = R·q₀: the authored pose turned rigidly about the pivot.
    const Quaternion turn = Quaternion::AngleAxis(PieceAngle(i), axis);
    t->SetLocalPosition(r.pivot + turn * (r.position - r.pivot));
    t->SetLocalRotation(turn * r.rotation);
  }
}

}  // namespace game
