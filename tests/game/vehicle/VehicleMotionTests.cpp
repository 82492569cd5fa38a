/*
 * Follows the bicycle through a ride: the delayed start, the motor, the Jump, the crash and the
 * wheel visuals. Start and Jump are raised as level events, crashes are fed to the controller's
 * collision handler, and game time is then advanced to just before and just after each expected
 * moment. The motor is observed in two places, the controller's `acceleration` and the torque that
 * later frames copy to the wheels.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/SawController.h"
#include "game/vehicle/RideFixture.h"

namespace game {
namespace {

using engine::GameObject;
using testing::RideTest;

TEST_F(RideTest, StartPushesAfterHalfASecondThenDrivesEveryWheel) {
  const float x0 = vehicle->transform()->position().x;
  PressStart();
  // 0.4 s and then 0.6 s lie on either side of the half-second start wait.
  Seconds(0.4f);
  EXPECT_FALSE(controller->allowMovement);
  EXPECT_EQ(Wheel(0)->motorTorque, 0.0f);
  Seconds(0.2f);
  EXPECT_TRUE(controller->allowMovement);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Wheel(i)->motorTorque, controller->acceleration);
  Seconds(1.5f);
  EXPECT_GT(vehicle->transform()->position().x - x0, 1.0f) << "the bicycle rides forward (+x)";
  EXPECT_TRUE(controller->IsGrounded());
  EXPECT_EQ(HeldBodies(), 7) << "the rider rides along, pinned";
}

TEST_F(RideTest, JumpStopsTheMotorButKeepsTheDrag) {
  PressStart();
  Seconds(1.0f);
  const float drag = controller->rb->drag();
  PressJump();
  EXPECT_EQ(controller->acceleration, 0.0f);
  // The Jump zeroes `acceleration` at once, but the wheels get their torque from a later update,
  // so frames must run first.
  Frames(2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Wheel(i)->motorTorque, 0.0f);
  EXPECT_EQ(controller->rb->drag(), drag);
  EXPECT_TRUE(rider->isPlayerEjected);
  EXPECT_EQ(rider->transform()->parent(), nullptr);
  EXPECT_EQ(HeldBodies(), 0);
  EXPECT_FALSE(rider->GetComponent<engine::BoxCollider>()->enabled());
}

TEST_F(RideTest, ThrownRiderThatMissesTheFinishCrashesAfterTwoAndAHalfSeconds) {
  PressStart();
  Seconds(1.0f);
  PressJump();
  // 2.4 s and then 2.6 s after the Jump lie on either side of the finish check at 2.5 s.
  Seconds(2.4f);
  EXPECT_FALSE(levelManager->doOnce);
  Seconds(0.2f);
  EXPECT_TRUE(levelManager->doOnce);
  // The level does not end at the moment of the crash report, so more time must pass before its
  // result is read.
  Seconds(1.1f);
  EXPECT_FALSE(gameManager->isLevelActive);
  EXPECT_FALSE(gameManager->isLevelSuccessful);
}

// Whatever the vehicle touches is looked at on the object and its active descendants.
TEST_F(RideTest, ObstaclesAndSawsCrashTheVehicle) {
  struct Case {
    const char* what;
    bool obstacle, saw, sawOnChild, childActive;
    // Expected number of crash events for one contact; an object that is both obstacle and saw
    // raises two.
    int crashes;
  };
  const Case cases[] = {
      {"plain wall", false, false, false, true, 0},
      {"obstacle", true, false, false, true, 1},
      {"saw", false, true, false, true, 1},
      {"obstacle and saw on one object: twice", true, true, false, true, 2},
      {"saw blade below the object", false, false, true, true, 1},
      {"inactive saw blade below", false, false, true, false, 0},
  };
  int crashes = 0;
  engine::Event<>& crash = controller->VehicleCrashEvent;
  crash.Subscribe(vehicle, [&crashes] { ++crashes; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    crashes = 0;
    // A crash sets this to 0, so it is restored each round; otherwise a harmless contact could not
    // be told from a crash.
    controller->acceleration = 12.0f;
    GameObject* o = GameObject::Create("Thing");
    if (c.obstacle) o->AddComponent<ObstacleController>();
    if (c.saw) o->AddComponent<SawController>();
    if (c.sawOnChild) {
      GameObject* blade = GameObject::Create("Blade", o->transform());
      blade->AddComponent<SawController>();
      // Only the child is switched off, so its saw must be ignored although the parent is active.
      blade->SetActive(c.childActive);
    }
    engine::Collision hit;
    hit.gameObject = o;
    controller->OnCollisionEnter(hit);
    EXPECT_EQ(crashes, c.crashes);
    EXPECT_EQ(controller->acceleration, c.crashes ? 0.0f : 12.0f);
  }
  // The last case does not crash, so these values are left over from the earlier crashes, which
  // raise the drag as well as cut the motor.
  EXPECT_EQ(controller->rb->drag(), 3.5f);
  EXPECT_EQ(controller->rb->angularDrag(), 10.0f);
}

TEST_F(RideTest, CrashWhileRidingReleasesTheRiderAndLosesAtOnce) {
  PressStart();
  // Still inside the half-second start wait, so the crash comes before the push.
  Seconds(0.2f);
  engine::GameObject* rock = GameObject::Create("Rock");
  rock->AddComponent<ObstacleController>();
  engine::Collision hit;
  hit.gameObject = rock;
  controller->OnCollisionEnter(hit);
  EXPECT_EQ(HeldBodies(), 0);
  EXPECT_TRUE(levelManager->doOnce) << "not thrown: the crash is reported at once";
  // A crash inside the start wait: the push still comes, the motor stays at 0.
  Seconds(0.4f);
  EXPECT_TRUE(controller->allowMovement);
  EXPECT_EQ(Wheel(0)->motorTorque, 0.0f);
}

TEST_F(RideTest, StopWithoutDragOnlyCutsTheMotor) {
  const float drag = controller->rb->drag(), angular = controller->rb->angularDrag();
  controller->acceleration = 9.0f;
  // Passing true leaves the drag alone, which is how the vehicle can coast on after a Jump.
  controller->StopTheVehicle(true);
  EXPECT_EQ(controller->acceleration, 0.0f);
  EXPECT_EQ(controller->rb->drag(), drag);
  EXPECT_EQ(controller->rb->angularDrag(), angular);
}

TEST_F(RideTest, WheelVisualsFollowTheirColliders) {
  PressStart();
  Seconds(1.5f);
  for (const auto& w : controller->wheels) {
    engine::Vector3 p;
    engine::Quaternion q;
    // Each wheel gets a fresh frame before its collider pose is read, and the tolerance leaves
    // room for the visual being slightly behind.
    Frames(1);
    w->cldr->GetWorldPose(p, q);
    EXPECT_LT((w->visual->position() - p).magnitude(), 0.2f);
  }
}

}  // namespace
}  // namespace game
