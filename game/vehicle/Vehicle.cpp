#include "game/vehicle/Vehicle.h"

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/CameraCues.h"
#include "game/base/LevelSignals.h"
#include "game/base/Sounds.h"
#include "game/obstacles/HazardEffects.h"
#include "game/vehicle/Ragdoller.h"

namespace game {

void Vehicle::Fields(engine::FieldVisitor& v) {
  v("vehicleMesh", vehicleMesh);
  v("VehicleBodyParts", VehicleBodyParts);
  v("WheelMeshContainer", WheelMeshContainer);
  v("WheelColliderContainer", WheelColliderContainer);
  v("PinnerContainer", PinnerContainer);
  v("Rider", Rider);
  v("RiderHead", RiderHead);
}

void Vehicle::Start() { disAssembler = GetComponent<DisAssembler>(); }

void Vehicle::OnTriggerEnter(engine::Collider* other) {
  if (!other || other->gameObject()->layer != kBreakingLayer) return;
  // Every contact breaks again: a second one finds the container empty but still restarts.
  if (DisAssembler* d = disAssembler.Get(); d && VehicleBodyParts) d->SeperateParts(VehicleBodyParts->transform());
  if (!breakShown) {
    // Heard and felt once, however many parts touch the spikes.
    breakShown = true;
    engine::Audio::Play(sounds::kBreak);
    CameraCues::Shake(kBreakShake, kBreakShakeSeconds);
    CameraCues::HoldFraming();
  }
  StartCoroutine(DestroyVehicle());
}

engine::Routine Vehicle::DestroyVehicle() {
  co_await engine::WaitForSeconds{kRestartDelay};
  if (StageSignals* gm = StageSignals::instance().Get()) gm->RestartStage();
}

void DisAssembler::SeperateParts(engine::Transform* seperatedObject) {
  if (!seperatedObject) return;
  PlayEffect("Smoke", transform()->position());
  // Detaching changes the child list, so take the children present now.
  std::vector<engine::Transform*> parts(seperatedObject->children().begin(), seperatedObject->children().end());
  // The blast sits 2 units below the vehicle, so every part flies off whatever the stage's
  // position in the world.
  const engine::Vector3 centre = transform()->position() - transform()->up() * 2.0f;
  for (engine::Transform* part : parts) {
    engine::GameObject* go = part->gameObject();
    engine::Rigidbody* body = go->GetComponent<engine::Rigidbody>();
    if (!body) body = go->AddComponent<engine::Rigidbody>();
    part->SetParent(nullptr, true);
    body->AddExplosionForce(kExplosionForce, centre, kExplosionRadius, 0.0f, engine::ForceMode::Force);
    // Drawn one after another: x in [-5, 4], y in [0, 9], z in [-5, 4].
    const float x = static_cast<float>(engine::Random::Range(-5, 5));
    const float y = static_cast<float>(engine::Random::Range(0, 10));
    const float z = static_cast<float>(engine::Random::Range(-5, 5));
    body->AddTorque(engine::Vector3(x, y, z), engine::ForceMode::Force);
  }
}

}  // namespace game
