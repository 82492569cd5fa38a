/*
 * Poses its object at a set angle and distance from a target that it trails with a delay. Start
 * picks the target and seeds the delayed position; PoseCamera then eases that position toward the
 * target and derives the pose from it, called from LateUpdate or, beside a virtual camera, by the
 * brain. The angles and distance are not smoothed, so a change to them shows in full at the next
 * pose.
 */
#include "game/camera/OrbitCamController.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/toolkit/KavriUtilities.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

namespace {

bool InRange(float v, float lo, float hi) { return engine::Mathf::IsFinite(v) && v >= lo && v <= hi; }

bool Finite(Vector3 v) {
  return engine::Mathf::IsFinite(v.x) && engine::Mathf::IsFinite(v.y) && engine::Mathf::IsFinite(v.z);
}

}  // namespace

void OrbitCamController::Fields(engine::FieldVisitor& v) {
  v("x", x);
  v("y", y);
  v("z", z);
  v("smoothness", smoothness);
  v("target", target);
  v("delayedTargetPos", delayedTargetPos);
}

bool OrbitCamController::Validate(std::string& error) {
  if (!InRange(x, 0.0f, 359.0f) || !InRange(y, 0.0f, 89.0f) || !InRange(z, 0.0f, 50.0f) ||
      !InRange(smoothness, 0.0f, 20.0f)) {
    error =
        "OrbitCamController: x must lie in 0..359 and y in 0..89 (degrees), z in 0..50 (world units) and "
        "smoothness in 0..20 (per second)";
    return false;
  }
  return true;
}

// The second axis is horizontal and square to the heading, so yAngle lifts the point: angles 0 and
// 30 with zoom 10 give 5 units up and about 8.66 along forward. Validate's limit of 89 degrees
// keeps the view off the vertical, where the up vector could not fix the roll.
Vector3 OrbitCamController::CalculatePosition(float xAngle, float yAngle, float zoom) {
  Vector3 d = Quaternion::AngleAxis(xAngle, Vector3::up()) * Vector3::forward();
  const Vector3 a = Vector3::Cross(d, Vector3::up());
  d = Quaternion::AngleAxis(yAngle, a) * d;
  return d * zoom;
}

void OrbitCamController::Start() {
  if (GetComponent<engine::CameraBrain>()) {
    // The brain would put the camera back on its virtual camera's pose every frame.
    engine::Debug::LogError("OrbitCamController on \"" + name() +
                            "\" stands aside: that object's CameraBrain poses it; give the orbit its own "
                            "VirtualCamera object");
    SetEnabled(false);
    return;
  }
  VehicleManager* vehicles = VehicleManager::instance().Get();
  Vehicle* vehicle = vehicles ? vehicles->activeVehicle.Get() : nullptr;
  engine::GameObject* head = vehicle ? vehicle->RiderHead.Get() : nullptr;
  // Without a rider's head the target set in the scene stays; the choice is made once, here.
  if (head) target = head->transform();
  // Starting on the target spares the camera a sweep from the stored position.
  if (engine::Transform* t = target.Get()) delayedTargetPos = t->position();
  begun_ = true;
}

void OrbitCamController::LateUpdate() {
  // Beside a virtual camera the brain poses this object through PoseCamera.
  if (GetComponent<engine::VirtualCamera>()) return;
  PoseCamera(engine::Time::deltaTime());
}

void OrbitCamController::PoseCamera(float dt) {
  engine::Transform* followed = target.Get();
  if (!followed || !begun_) return;  // nothing to orbit yet: the camera keeps its pose
  const Vector3 head = followed->position();
  // A rider flung to infinity by a physics fault must not take the camera with it.
  if (Finite(head)) delayedTargetPos = KavriUtilities::Decay(delayedTargetPos, head, smoothness, dt);
  const Vector3 position = CalculatePosition(x, y, z) + delayedTargetPos;
  const Vector3 look = delayedTargetPos - position;
  // With z at 0 the camera sits on the point it looks at, which leaves no direction to turn to, so
  // the present rotation is kept.
  const Quaternion rotation =
      look.sqrMagnitude() > 1e-12f ? Quaternion::LookRotation(look, Vector3::up()) : transform()->rotation();
  transform()->SetPositionAndRotation(position, rotation);
}

}  // namespace game
