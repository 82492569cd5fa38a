// Colliders moving between bodies and the static world, layers changed at run time, kinematic
// bodies pushing, and the debug drawing hook.
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

TEST_F(PhysicsTest, CollidersMoveBetweenBodiesAndTheStaticWorldKeepingTheirPose) {
  Physics::gravity() = {0, 0, 0};
  GameObject* a = Make("A", {0, 0, 0});
  Rigidbody* bodyA = AddBody(a, 1);
  GameObject* b = Make("B", {10, 0, 0});
  Rigidbody* bodyB = AddBody(b, 1);
  GameObject* piece = Make("Piece", {1, 2, 3}, a->transform());
  piece->transform()->SetRotation(Quaternion::Euler(0, 0, 30));
  BoxCollider* box = AddBox(piece, {1, 1, 1});
  Steps(1);
  EXPECT_EQ(box->attachedRigidbody(), bodyA);
  piece->transform()->SetParent(b->transform(), true);
  Steps(1);
  EXPECT_EQ(box->attachedRigidbody(), bodyB);
  EXPECT_NEAR((piece->transform()->position() - Vector3{1, 2, 3}).magnitude(), 0.0f, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 10, 3}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, bodyB);
  // Moving body B carries the piece; the piece is hit where it went.
  bodyB->SetVelocity({0, 0, 1});
  Steps(50);
  EXPECT_NEAR(piece->transform()->position().z, 4.0f, 1e-3f);
  EXPECT_TRUE(Physics::Raycast({1, 10, 4}, {0, -1, 0}, hit));
  // Out of every body: static, and it stays put.
  piece->transform()->SetParent(nullptr, true);
  Steps(10);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_NEAR(piece->transform()->position().z, 4.0f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({1, 10, 4}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.rigidbody, nullptr);
  // A body removed from its object leaves its colliders static.
  GameObject* c = Make("C", {0, 0, -10});
  BoxCollider* own = AddBox(c, {1, 1, 1});
  Rigidbody* bodyC = AddBody(c, 1);
  Steps(1);
  EXPECT_EQ(own->attachedRigidbody(), bodyC);
  bodyC->SetEnabled(false);
  Steps(1);
  EXPECT_EQ(own->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, LayerChangedAtRunTimeTakesEffectAtTheNextStep) {
  Physics::IgnoreLayerCollision(8, 0);
  StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* limb = DynamicBox("Limb", {0, 0.5f, 0}, {1, 1, 1});
  Steps(50);
  EXPECT_NEAR(limb->position().y, 0.5f, 0.02f);
  limb->gameObject()->layer = 8;  // a cut limb: falls through the ground
  Steps(50);
  EXPECT_LT(limb->position().y, -1.0f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f, 1 << 8));  // the ground is not on 8
  EXPECT_EQ(hit.rigidbody, limb);
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicBodies) {
  StaticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Rigidbody* pusher = DynamicBox("Pusher", {-2, 0.5f, 0}, {1, 1, 2});
  pusher->SetIsKinematic(true);
  Rigidbody* crate = DynamicBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
  Steps(10);
  for (int i = 0; i < 100; ++i) {
    pusher->MovePosition(pusher->position() + Vector3{0.04f, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->position().x, 2.0f, 1e-3f);
  EXPECT_GT(crate->position().x, 2.8f);  // kept in front of the pusher
}

struct CountingSink : PhysicsDebugDraw {
  int lines = 0, contacts = 0;
  void DrawLine(Vector3, Vector3, Color) override { ++lines; }
  void DrawContact(Vector3 p, Vector3 n, Color c) override {
    ++contacts;
    PhysicsDebugDraw::DrawContact(p, n, c);
  }
};

TEST_F(PhysicsTest, DebugDrawingHookReceivesCollidersContactsAndWheelRays) {
  StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
  DynamicBox("Box", {0, 0.5f, 0}, {1, 1, 1});
  GameObject* car = Make("Car", {3, 1, 0});
  AddBox(car, {1, 0.2f, 1});
  AddBody(car, 10);
  GameObject* wheel = Make("Wheel", {3, 0.8f, 0}, car->transform());
  wheel->AddComponent<WheelCollider>()->radius = 0.3f;
  Steps(20);
  CountingSink none, shapes, contacts, wheels;
  physics().DrawDebug(none, 0);
  physics().DrawDebug(shapes, PhysicsDebugDraw::Colliders);
  physics().DrawDebug(contacts, PhysicsDebugDraw::Contacts);
  physics().DrawDebug(wheels, PhysicsDebugDraw::WheelRays);
  EXPECT_EQ(none.lines, 0);
  EXPECT_GE(shapes.lines, 36);  // at least three boxes of 12 edges
  EXPECT_GT(contacts.contacts, 0);
  EXPECT_EQ(wheels.lines, 2);  // the ray and its hit's normal
}

}  // namespace
}  // namespace engine::testing
