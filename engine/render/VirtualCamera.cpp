/*
 * Each enabled virtual camera enters itself in a list held by the current engine and leaves it
 * when disabled or destroyed. Once a frame the brain walks that list and moves every camera, then
 * picks the winner and writes its pose to the brain's own object. Moving comes first, so cameras
 * that are not chosen keep damping too, and a switch finds their poses up to date.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

struct VirtualCameraState {
  std::vector<VirtualCamera*> live;  // the engine's enabled virtual cameras
};
// The list belongs to the engine that is current at the call, so a camera must be enabled and
// disabled under the same engine or its pointer stays behind in the other list.
std::vector<VirtualCamera*>& LiveList() { return EngineContext::Current().Get<VirtualCameraState>().live; }

// Share of the remaining gap covered in `dt` when 95% of it goes in `seconds`:
// gap(t) = gap0 · e^(−3t/seconds), and e^−3 ≈ 0.05.
float DampFactor(float seconds, float dt) {
  // Zero seconds means the whole gap at once, and returning here also avoids the division by zero
  // below.
  if (seconds <= 0.0f) return 1.0f;
  // With seconds = 1 and dt = 1/60 this is 1 − e^−0.05, about 4.9% of the gap. Two half steps
  // leave the same gap as one full step, so the frame rate does not change the speed towards a
  // resting target.
  return 1.0f - std::exp(-3.0f * dt / seconds);
}

bool Finite(Vector3 v) { return Mathf::IsFinite(v.x) && Mathf::IsFinite(v.y) && Mathf::IsFinite(v.z); }

// Ease in and out: 3t² − 2t³.
float Smooth(float t) {
  t = Mathf::Clamp01(t);
  // The slope is zero at both ends; t = 0.25 gives 0.0625 · 2.5, about 0.156.
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// ---- VirtualCamera ----

void VirtualCamera::Fields(FieldVisitor& v) {
  // Scene files use these names as keys, and Instantiate copies only what is declared here.
  v("priority", priority);
  v("follow", follow);
  v("lookAt", lookAt);
  v("followOffset", followOffset);
  v("lookAtOffset", lookAtOffset);
  v("damping", damping);
  v("lookAtDamping", lookAtDamping);
  v("fieldOfView", fieldOfView);
}

bool VirtualCamera::Validate(std::string& error) {
  // Finiteness is tested first because NaN compares false and would pass the sign checks below.
  if (!Finite(followOffset) || !Finite(lookAtOffset) || !Finite(damping) || !Mathf::IsFinite(lookAtDamping)) {
    error = "VirtualCamera: offsets and damping must be finite numbers";
    return false;
  }
  if (damping.x < 0.0f || damping.y < 0.0f || damping.z < 0.0f || lookAtDamping < 0.0f) {
    error = "VirtualCamera: damping is in seconds and cannot be negative";
    return false;
  }
  if (!Mathf::IsFinite(fieldOfView) || fieldOfView < 0.0f || fieldOfView >= 180.0f) {
    error = "VirtualCamera: fieldOfView must lie in 0..180 degrees (0 keeps the camera's own), got " +
            std::to_string(fieldOfView);
    return false;
  }
  return true;
}

void VirtualCamera::OnEnable() {
  // Removing first keeps one entry per camera and moves it to the end, which is what wins a tie.
  Unlist();
  LiveList().push_back(this);
  hasState_ = false;
}

void VirtualCamera::OnDisable() { Unlist(); }

void VirtualCamera::OnDestroy() { Unlist(); }

void VirtualCamera::Unlist() {
  auto& live = LiveList();
  // The remaining cameras keep their order, which Highest needs for ties; an absent camera changes
  // nothing.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

const std::vector<VirtualCamera*>& VirtualCamera::Live() { return LiveList(); }

VirtualCamera* VirtualCamera::Highest() {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* cam : LiveList())
    if (!cam->IsDestroyPending() && (!best || cam->priority >= best->priority)) best = cam;  // later wins ties
  return best;
}

CameraBody* VirtualCamera::Body() const {
  for (const auto& c : gameObject()->components()) {
    auto* body = dynamic_cast<CameraBody*>(c.get());
    if (body && !c->IsDestroyPending() && c->isActiveAndEnabled()) return body;
  }
  return nullptr;
}

void VirtualCamera::UpdateCameraState(float dt) {
  if (CameraBody* body = Body()) {
    body->PoseCamera(dt);
    // If the body is later disabled, damping carries on from its last pose instead of jumping.
    hasState_ = true;
    return;
  }
  Transform* self = transform();
  Vector3 position = self->position();
  if (Transform* target = follow.Get()) {
    const Vector3 desired = target->position() + followOffset;
    if (!hasState_) {
      position = desired;
    } else {
      position.x += (desired.x - position.x) * DampFactor(damping.x, dt);
      position.y += (desired.y - position.y) * DampFactor(damping.y, dt);
      position.z += (desired.z - position.z) * DampFactor(damping.z, dt);
    }
  }
  Quaternion rotation = self->rotation();
  if (Transform* target = lookAt.Get()) {
    // The aim is taken from the new, damped position, so it matches where the camera will stand
    // this frame.
    const Vector3 toTarget = target->position() + lookAtOffset - position;
    // Closer than about 0.00001 units there is no usable direction, and the rotation is kept.
    if (toTarget.sqrMagnitude() > 1e-10f) {
      const Quaternion desired = Quaternion::LookRotation(toTarget);
      rotation = hasState_ ? Quaternion::Slerp(rotation, desired, DampFactor(lookAtDamping, dt)) : desired;
    }
  }
  // A target flung to infinity by a physics fault must not take the camera with it.
  if (Finite(position)) self->SetPositionAndRotation(position, rotation);
  hasState_ = true;
}

// ---- CameraBrain ----

void CameraBrain::Fields(FieldVisitor& v) { v("blendTime", blendTime); }

bool CameraBrain::Validate(std::string& error) {
  if (Mathf::IsFinite(blendTime) && blendTime >= 0.0f) return true;
  error = "CameraBrain: blendTime is in seconds and cannot be negative, got " + std::to_string(blendTime);
  return false;
}

void CameraBrain::LateUpdate() { UpdateBrain(Time::deltaTime()); }

void CameraBrain::UpdateBrain(float dt) {
  for (VirtualCamera* cam : VirtualCamera::Live()) cam->UpdateCameraState(dt);

  VirtualCamera* top = VirtualCamera::Highest();
  if (!top) {
    // Forgetting the camera makes the next one count as the first, so it is cut to.
    active_.Reset();
    blending_ = false;
    return;  // no live camera: the main camera keeps its pose
  }
  if (!(active_ == top)) {
    // An empty reference in the middle of a blend is not a first camera: the new one blends from
    // the halfway pose.
    const bool firstCamera = active_ == nullptr && !blending_;
    active_ = top;
    // A blend runs only with a positive blendTime, which is also the divisor below.
    blending_ = !firstCamera && blendTime > 0.0f;
    blendElapsed_ = 0.0f;
    // Blend from wherever the main camera is now, so a change during a blend stays smooth.
    fromPosition_ = transform()->position();
    fromRotation_ = transform()->rotation();
    fromFieldOfView_ = CurrentFieldOfView();
  }

  Transform* cam = top->transform();
  // With no field of view of its own, the target equals the current value, so the blend holds it
  // steady.
  const float fov = top->fieldOfView > 0.0f ? top->fieldOfView : CurrentFieldOfView();
  if (!blending_) {
    ApplyPose(cam->position(), cam->rotation(), fov);
    return;
  }
  blendElapsed_ += dt;
  // With blendTime = 0.5 and 0.1 seconds elapsed, t is Smooth(0.2) = 0.104. The end point is read
  // afresh each frame, so the blend follows a moving camera, and the clamp in Smooth makes the
  // last step land exactly.
  const float t = Smooth(blendElapsed_ / blendTime);
  ApplyPose(Vector3::LerpUnclamped(fromPosition_, cam->position(), t),
            Quaternion::Slerp(fromRotation_, cam->rotation(), t), Mathf::LerpUnclamped(fromFieldOfView_, fov, t));
  if (blendElapsed_ >= blendTime) blending_ = false;
}

void CameraBrain::ApplyPose(Vector3 position, Quaternion rotation, float fieldOfView) {
  transform()->SetPositionAndRotation(position, rotation);
  // Zero stands for no field of view, which is what CurrentFieldOfView returns when the object has
  // no Camera.
  if (Camera* cam = GetComponent<Camera>(); cam && fieldOfView > 0.0f) cam->fieldOfView = fieldOfView;
}

float CameraBrain::CurrentFieldOfView() const {
  const Camera* cam = GetComponent<Camera>();
  return cam ? cam->fieldOfView : 0.0f;
}

}  // namespace engine
