// Force modes, drag and explosion force against their formulas.
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

constexpr float kMass = 2.0f;

class ForceTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Physics::gravity() = {0, 0, 0};
    GameObject* go = Make("Ball", {0, 0, 0});
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    rb = AddBody(go, kMass);
    rb->SetAngularDrag(0);
    rb->SetMaxAngularVelocity(1000);
    Steps(1);
  }
  Rigidbody* rb = nullptr;
};

TEST_F(ForceTest, ForceModesChangeVelocityAsTheirFormulasSay) {
  struct Case {
    ForceMode mode;
    float dv;  // expected Δv for a push of 10 over one 0.02 s step
  } cases[] = {
      {ForceMode::Force, 10 / kMass * kStep},
      {ForceMode::Acceleration, 10 * kStep},
      {ForceMode::Impulse, 10 / kMass},
      {ForceMode::VelocityChange, 10},
  };
  const float inertia = 0.4f * kMass * 0.25f;  // solid ball, r = 0.5
  for (const Case& c : cases) {
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
    Steps(1);
    rb->AddForce({10, 0, 0}, c.mode);
    rb->AddTorque({0, 0, 10 * inertia}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.dv, 1e-4f * std::max(1.0f, c.dv)) << static_cast<int>(c.mode);
    // Torques likewise with the inertia tensor in place of the mass (T = I·α).
    float dw = c.mode == ForceMode::Acceleration || c.mode == ForceMode::VelocityChange ? c.dv * inertia : c.dv * kMass;
    EXPECT_NEAR(rb->angularVelocity().z, dw, 1e-3f * std::max(1.0f, dw)) << static_cast<int>(c.mode);
  }
}

TEST_F(ForceTest, ForceAtAPositionAlsoTurnsTheBody) {
  rb->AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(rb->velocity().z, 1 / kMass, 1e-4f);
  // ω = I⁻¹ (r × J) = (0, −1, 0) / 0.2
  EXPECT_NEAR(rb->angularVelocity().y, -1.0f / (0.4f * kMass * 0.25f), 1e-3f);
}

TEST_F(ForceTest, DragScalesVelocityByOneMinusDragTimesDtEachStep) {
  struct Case {
    float drag;
    int steps;
  } cases[] = {{0.0f, 10}, {1.0f, 1}, {1.0f, 25}, {5.0f, 10}, {60.0f, 1}};
  for (const Case& c : cases) {
    rb->SetDrag(c.drag);
    rb->SetAngularDrag(c.drag);
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 2, 0});
    Steps(c.steps);
    const float factor = std::pow(std::max(0.0f, 1.0f - c.drag * kStep), static_cast<float>(c.steps));
    EXPECT_NEAR(rb->velocity().x, 10 * factor, 1e-3f) << c.drag << " x" << c.steps;
    EXPECT_NEAR(rb->angularVelocity().y, 2 * factor, 1e-3f) << c.drag << " x" << c.steps;
  }
  // With gravity: v = (v + g·dt)·(1 − drag·dt).
  Physics::gravity() = {0, -10, 0};
  rb->SetDrag(2.0f);
  rb->SetVelocity({0, 0, 0});
  Steps(1);
  EXPECT_NEAR(rb->velocity().y, -10 * kStep * (1 - 2 * kStep), 1e-5f);
}

TEST_F(ForceTest, ExplosionForceFallsOffWithTheDistanceToTheClosestPoint) {
  struct Case {
    Vector3 centre;
    float radius, upwards;
    Vector3 dv;  // expected, impulse mode with strength 10
  } cases[] = {
      {{-3, 0, 0}, 5, 0, {10 * (1 - 2.5f / 5) / kMass, 0, 0}},  // closest point 2.5 away
      {{0, -2, 0}, 10, 0, {0, 10 * (1 - 1.5f / 10) / kMass, 0}},
      {{-6, 0, 0}, 5, 0, {0, 0, 0}},                                                // out of reach
      {{-100, 0, 0}, 0, 0, {10 / kMass, 0, 0}},                                     // radius 0: everywhere, full force
      {{-3, 0, 0}, 0, 3, {10 / kMass * 0.70710678f, 10 / kMass * 0.70710678f, 0}},  // centre lowered by 3
  };
  for (const Case& c : cases) {
    rb->SetVelocity({0, 0, 0});
    rb->SetPosition({0, 0, 0});
    Steps(1);
    rb->AddExplosionForce(10, c.centre, c.radius, c.upwards, ForceMode::Impulse);
    Steps(1);
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.dv.x, 1e-3f) << c.centre.x << "," << c.centre.y;
    EXPECT_NEAR(v.y, c.dv.y, 1e-3f) << c.centre.x << "," << c.centre.y;
  }
}

TEST_F(ForceTest, FrozenAxesStayFrozenUnderForcesAndVelocityWrites) {
  rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                     RigidbodyConstraints::FreezeRotationY);
  Steps(1);
  rb->AddForce({5, 5, 5}, ForceMode::VelocityChange);
  rb->AddTorque({3, 3, 3}, ForceMode::VelocityChange);
  rb->SetVelocity(rb->velocity() + Vector3{0, 7, 0});
  Steps(10);
  EXPECT_NEAR(rb->velocity().x, 5, 1e-4f);
  EXPECT_EQ(rb->velocity().y, 0.0f);
  EXPECT_EQ(rb->angularVelocity().x, 0.0f);
  EXPECT_EQ(rb->angularVelocity().y, 0.0f);
  EXPECT_NEAR(rb->angularVelocity().z, 3, 1e-3f);
  EXPECT_EQ(rb->position().y, 0.0f);
}

TEST_F(ForceTest, CentreOfMassIsSettableInLocalSpace) {
  GameObject* go = Make("Plank", {0, 0, 10});
  AddBox(go, {2, 0.2f, 0.2f});
  Rigidbody* plank = AddBody(go, 1);
  Steps(1);
  EXPECT_NEAR(plank->worldCenterOfMass().x, 0.0f, 1e-5f);
  plank->SetCenterOfMass({0.8f, 0, 0});
  Steps(1);
  EXPECT_NEAR(plank->worldCenterOfMass().x, 0.8f, 1e-5f);
  EXPECT_NEAR(plank->position().x, 0.0f, 1e-5f);  // the object did not move
  // A push through the centre of mass does not turn it; the same push at the object's origin does.
  plank->AddForceAtPosition({0, 1, 0}, plank->worldCenterOfMass(), ForceMode::Impulse);
  Steps(1);
  EXPECT_NEAR(plank->angularVelocity().magnitude(), 0.0f, 1e-5f);
  plank->AddForceAtPosition({0, 1, 0}, plank->position(), ForceMode::Impulse);
  Steps(1);
  EXPECT_GT(std::fabs(plank->angularVelocity().z), 0.1f);
  plank->ResetCenterOfMass();
  Steps(1);
  EXPECT_NEAR(plank->centerOfMass().x, 0.0f, 1e-5f);
}

}  // namespace
// Frames of 0.03 s run physics in fixed steps of 0.02 s, each step handed exactly 0.02 s: after
// five frames (0.15 s) seven steps have run and a body in free fall has 7 × 0.02 s of gravity.
class FixedStepTest : public PhysicsTest {};

TEST_F(FixedStepTest, PhysicsIsHandedTheFixedStepNotTheFrameTime) {
  Physics::gravity() = {0, -10, 0};
  GameObject* go = Make("Ball", {0, 100, 0});
  go->AddComponent<SphereCollider>()->SetRadius(0.5f);
  Rigidbody* body = AddBody(go, 1.0f);
  body->SetDrag(0);
  engine_->RunFrames(5, 0.03f);
  EXPECT_NEAR(body->velocity().y, -10.0f * 7 * kStep, 1e-3f) << "seven steps of 0.02 s, not five of 0.03 s";
}

}  // namespace engine::testing
