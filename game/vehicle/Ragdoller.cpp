/*
 * Holds a rider's bodies to the vehicle and lets them go on a jump or a crash. Start gathers the
 * bodies and subscribes to both events; either path ends in ReleaseAllPinners, which reads
 * isPlayerEjected to choose between an immediate crash report and a delayed one. Each physics step
 * a DynamicPinner acts on its body until Release empties the reference. The flash runs apart from
 * this: Pulse sets isAlreadyHit, through which others can see that one is in progress.
 */
#include "game/vehicle/Ragdoller.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/LevelSignals.h"
#include "game/base/Logger.h"
#include "game/obstacles/HazardRules.h"
#include "game/toolkit/KavriMaterialOverrider.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/VehicleManager.h"
#include "game/vehicle/VehicleMath.h"

namespace game {

namespace {
constexpr float kPulseRest = 0.1f;  // seconds after the pulse before another may start

VehicleController* ActiveController() {
  VehicleManager* vm = VehicleManager::instance().Get();
  return vm ? vm->ActiveController.Get() : nullptr;
}

void ReportRagdollCrash() {
  if (LevelSignals* level = LevelSignals::instance().Get()) level->OnRagdollCrash();
}
}  // namespace

void Ragdoller::Fields(engine::FieldVisitor& v) {
  v("rigidbodies", rigidbodies);
  v("animator", animator);
  v("skinnedMesh", skinnedMesh);
  v("hips", hips);
  v("camTarget", camTarget);
  v("JumpForce", JumpForce);
  v("power", power);
  v("isAlreadyHit", isAlreadyHit);
  v("isPlayerEjected", isPlayerEjected);
  v("duration", duration);
}

// Overwrites whatever the scene supplied for animator and rigidbodies. The crash subscription goes
// to the controller active at this moment; with no manager or no active controller the rider hears
// no crash event.
void Ragdoller::Start() {
  matOverrider = skinnedMesh ? skinnedMesh->GetComponent<KavriMaterialOverrider>() : nullptr;
  animator = GetComponent<engine::Animator>();
  static thread_local std::vector<engine::Rigidbody*> found;
  // The scratch vector outlives the call so its storage can be reused, hence it is emptied before
  // each search.
  found.clear();
  gameObject()->GetComponentsInChildren<engine::Rigidbody>(found, true);
  rigidbodies.assign(found.begin(), found.end());
  if (VehicleController* vc = ActiveController())
    vc->VehicleCrashEvent.Subscribe(this, &Ragdoller::OnVehicleCrashEvent);
  if (LevelSignals* level = LevelSignals::instance().Get())
    level->JumpButtonEvent.Subscribe(this, &Ragdoller::OnJumpButtonEvent);
}

void Ragdoller::OnJumpButtonEvent() { EjectRagdoll(); }

void Ragdoller::OnVehicleCrashEvent() { ReleaseAllPinners(); }

void Ragdoller::EjectRagdoll() {
  // Must be set before ReleaseAllPinners runs, or the crash would be reported at once instead of
  // after the finish check.
  isPlayerEjected = true;
  // Forward plus up, not normalised: a throw at 45° with √2 × JumpForce.
  const engine::Vector3 push = (transform()->forward() + transform()->up()) * JumpForce;
  for (const auto& r : rigidbodies)
    if (engine::Rigidbody* body = r.Get()) body->AddForce(push, engine::ForceMode::Acceleration);
  ReleaseAllPinners();
  // Only the drive torque is cleared; StopTheVehicle is not called, so the drag stays as it was
  // and the vehicle can coast on.
  if (VehicleController* vc = ActiveController()) vc->acceleration = 0.0f;
}

void Ragdoller::ReleaseAllPinners() {
  transform()->SetParent(nullptr, true);
  if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  VehicleManager* vm = VehicleManager::instance().Get();
  Vehicle* vehicle = vm ? vm->activeVehicle.Get() : nullptr;
  // Release clears a reference and leaves the child list unchanged, so the live list can be walked
  // without a copy. Only direct children are searched.
  if (engine::GameObject* pins = vehicle ? vehicle->PinnerContainer.Get() : nullptr)
    for (engine::Transform* child : pins->transform()->children())
      if (auto* pinner = child->gameObject()->GetComponent<DynamicPinner>()) pinner->Release();
  if (isPlayerEjected) {
    StartCoroutine(WaitForFinishCheck());
  } else {
    ReportRagdollCrash();
  }
}

engine::Routine Ragdoller::WaitForFinishCheck() {
  StageSignals* gm = StageSignals::instance().Get();
  if (gm && !gm->isLevelActive) co_await engine::NextFrame{};
  Logger::Log("Bekle");
  co_await engine::WaitForSeconds{kFinishCheckSeconds};
  Logger::Log("bitti");
  // Sent whatever happened during the wait; nothing here tests whether the finish was reached.
  ReportRagdollCrash();
}

// With a duration of 0.5 the pulse stays at 1 for 0.5 s, then at 0 for 0.1 s, and isAlreadyHit
// clears after about 0.6 s.
engine::Routine Ragdoller::Pulse() {
  // Runs on the laser's component: this rider may be gone between steps.
  engine::Ref<Ragdoller> self(this);
  isAlreadyHit = true;
  if (KavriMaterialOverrider* m = matOverrider.Get()) m->SetPulse(1.0f);
  co_await engine::WaitForSeconds{duration};
  // If the rider was destroyed during the wait, `this` dangles, so no member may be touched before
  // this test.
  if (!self) co_return;
  if (KavriMaterialOverrider* m = matOverrider.Get()) m->SetPulse(0.0f);
  co_await engine::WaitForSeconds{kPulseRest};
  if (!self) co_return;
  isAlreadyHit = false;
}

void Ragdoller::DropCamTarget() {
  if (engine::Transform* t = camTarget.Get()) t->SetParent(nullptr, true);
}

void Ragdoller::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  engine::GameObject* o = other->gameObject();
  for (int n = HazardRules::Hits(Hazard::CamTargetDrop, *o); n > 0; --n) DropCamTarget();
}

void DynamicPinner::Fields(engine::FieldVisitor& v) {
  v("dynamic", dynamic);
  v("force", force);
  v("damping", damping);
  v("angularDamping", angularDamping);
  v("body", body);
}

void DynamicPinner::FixedUpdate() {
  engine::Rigidbody* b = body.Get();
  if (!b) return;
  // The offset points from the body to the pin: a pin at height 2 and a body at 1.5 give 0.5
  // upwards.
  PinnerStep step = ComputePinnerStep(dynamic, force, damping, angularDamping, transform()->position() - b->position(),
                                      b->velocity(), b->angularVelocity());
  if (step.setsVelocity) {
    b->SetVelocity(step.velocity);
  } else {
    b->AddForce(step.acceleration, engine::ForceMode::Acceleration);
  }
  // Written in both modes, replacing the spin outright rather than adding to it.
  b->SetAngularVelocity(step.angularVelocity);
}

void DynamicPinner::OnDrawGizmos() {
  engine::Gizmos::color() = engine::Color(1, 0, 0, 1);
  engine::Gizmos::DrawSphere(transform()->position(), 0.1f);
  if (engine::Rigidbody* b = body.Get()) engine::Gizmos::DrawLine(transform()->position(), b->position());
}

void TransformPinner::LateUpdate() {
  if (engine::Transform* t = pinTarget.Get()) transform()->SetPosition(t->position());
}

}  // namespace game
