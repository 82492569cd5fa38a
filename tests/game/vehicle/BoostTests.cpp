/*
 * Hands pad colliders straight to BoostController through OnTriggerEnter, lets frames run, and
 * reads the resulting torque from VehicleController::acceleration. No physical contact is needed,
 * so the start of a boost is exact and only its end depends on time. Pads are built in code,
 * except in the last test, which loads the BoostPad prefab and so also fails if that content loses
 * its trigger, its spin or its boost.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "game/vehicle/BoostController.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/VehicleFixture.h"

namespace game {
namespace {

using engine::GameObject;
using testing::VehicleTest;

class BoostTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    GameObject* car = GameObject::Create("Car");
    controller = car->AddComponent<VehicleController>();
    // The torque is in place before the first frame runs; the 15, 17 and −5 expected below are all
    // reckoned from this 10.
    controller->acceleration = 10.0f;
    boost = car->AddComponent<BoostController>();
    Frames(1);
  }

  engine::Collider* Pad(float speedBoost, float duration) {
    GameObject* pad = GameObject::Create("Pad");
    auto* box = pad->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    Booster* b = pad->AddComponent<Booster>();
    b->speedBoost = speedBoost;
    b->duration = duration;
    // Must stay the pad's first child, because VisualShown reads child 0.
    GameObject::Create("Visual", pad->transform());
    return box;
  }
  static bool VisualShown(engine::Collider* pad) { return pad->transform()->GetChild(0)->gameObject()->activeSelf(); }

  VehicleController* controller = nullptr;
  BoostController* boost = nullptr;
};

TEST_F(BoostTest, PadRaisesTheTorqueForItsDurationAndHidesItsVisual) {
  engine::Collider* pad = Pad(5.0f, 1.0f);
  boost->OnTriggerEnter(pad);
  EXPECT_EQ(controller->acceleration, 15.0f);
  EXPECT_TRUE(boost->hasBoost);
  EXPECT_FALSE(VisualShown(pad));
  // The checks at 0.9 s and 1.1 s straddle the 1 s end, leaving 0.1 s on each side for frame
  // rounding.
  Seconds(0.9f);
  EXPECT_EQ(controller->acceleration, 15.0f);
  Seconds(0.2f);
  EXPECT_EQ(controller->acceleration, 10.0f);
  EXPECT_FALSE(boost->hasBoost);
  EXPECT_LT(boost->boostDuration, 0.0f) << "keeps counting down below zero";

  // A used pad still boosts, its visual already hidden.
  boost->OnTriggerEnter(pad);
  EXPECT_EQ(controller->acceleration, 15.0f);
}

TEST_F(BoostTest, SecondPadStartsFromTheStandardTorque) {
  boost->OnTriggerEnter(Pad(5.0f, 1.0f));
  Seconds(0.5f);
  boost->OnTriggerEnter(Pad(7.0f, 1.0f));
  EXPECT_EQ(controller->acceleration, 17.0f) << "boosts never stack";
  // Now 1.2 s in: the first boost would have ended at 1.0 s, while the second, begun at 0.5 s,
  // runs to 1.5 s.
  Seconds(0.7f);
  EXPECT_EQ(controller->acceleration, 17.0f) << "the first pad's end was cancelled";
  Seconds(0.4f);
  EXPECT_EQ(controller->acceleration, 10.0f);
}

// A boost end that wrote the standard 10 back would fail here: −5 is what remains when the pad's 5
// comes off a torque of 0.
TEST_F(BoostTest, StoppingDuringABoostEndsBelowZero) {
  boost->OnTriggerEnter(Pad(5.0f, 1.0f));
  controller->StopTheVehicle(true);
  Seconds(1.1f);
  EXPECT_EQ(controller->acceleration, -5.0f);
}

TEST_F(BoostTest, OtherTriggersDoNothing) {
  GameObject* wall = GameObject::Create("Wall");
  boost->OnTriggerEnter(wall->AddComponent<engine::BoxCollider>());
  EXPECT_EQ(controller->acceleration, 10.0f);
  EXPECT_FALSE(boost->hasBoost);
}

TEST_F(BoostTest, ThePadPrefabBoostsAndSpinsItsVisual) {
  std::string error;
  GameObject* asset = engine::SceneLoader::LoadPrefabAsset(PATHFALL_CONTENT_DIR, "prefabs/BoostPad.json", error);
  ASSERT_NE(asset, nullptr) << error;
  GameObject* pad = engine::Instantiate(asset);
  auto* trigger = pad->GetComponent<engine::BoxCollider>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_TRUE(trigger->isTrigger());
  const engine::Quaternion before = pad->transform()->GetChild(0)->localRotation();
  Frames(2);
  EXPECT_NE(pad->transform()->GetChild(0)->localRotation(), before) << "the visual spins";
  boost->OnTriggerEnter(trigger);
  EXPECT_GT(controller->acceleration, 10.0f);
  EXPECT_FALSE(VisualShown(trigger));
}

}  // namespace
}  // namespace game
