#include "game/obstacles/TNTController.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TransformTweens.h"
#include "game/base/CameraCues.h"
#include "game/base/LevelSignals.h"
#include "game/base/Logger.h"
#include "game/base/Sounds.h"
#include "game/obstacles/HazardTargets.h"
#include "game/obstacles/TuningChecks.h"

namespace game {

namespace {
// Room for a crowded blast (a rider, its vehicle, loose limbs, the stage nearby) before the query
// has to grow its list.
constexpr size_t kColliderCapacity = 64;
}  // namespace

void TNTController::Fields(engine::FieldVisitor& v) {
  v("rangeSphere", rangeSphere);
  v("range", range);
  v("explosionForce", explosionForce);
  v("timer", timer);
  v("meshContainer", meshContainer);
  v("mesh", mesh);
  v("ExplosionFX", ExplosionFX);
  v("expoAnimForce", expoAnimForce);
}

bool TNTController::Validate(std::string& error) {
  if (const auto bad =
          FirstNegativeOrNonFinite({{"range", range}, {"explosionForce", explosionForce}, {"timer", timer}})) {
    error = std::string("TNTController: ") + bad->name + " is " + std::to_string(bad->value) +
            ": it must be finite and not negative";
    return false;
  }
  if (!std::isfinite(expoAnimForce)) {
    error = "TNTController: expoAnimForce is not finite";
    return false;
  }
  return true;
}

void TNTController::Awake() {
  colliders.reserve(kColliderCapacity);
  SyncRangeSphere();
}

void TNTController::Start() {
  if (LevelSignals* level = LevelSignals::instance().Get())
    level->StartButtonEvent.Subscribe(this, &TNTController::OnStartButtonPressed);
}

void TNTController::SetRange(float r) {
  // A negative radius has no meaning; the loader refuses one, a caller gets the nearest sound value.
  range = std::isfinite(r) && r > 0.0f ? r : 0.0f;
  SyncRangeSphere();
}

void TNTController::SyncRangeSphere() {
  // The sphere collider refuses a radius of 0; it keeps its last one then.
  if (engine::SphereCollider* sphere = rangeSphere.Get(); sphere && range > 0.0f) sphere->SetRadius(range);
}

void TNTController::OnStartButtonPressed() {
  fuseLit_ = true;
  StartCoroutine(StartTimer());
}

void TNTController::Update() {
  if (fuseLit_) engine::Audio::SetLoop(sounds::kFuse, kFuseVolume);
}

engine::Routine TNTController::StartTimer() {
  co_await engine::WaitForSeconds{timer};
  Explode();
}

void TNTController::MeshExplodeAnimation() {
  if (engine::GameObject* container = meshContainer.Get()) {
    engine::Transform* t = container->transform();
    const engine::Vector3 punch = t->localScale() + engine::Vector3(expoAnimForce, expoAnimForce, expoAnimForce);
    engine::TweenPunchScale(t, punch, kPopDuration, kPopVibrato, kPopElasticity);
  }
  if (engine::GameObject* m = mesh.Get()) m->SetActive(false);
}

engine::Vector3 TNTController::BlastCentre() const {
  return rangeSphere ? rangeSphere->transform()->position() : transform()->position();
}

void TNTController::Explode() {
  Logger::Log("Boom!");
  fuseLit_ = false;
  engine::Audio::Play(sounds::kExplosion);
  CameraCues::Shake(kBlastShake, kBlastShakeSeconds);
  MeshExplodeAnimation();
  if (engine::ParticleSystem* fx = ExplosionFX.Get()) fx->Play();

  const engine::Vector3 centre = BlastCentre();
  engine::Physics::OverlapSphereNonAlloc(centre, range, colliders, engine::Physics::AllLayers);
  // Cutting a limb clones its loose copy, which may add colliders to the world; the list of this
  // blast stays as the query returned it.
  for (size_t i = 0; i < colliders.size(); ++i) {
    engine::Collider* c = colliders[i];
    engine::Rigidbody* body = c->GetComponent<engine::Rigidbody>();
    CuttableLimb* limb = c->GetComponent<CuttableLimb>();
    if (body) body->AddExplosionForce(explosionForce, centre, range, 0.0f, engine::ForceMode::Force);
    if (limb) {
      if (limb->IsCriticalLimb()) {
        limb->SeperateAllLimbs();
      } else {
        limb->AmputateLimb();
      }
      // The limb controller's own object: the same as the collider's here.
      if (engine::Rigidbody* limbBody = c->GetComponent<engine::Rigidbody>())
        limbBody->AddExplosionForce(explosionForce, centre, range, 0.0f, engine::ForceMode::Force);
    }
  }
}

void TNTController::OnDrawGizmos() {
  const engine::Vector3 centre = BlastCentre();
  engine::Gizmos::color() = engine::Color(1, 0, 0, 1);
  engine::Gizmos::DrawWireSphere(centre, range);
}

}  // namespace game
