#pragma once
// The bicycle on flat ground with the stage managers: the assembly the rider tests ride.
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/VehicleFixture.h"
#include "game/vehicle/VehicleManager.h"

namespace game::testing {

class RideTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    scenes().SetBuildList({{"Ride", "../tests/data/game/vehicle/Ride.json"}}, PATHFALL_CONTENT_DIR);
    ASSERT_TRUE(scenes().LoadSceneNow(0)) << scenes().lastError();
    AddManagers();
    Frames(2);
    vehicle = VehicleManager::instance()->activeVehicle.Get();
    controller = VehicleManager::instance()->ActiveController.Get();
    rider = VehicleManager::instance()->activeRagdoller.Get();
    ASSERT_NE(vehicle, nullptr);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(rider, nullptr);
  }

  /// The level flow's Start: the chosen body goes dynamic, then the start signal.
  void PressStart() {
    controller->rb->SetIsKinematic(false);
    levelManager->StartButtonEvent.Raise();
  }
  void PressJump() { levelManager->JumpButtonEvent.Raise(); }

  engine::WheelCollider* Wheel(int i) const { return controller->wheels[static_cast<size_t>(i)]->cldr.Get(); }

  /// Pinners still holding a body.
  int HeldBodies() const {
    int n = 0;
    for (engine::Transform* child : vehicle->PinnerContainer->transform()->children())
      if (child->gameObject()->GetComponent<DynamicPinner>()->body) ++n;
    return n;
  }

  Vehicle* vehicle = nullptr;
  VehicleController* controller = nullptr;
  Ragdoller* rider = nullptr;
};

}  // namespace game::testing
