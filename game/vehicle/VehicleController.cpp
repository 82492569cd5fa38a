#include "game/vehicle/VehicleController.h"

#include "engine/audio/Audio.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/base/LevelSignals.h"
#include "game/base/Logger.h"
#include "game/base/Sounds.h"
#include "game/obstacles/HazardRules.h"
#include "game/vehicle/VehicleMath.h"

namespace game {

namespace {
constexpr float kStartDelay = 0.5f;  // seconds from Start to the push
constexpr float kStopDrag = 3.5f;
constexpr float kStopAngularDrag = 10.0f;
constexpr float kLoudestSpeed = 8.0f;  // world units per second at which the rolling sound peaks
}  // namespace

void VehicleController::Fields(engine::FieldVisitor& v) {
  v("comOffset", comOffset);
  v("acceleration", acceleration);
  v("rotationCoeff", rotationCoeff);
  v("downforce", downforce);
  v("JumpForce", JumpForce);
  v("allowMovement", allowMovement);
  v("startForce", startForce);
  v("BackWheelTransform", BackWheelTransform);
  v("FrontWheelTransform", FrontWheelTransform);
}

void VehicleController::FindWheels() {
  static thread_local std::vector<WheelController*> found;
  found.clear();
  gameObject()->GetComponentsInChildren<WheelController>(found, false);
  wheels.assign(found.begin(), found.end());
}

void VehicleController::Awake() {
  rb = GetComponent<engine::Rigidbody>();
  FindWheels();
}

void VehicleController::Start() {
  // The registry shows the chosen assembly's wheels while the scene is created, possibly after
  // this controller's own creation step; look again so the chosen vehicle drives on all of them.
  FindWheels();
  if (LevelSignals* level = LevelSignals::instance().Get()) {
    level->StartButtonEvent.Subscribe(this, &VehicleController::OnStartButton);
    level->JumpButtonEvent.Subscribe(this, &VehicleController::OnJumpButton);
  }
  if (engine::Rigidbody* body = rb.Get())
    body->SetCenterOfMass(body->centerOfMass() + engine::Vector3(0, comOffset, 0));
}

void VehicleController::OnStartButton() { StartCoroutine(InitializeMovement()); }

void VehicleController::OnJumpButton() {}

void VehicleController::JumpTheVehicle() {}

engine::Routine VehicleController::InitializeMovement() {
  co_await engine::WaitForSeconds{kStartDelay};
  allowMovement = true;
  engine::Rigidbody* body = rb.Get();
  if (!body) co_return;
  body->AddForce(transform()->forward() * startForce, engine::ForceMode::Acceleration);
  // Every assembly of the stage hears Start; only the released one (dynamic) is heard.
  if (!body->isKinematic()) engine::Audio::Play(sounds::kPush);
}

void VehicleController::Update() {
  // The wheels' hum follows the speed while they touch the ground: louder and higher as it rises.
  if (!allowMovement || acceleration == 0.0f || !IsGrounded()) return;
  const engine::Rigidbody* body = rb.Get();
  if (!body || body->isKinematic()) return;
  const float speed = body->velocity().magnitude();  // world units per second
  const float share = engine::Mathf::Clamp01(speed / kLoudestSpeed);
  if (share > 0.02f) engine::Audio::SetLoop(sounds::kRolling, 0.15f + 0.45f * share, 0.6f + 1.0f * share);
}

void VehicleController::FixedUpdate() {
  if (!allowMovement) return;
  // Nothing of a stage lies this far down: a vehicle below it would fall for ever. It crashes,
  // and the stage is lost (or waits for the finish check) as after any crash.
  if (!fellOut_ && transform()->position().y < kFallLimitY) {
    fellOut_ = true;
    Crash();
  }
  // Once stopped the motor stays off: a boost ending or a pad met after the finish would
  // otherwise write a drive torque back and roll the vehicle on behind the panels.
  currentAcceleration = motorStopped ? 0.0f : acceleration;
  for (const auto& w : wheels)
    if (WheelController* wheel = w.Get())
      if (engine::WheelCollider* c = wheel->cldr.Get()) c->motorTorque = currentAcceleration;
  CarStabilizer();
}

void VehicleController::CarStabilizer() {
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  const bool grounded = IsGrounded();
  StabilizerPush push = ComputeStabilizer(grounded, transform()->up(), downforce, rotationCoeff);
  body->AddForce(push.acceleration, engine::ForceMode::Acceleration);
  if (!grounded) body->AddTorque(push.angularVelocityChange, engine::ForceMode::VelocityChange);
}

bool VehicleController::IsGrounded() const {
  for (const auto& w : wheels) {
    const WheelController* wheel = w.Get();
    const engine::WheelCollider* c = wheel ? wheel->cldr.Get() : nullptr;
    if (c && !c->isGrounded()) return false;
  }
  return true;
}

void VehicleController::StopTheVehicle(bool excludeDrag) {
  acceleration = 0.0f;
  motorStopped = true;
  if (excludeDrag) return;
  if (engine::Rigidbody* body = rb.Get()) {
    body->SetDrag(kStopDrag);
    body->SetAngularDrag(kStopAngularDrag);
  }
}

void VehicleController::Crash() {
  engine::Audio::Play(sounds::kCrash);
  if (VehicleCrashEvent.HasSubscribers()) VehicleCrashEvent.Raise();
  StopTheVehicle(false);
}

void VehicleController::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  Logger::Log("Kaza");
  // Independent tests: an object with both an obstacle and a saw crashes the vehicle twice.
  for (int n = HazardRules::Hits(Hazard::VehicleCrash, *other); n > 0; --n) Crash();
}

void VehicleController::OnDrawGizmos() {
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  engine::Gizmos::color() = engine::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f);
  engine::Gizmos::DrawSphere(body->worldCenterOfMass(), 0.25f);
}

void WheelController::Fields(engine::FieldVisitor& v) { v("visual", visual); }

void WheelController::Awake() { cldr = GetComponent<engine::WheelCollider>(); }

void WheelController::FixedUpdate() {
  engine::WheelCollider* c = cldr.Get();
  engine::Transform* v = visual.Get();
  if (!c || !v) return;
  engine::Vector3 position;
  engine::Quaternion rotation;
  c->GetWorldPose(position, rotation);
  v->SetPositionAndRotation(position, rotation);
}

}  // namespace game
