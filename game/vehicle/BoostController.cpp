/*
 * Raises a vehicle's acceleration for a while after it enters a pad's trigger. OnTriggerEnter
 * starts GetBoost, which adds the pad's bonus, waits, and takes the same amount off again.
 * hasBoost tells the trigger that such a wait is running, and standardAcceleration, read once in
 * Start, is what a boost cut short falls back to.
 */
#include "game/vehicle/BoostController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/base/Sounds.h"
#include "game/vehicle/VehicleController.h"

namespace game {

void Booster::Fields(engine::FieldVisitor& v) {
  v("speedBoost", speedBoost);
  v("duration", duration);
  v("rotationSpeed", rotationSpeed);
}

void Booster::Update() {
  if (transform()->childCount() == 0) return;
  transform()->GetChild(0)->Rotate(engine::Vector3::up(), rotationSpeed, engine::Space::Self);
}

void BoostController::Fields(engine::FieldVisitor& v) {
  v("hasBoost", hasBoost);
  v("boostDuration", boostDuration);
}

void BoostController::Start() {
  vehicleController = GetComponent<VehicleController>();
  if (VehicleController* vc = vehicleController.Get()) standardAcceleration = vc->acceleration;
}

// A readout only: the wait in GetBoost ends the boost, not this value reaching zero.
void BoostController::Update() { boostDuration -= engine::Time::deltaTime(); }

void BoostController::OnTriggerEnter(engine::Collider* other) {
  Booster* booster = other ? other->gameObject()->GetComponent<Booster>() : nullptr;
  if (!booster) return;
  if (hasBoost) {
    // A new pad replaces the running boost: boosts never stack.
    StopAllCoroutines();
    // The stopped coroutine never reaches its own subtraction, so its bonus is removed here. From
    // 400, a +150 pad gives 550; a +200 pad hit meanwhile gives 600, not 750.
    if (VehicleController* vc = vehicleController.Get()) vc->acceleration = standardAcceleration;
  }
  StartCoroutine(GetBoost(booster));
}

engine::Routine BoostController::GetBoost(Booster* booster) {
  if (booster->transform()->childCount() > 0) booster->transform()->GetChild(0)->gameObject()->SetActive(false);
  // Taken now: the pad may be gone by the time the boost ends.
  const float boost = booster->speedBoost;
  const float seconds = booster->duration;
  hasBoost = true;
  boostDuration = seconds;
  engine::Audio::Play(sounds::kBoost);
  if (VehicleController* vc = vehicleController.Get()) vc->acceleration += boost;
  co_await engine::WaitForSeconds{seconds};
  // Subtracts the bonus rather than restoring the standard value, so other changes made during the
  // boost are kept.
  if (VehicleController* vc = vehicleController.Get()) vc->acceleration -= boost;
  hasBoost = false;
}

}  // namespace game
