// A limb scaled to zero at run time (a cut limb): its shape shrinks with it, and the bodies that
// hang below it stay where the physics has them instead of jumping onto the collapsed transform.
#include <algorithm>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/PhysicsScenes.h"

namespace engine::testing {
namespace {

Rigidbody* Part(const Ragdoll& r, const std::string& name) {
  for (Rigidbody* rb : r.bodies)
    if (rb->gameObject()->name == name) return rb;
  return nullptr;
}

TEST_F(PhysicsTest, LimbScaledToZeroShrinksAndTheLimbBelowItDoesNotJump) {
  StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
  Ragdoll r = BuildRagdoll({0, 3, 0});
  Steps(300);  // lying on the ground
  Rigidbody* thigh = Part(r, "ThighL");
  Rigidbody* shin = Part(r, "ShinL");
  ASSERT_TRUE(thigh && shin);
  // A point inside the thigh's box, away from its centre: the full-size shape covers it.
  const Vector3 inside = thigh->transform()->TransformPoint({0, 0.15f, 0});
  auto touches = [&](Vector3 p, const Rigidbody* rb) {
    for (Collider* c : Physics::OverlapSphere(p, 0.02f))
      if (c->attachedRigidbody() == rb) return true;
    return false;
  };
  ASSERT_TRUE(touches(inside, thigh));

  thigh->transform()->SetLocalScale(Vector3::zero());
  // The shin's transform now sits on the thigh's origin (0.4 m away); the shin's body stays put.
  float worstMove = 0.0f, worstSpeed = 0.0f;
  Vector3 last = shin->position();
  for (int i = 0; i < 10; ++i) {
    Steps(1);
    worstMove = std::max(worstMove, (shin->position() - last).magnitude());
    worstSpeed = std::max(worstSpeed, shin->velocity().magnitude());
    last = shin->position();
  }
  EXPECT_LT(worstMove, 0.05f);
  EXPECT_LT(worstSpeed, 1.5f);  // no more than the fall of a shin gone tiny
  EXPECT_FALSE(touches(inside, thigh));
  // The rest of the rider stays calm.
  for (int i = 0; i < 200; ++i) Steps(1);
  for (Rigidbody* rb : r.bodies) EXPECT_LT(rb->velocity().magnitude(), 0.1f) << rb->gameObject()->name;
}

}  // namespace
}  // namespace engine::testing
