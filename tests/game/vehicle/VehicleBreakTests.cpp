/*
 * Covers what happens when the vehicle touches a trigger on the breaking layer: its body parts
 * come loose as separate rigid bodies and the stage reloads two seconds later. The tests call the
 * vehicle's trigger handler directly with a collider from Hazard, then let game time pass to see
 * whether the reload came.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "game/vehicle/RideFixture.h"

namespace game {
namespace {

using engine::GameObject;
using testing::RideTest;

class VehicleBreakTest : public RideTest {
 protected:
  static engine::Collider* Hazard(int layer) {
    GameObject* o = GameObject::Create("Spikes");
    o->layer = layer;
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    return box;
  }
};

TEST_F(VehicleBreakTest, LayerSeventeenBreaksTheVehicleAndRestartsTwoSecondsLater) {
  engine::Transform* body = vehicle->VehicleBodyParts->transform();
  // A copy is needed because the break empties the container's own child list, while the checks
  // below still go through the parts.
  std::vector<engine::Transform*> parts(body->children().begin(), body->children().end());
  ASSERT_GE(parts.size(), 3u);
  std::vector<engine::Vector3> at;
  for (engine::Transform* p : parts) at.push_back(p->position());

  vehicle->OnTriggerEnter(Hazard(17));
  EXPECT_EQ(body->childCount(), 0);
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(parts[i]->gameObject()->name);
    EXPECT_EQ(parts[i]->parent(), nullptr);
    EXPECT_NE(parts[i]->gameObject()->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_LT((parts[i]->position() - at[i]).magnitude(), 1e-4f) << "detached where it was";
  }
  EXPECT_EQ(HeldBodies(), 7) << "a break does not release the rider";
  EXPECT_FALSE(levelManager->doOnce) << "nor does it end the level";

  Seconds(0.5f);
  float flown = 0.0f;
  // The average is tested, so one part that barely moves does not fail the test.
  for (size_t i = 0; i < parts.size(); ++i) flown += (parts[i]->position() - at[i]).magnitude();
  EXPECT_GT(flown / static_cast<float>(parts.size()), 0.2f);

  // A second contact finds nothing left to throw, and starts a second restart.
  vehicle->OnTriggerEnter(Hazard(17));
  // The reload destroys the vehicle; this reference then compares equal to null, where the raw
  // pointer would dangle.
  engine::Ref<Vehicle> old(vehicle);
  // 0.5 + 1.4 = 1.9 s after the first contact, still before the restart; the next 0.2 s crosses
  // the two-second mark.
  Seconds(1.4f);
  EXPECT_NE(old, nullptr);
  Seconds(0.2f);
  EXPECT_EQ(old, nullptr) << "the stage reloaded";
  ASSERT_NE(GameObject::Find("Bicycle"), nullptr);
  EXPECT_EQ(Find("Bicycle/VehicleMesh/Body")->transform()->childCount(), static_cast<int>(parts.size()));
}

TEST_F(VehicleBreakTest, OtherLayersDoNothing) {
  const int parts = vehicle->VehicleBodyParts->transform()->childCount();
  vehicle->OnTriggerEnter(Hazard(16));
  vehicle->OnTriggerEnter(Hazard(8));
  // Longer than the two-second restart delay, so a wrongly started reload would have happened by
  // now.
  Seconds(2.2f);
  EXPECT_EQ(vehicle->VehicleBodyParts->transform()->childCount(), parts);
  // The fixture adds this object after the load, so a reload wipes it out and its presence tells
  // whether one took place.
  EXPECT_NE(GameObject::Find("Managers"), nullptr) << "no reload";
}

TEST_F(VehicleBreakTest, EmptyContainerStillRestarts) {
  engine::Transform* body = vehicle->VehicleBodyParts->transform();
  while (body->childCount() > 0) body->GetChild(0)->SetParent(nullptr, true);
  vehicle->OnTriggerEnter(Hazard(17));
  Seconds(2.1f);
  EXPECT_EQ(GameObject::Find("Managers"), nullptr) << "reloaded";
}

}  // namespace
}  // namespace game
