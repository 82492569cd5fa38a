/*
 * Checks which of the four vehicle assemblies in one scene VehicleManager activates on load, and
 * that only this one shows, collides and rides. A test stores an override type in Prefs or leaves
 * it out, then calls Load(), then compares the manager's references with the named assembly. The
 * riding tests also add the stage managers after loading, make the chosen body dynamic and raise
 * the start signal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/VehicleFixture.h"
#include "game/vehicle/VehicleManager.h"
#include "game/vehicle/VehicleType.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Prefs;
using testing::VehicleTest;

class VehicleRegistryTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    scenes().SetBuildList({{"FourVehicles", "../tests/data/game/vehicle/FourVehicles.json"}}, PATHFALL_CONTENT_DIR);
  }
  // A failed ASSERT here leaves only this helper; the calling test carries on.
  void Load() { ASSERT_TRUE(scenes().LoadSceneNow(0)) << scenes().lastError(); }

  // The one assembly whose mesh is showing; the others must still be hidden.
  static std::vector<std::string> Showing() {
    std::vector<std::string> out;
    // Names are collected in type order, and an assembly without a mesh object is passed over.
    for (const char* n : kVehicleTypeNames)
      if (GameObject* mesh = Find(std::string(n) + "/VehicleMesh"); mesh && mesh->activeInHierarchy()) out.push_back(n);
    return out;
  }

  static void ExpectChosen(const char* name) {
    SCOPED_TRACE(name);
    VehicleManager* vm = VehicleManager::instance().Get();
    ASSERT_NE(vm, nullptr);
    GameObject* root = GameObject::Find(name);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(vm->activeVehicle.Get(), root->GetComponent<Vehicle>());
    EXPECT_EQ(vm->ActiveController.Get(), root->GetComponent<VehicleController>());
    EXPECT_EQ(vm->activeRagdoller.Get(), root->GetComponent<Vehicle>()->Rider.Get());
    // Comparing the whole list also fails when a second assembly is visible beside the right one.
    EXPECT_EQ(Showing(), std::vector<std::string>{name});
  }
};

TEST_F(VehicleRegistryTest, StoredOverrideAppliesToOneLoadOnly) {
  Prefs::SetInt(VehicleManager::overrideKey, 2);
  Load();
  ExpectChosen("Wheelchair");
  // The fallback of 99 tells a missing key from a stored one: the load has to write -1 over the
  // override and not delete the key. The second load then goes by the stage's own type.
  EXPECT_EQ(Prefs::GetInt(VehicleManager::overrideKey, 99), -1);
  Load();
  ExpectChosen("Bicycle");
}

TEST_F(VehicleRegistryTest, WithoutOverrideTheStageTypeDecidesAndNothingIsStored) {
  Load();
  ExpectChosen("Bicycle");
  // Stricter than reading -1: a load that finds no override may not create the key at all.
  EXPECT_FALSE(Prefs::HasKey(VehicleManager::overrideKey));
}

TEST_F(VehicleRegistryTest, UnknownOverrideKeepsThePresetAssembly) {
  Prefs::SetInt(VehicleManager::overrideKey, 7);
  Load();
  // Type 7 matches no assembly. The result is the preset Skateboard and not the Bicycle that the
  // stage type would give, and the bad value is still used up.
  ExpectChosen("Skateboard");
  EXPECT_EQ(Prefs::GetInt(VehicleManager::overrideKey, 99), -1);
}

// A stage holds all four assemblies in the same place; only the chosen one may show, collide
// or ride, and Start must move only that one.
TEST_F(VehicleRegistryTest, UnchosenAssembliesDoNotShowCollideOrRide) {
  Prefs::SetInt(VehicleManager::overrideKey, 1);
  Load();
  AddManagers();  // registered before the first frame, as in a stage
  Frames(2);
  for (const char* n : kVehicleTypeNames) {
    SCOPED_TRACE(n);
    GameObject* root = GameObject::Find(n);
    std::vector<engine::Collider*> colliders;
    std::vector<engine::Renderer*> renderers;
    std::vector<engine::WheelCollider*> wheels;
    root->GetComponentsInChildren(colliders, false);
    root->GetComponentsInChildren(renderers, false);
    root->GetComponentsInChildren(wheels, false);
    const bool chosen = std::string(n) == "Scooter";
    EXPECT_EQ(colliders.empty(), !chosen);
    EXPECT_EQ(renderers.empty(), !chosen);
    EXPECT_EQ(wheels.size(), chosen ? 2u : 0u);
    // The controller's own list is checked as well as the colliders in the hierarchy, since a
    // hidden vehicle's controller should have no wheels to drive.
    EXPECT_EQ(root->GetComponent<VehicleController>()->wheels.size(), chosen ? 2u : 0u);
  }

  // What the level flow does on Start: the chosen body goes dynamic, then the signal.
  std::vector<engine::Vector3> before;
  // Stored in type order, so that before[i] belongs to kVehicleTypeNames[i] in the loop below.
  for (const char* n : kVehicleTypeNames) before.push_back(GameObject::Find(n)->transform()->position());
  VehicleManager::instance()->activeVehicle->GetComponent<engine::Rigidbody>()->SetIsKinematic(false);
  levelManager->StartButtonEvent.Raise();
  Seconds(2.0f);
  for (int i = 0; i < kVehicleTypeCount; ++i) {
    SCOPED_TRACE(kVehicleTypeNames[i]);
    const float moved = (GameObject::Find(kVehicleTypeNames[i])->transform()->position() - before[i]).magnitude();
    // Index 1 is the Scooter, the type stored at the top of this test.
    if (i == 1) {
      EXPECT_GT(moved, 0.5f);
    } else {
      EXPECT_LT(moved, 1e-4f);
    }
  }
}

// Each assembly, chosen in turn, rests on its wheels, rides forward upright and carries its rider.
TEST_F(VehicleRegistryTest, EveryAssemblyRidesWithItsRider) {
  for (int type = 0; type < kVehicleTypeCount; ++type) {
    SCOPED_TRACE(kVehicleTypeNames[type]);
    // Stored anew on each pass, because a load uses the override up.
    Prefs::SetInt(VehicleManager::overrideKey, type);
    Load();
    AddManagers();
    Frames(2);
    Vehicle* vehicle = VehicleManager::instance()->activeVehicle.Get();
    VehicleController* controller = VehicleManager::instance()->ActiveController.Get();
    const float x0 = vehicle->transform()->position().x;
    controller->rb->SetIsKinematic(false);
    levelManager->StartButtonEvent.Raise();
    Seconds(2.4f);
    EXPECT_NEAR(vehicle->transform()->position().y, 0.0f, 0.06f) << "rides at the ground's height";
    EXPECT_GT(vehicle->transform()->position().x - x0, 1.5f);
    // An up.y of 0.95 allows a lean of about 18°.
    EXPECT_GT(vehicle->transform()->up().y, 0.95f);
    EXPECT_TRUE(controller->IsGrounded());
    for (engine::Transform* pin : vehicle->PinnerContainer->transform()->children()) {
      auto* pinner = pin->gameObject()->GetComponent<DynamicPinner>();
      // A pinner that has let go has a null body, so this must stop the test before the next line
      // reads the body's position.
      ASSERT_NE(pinner->body, nullptr) << pin->gameObject()->name;
      EXPECT_LT((pinner->body->position() - pin->position()).magnitude(), 0.2f) << pin->gameObject()->name;
    }
  }
}

}  // namespace
}  // namespace game
