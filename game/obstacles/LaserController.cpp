#include "game/obstacles/LaserController.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/services/Haptics.h"
#include "engine/tween/TransformTweens.h"
#include "game/base/Logger.h"
#include "game/base/Sounds.h"
#include "game/obstacles/HazardTargets.h"

namespace game {

void LaserController::Fields(engine::FieldVisitor& v) {
  v("cradle", cradle);
  v("point", point);
  v("laserEndPoint", laserEndPoint);
  v("layermask", layermask);
  v("canAmputate", canAmputate);
}

void LaserController::Awake() { canAmputate = true; }

void LaserController::Start() {
  lineRenderer_ = GetComponent<engine::LineRenderer>();
  if (engine::LineRenderer* line = lineRenderer_.Get()) line->SetPositionCount(2);
  if (engine::Transform* end = laserEndPoint.Get()) defaultPos_ = end->position();
}

void LaserController::Update() {
  engine::Transform* from = point.Get();
  engine::Transform* axis = cradle.Get();
  hasHit_ = from && axis &&
            engine::Physics::Raycast(from->position(), axis->forward(), hit_, engine::Physics::Infinity, layermask);
  LaserHit();
  CheckAmputation();
}

void LaserController::LaserHit() {
  engine::LineRenderer* line = lineRenderer_.Get();
  engine::Transform* from = point.Get();
  if (line && from) line->SetPosition(0, from->position());
  if (!hasHit_) {
    if (engine::Transform* end = laserEndPoint.Get()) {
      if (line) line->SetPosition(1, end->position());
      HumWhileOpen(from, end->position());
    }
    return;
  }
  if (line) line->SetPosition(1, hit_.point);
  HumWhileOpen(from, hit_.point);
  // The rider that owns the hit body. Its limbs' bodies sit below the Ragdoller in the skeleton,
  // so the rider is looked up from the body's object upwards, not on that object alone.
  if (FlashableRider* rider = hit_.transform()->GetComponentInParent<FlashableRider>(true);
      rider && !rider->IsFlashing())
    StartCoroutine(rider->Pulse());
}

void LaserController::HumWhileOpen(const engine::Transform* from, engine::Vector3 end) {
  // A beam tweened shut has its end on the emitter: no beam, no hum.
  if (from && (end - from->position()).magnitude() > kSilentBeamLength)
    engine::Audio::SetLoop(sounds::kLaserHum, kHumVolume);
}

void LaserController::CheckAmputation() {
  if (!canAmputate || !hasHit_) return;
  CuttableLimb* limb = hit_.collider->GetComponentInParent<CuttableLimb>(true);
  if (!limb) return;
  Logger::Log("LaserHitImpact");
  engine::Haptics::MediumImpact();
  canAmputate = false;
  if (limb->IsCriticalLimb()) {
    // The rider is thrown apart; this laser stays harmless from now on.
    limb->SeperateAllLimbs();
    return;
  }
  limb->AmputateLimb();
  StartCoroutine(ResetAmputation());
}

engine::Routine LaserController::ResetAmputation() {
  co_await engine::WaitForSeconds{kRearmDelay};
  canAmputate = true;
}

void LaserController::EnableLaser(float duration) {
  if (engine::Transform* end = laserEndPoint.Get()) engine::TweenMove(end, defaultPos_, duration);
}

void LaserController::DisableLaser(float duration) {
  engine::Transform* end = laserEndPoint.Get();
  engine::Transform* from = point.Get();
  if (end && from) engine::TweenMove(end, from->position(), duration);
}

}  // namespace game
