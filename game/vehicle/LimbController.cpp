/*
 * Cuts a rider's limb off, either on contact with a hazard or when other code calls AmputateLimb
 * or SeperateAllLimbs. A contact becomes a number of hits, and OnCuttingHit sends each down the
 * critical or the ordinary path. Both paths end in Amputate, and isAlreadyHit lets only the first
 * one through, so the effects, the loose copy and the loss of the head happen once.
 */
#include "game/vehicle/LimbController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/base/LevelSignals.h"
#include "game/base/Logger.h"
#include "game/base/Sounds.h"
#include "game/obstacles/HazardEffects.h"
#include "game/obstacles/HazardRules.h"
#include "game/vehicle/Ragdoller.h"

namespace game {

void LimbController::Fields(engine::FieldVisitor& v) {
  v("limbPrefab", limbPrefab);
  v("pinner", pinner);
  v("isHead", isHead);
  v("isCritical", isCritical);
  v("isAlreadyHit", isAlreadyHit);
}

void LimbController::Start() {
  FinishSignals* finish = FinishSignals::instance().Get();
  // Stays null in a scene without a finish; cutting the head then skips switching it off.
  finishCollider = finish ? finish->GetComponent<engine::BoxCollider>() : nullptr;
}

void LimbController::AmputateLimb() {
  if (isAlreadyHit) return;
  // Set before Amputate, so if the signals sent from there lead back to this limb, the test above
  // stops them.
  isAlreadyHit = true;
  Amputate();
}

void LimbController::SeperateAllLimbs() {
  if (isAlreadyHit) return;
  isAlreadyHit = true;
  Amputate();
  if (Ragdoller* rider = GetComponentInParent<Ragdoller>(true)) rider->ReleaseAllPinners();
}

void LimbController::Amputate() {
  PlayEffect("Sparks", transform()->position());
  // Scale 0 hides the limb and everything below it in the skeleton; its collider stays.
  transform()->SetLocalScale(engine::Vector3::zero());
  engine::Audio::Play(sounds::kLimbCut);

  if (const engine::GameObject* prefab = limbPrefab.Get()) {
    // Only position and rotation are handed over, so the zero scale just set does not shrink the
    // copy.
    engine::GameObject* copy = engine::Instantiate(prefab, transform()->position(), transform()->rotation());
    if (auto* mesh = copy->GetComponentInChildren<engine::SkinnedMeshRenderer>(false))
      mesh->gameObject()->layer = kCutLimbLayer;
    if (auto* body = copy->GetComponent<engine::Rigidbody>()) {
      // Torque drawn first, then the push.
      const engine::Vector3 spin = engine::Random::insideUnitSphere() * kCutTorque;
      // Acceleration mode ignores mass, so light and heavy limbs are thrown alike.
      body->AddTorque(spin, engine::ForceMode::Acceleration);
      const engine::Vector3 push = engine::Random::insideUnitSphere() * kCutForce;
      body->AddForce(push, engine::ForceMode::Acceleration);
    }
  } else {
    Logger::Log("LimbController: no loose copy to throw", Logger::LogLevel::Warning, this);
  }

  // Separate from isCritical: a head that is also critical ends the stage here first, and
  // OnCuttingHit reports the crash afterwards.
  if (isHead) {
    // No limb may reach the finish once the head is gone.
    if (engine::BoxCollider* finish = finishCollider.Get()) finish->SetEnabled(false);
    if (LevelSignals* level = LevelSignals::instance().Get()) level->PrepareEndGame(false);
  }
}

void LimbController::OnCuttingHit() {
  if (isCritical) {
    SeperateAllLimbs();
    // Outside the isAlreadyHit guard, so a critical limb reports every hit, even one that no
    // longer cuts anything.
    if (LevelSignals* level = LevelSignals::instance().Get()) level->OnRagdollCrash();
    return;
  }
  // Lets go of this limb's pinner alone; the rest of the rider stays held.
  if (DynamicPinner* p = pinner.Get()) p->Release();
  AmputateLimb();
}

void LimbController::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  engine::GameObject* o = other->gameObject();
  // Independent tests: a cutter that also spins below it hits twice.
  for (int n = HazardRules::Hits(Hazard::LimbCut, *o); n > 0; --n) OnCuttingHit();
}

}  // namespace game
