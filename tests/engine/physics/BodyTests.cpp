// Bodies: resting height, kinematic switches, centre of mass, frozen axes, bad values.
#include <cmath>

#include "engine/physics/Joints.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/PhysicsScenes.h"

namespace engine::testing {
namespace {

TEST_F(PhysicsTest, DroppedBoxRestsOnTheGroundAtItsHalfHeight) {
  LoadPhysicsScene("physics/DroppedBox.json");
  Rigidbody* box = GameObject::Find("Box")->GetComponent<Rigidbody>();
  // At 0.02 s a step this is 3 s, enough for the box to land and lose its speed before the checks.
  Steps(150);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(box->velocity().magnitude(), 0.05f);
  EXPECT_NEAR(box->transform()->position().x, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBoxMadeDynamicStartsFallingThen) {
  LoadPhysicsScene("physics/KinematicBox.json");
  Rigidbody* box = GameObject::Find("Box")->GetComponent<Rigidbody>();
  ASSERT_TRUE(box->isKinematic());
  Steps(50);  // 1 s held
  EXPECT_FLOAT_EQ(box->transform()->position().y, 10.0f);
  box->SetIsKinematic(false);
  Steps(1);
  // The first step after the switch must already move the box. It also counts as step one of the
  // 50 in the formula below, which is why only 49 follow.
  float afterOne = box->transform()->position().y;
  EXPECT_LT(afterOne, 10.0f);
  Steps(49);
  // Free fall for 50 steps of symplectic Euler: y drop = g·dt²·n(n+1)/2.
  float expected = 10.0f - 9.81f * kStep * kStep * 50 * 51 / 2;
  // With 0.02 s steps the drop is 9.81 * 0.0004 * 1275, about 5.0, so y ends near 5.0.
  EXPECT_NEAR(box->transform()->position().y, expected, 0.01f);
  box->SetIsKinematic(true);
  Steps(5);
  float held = box->transform()->position().y;
  Steps(5);
  // The box was falling at nearly 10 m/s when it was switched back, so equal heights five steps
  // apart show that this speed no longer moves it.
  EXPECT_FLOAT_EQ(box->transform()->position().y, held);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(PhysicsTest, BodyWithoutGravityHangsUntilGravityIsTurnedBackOn) {
  Rigidbody* box = DynamicBox("Balloon", {0, 3, 0}, {1, 1, 1});
  box->SetUseGravity(false);
  Steps(50);
  EXPECT_FLOAT_EQ(box->position().y, 3.0f);
  box->SetUseGravity(true);
  Steps(10);
  // The drop over 10 steps is about 0.216, which holds only if no speed built up while gravity was
  // off.
  EXPECT_NEAR(box->position().y, 3.0f - 9.81f * kStep * kStep * 10 * 11 / 2, 1e-3f);
}

}  // namespace
}  // namespace engine::testing
