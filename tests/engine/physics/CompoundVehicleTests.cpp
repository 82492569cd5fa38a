// The drawn-path compound, the wheeled cart on it, and the ragdoll.
#include <cmath>

#include "engine/StandardEngine.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/StateDump.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/PhysicsScenes.h"

namespace engine::testing {
namespace {

bool UnderPath(const WheelCollider* w, const PathScene& path) {
  WheelHit hit;
  return w->GetGroundHit(hit) && hit.collider && hit.collider->attachedRigidbody() == path.body;
}

class PathTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PathTest, PathCompoundRestsOnTwoPlatformsWithoutTurningAboutXOrY) {
  PathScene path = LoadPathScene(1.5f, GetParam());
  Steps(1);
  EXPECT_EQ(path.nodes.front()->attachedRigidbody(), path.body);
  EXPECT_EQ(path.segments.back()->attachedRigidbody(), path.body);
  // Re-parenting kept every piece where it was drawn.
  EXPECT_NEAR(path.nodes[3]->transform()->position().x, -4.75f + 1.5f, 1e-4f);
  EXPECT_NEAR(path.nodes[3]->transform()->position().y, 1.5f, 0.01f);
  float maxXYSpin = 0.0f;
  for (int i = 0; i < 200; ++i) {
    Steps(1);
    Vector3 w = path.body->angularVelocity();
    maxXYSpin = std::max({maxXYSpin, std::fabs(w.x), std::fabs(w.y)});
  }
  EXPECT_EQ(maxXYSpin, 0.0f);
  // Resting on the platforms: the capsules' bottoms (radius 0.15) at the platforms' top, y = 0.
  EXPECT_NEAR(path.nodes.front()->transform()->position().y, 0.15f, 0.03f);
  EXPECT_NEAR(path.nodes.back()->transform()->position().y, 0.15f, 0.03f);
  EXPECT_LT(path.body->velocity().magnitude(), 0.05f);
  Vector3 e = path.body->rotation().eulerAngles();
  auto wrapped = [](float deg) { return std::fabs(std::remainder(deg, 360.0f)); };
  EXPECT_LT(wrapped(e.x), 0.01f);
  EXPECT_LT(wrapped(e.y), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(BodyBeforeOrAfterReparenting, PathTest, ::testing::Values(false, true));

TEST_F(PhysicsTest, CompoundMassPropertiesFollowTheChildren) {
  PathScene path = LoadPathScene();
  Steps(1);
  // Symmetric chain along x: centre of mass at the middle, rolling about x is easiest.
  EXPECT_NEAR(path.body->worldCenterOfMass().x, 0.0f, 1e-3f);
  EXPECT_NEAR(path.body->mass(), 500.0f, 1e-3f);
  // A collider taken out of the compound moves the centre of mass to the rest.
  path.nodes.back()->SetEnabled(false);
  path.segments.back()->SetEnabled(false);
  Steps(1);
  EXPECT_LT(path.body->worldCenterOfMass().x, -0.1f);
}

TEST_F(PhysicsTest, CartDrivesOverThePathAndUpTheRampGroundedOnThePath) {
  PathScene path = LoadPathScene();
  Steps(100);  // the path settles
  Cart cart = LoadCart({-4.2f, 0.8f, 0}, 0.0f);
  Steps(40);  // the cart settles on the path
  EXPECT_TRUE(cart.front->isGrounded());
  EXPECT_TRUE(cart.back->isGrounded());
  EXPECT_TRUE(UnderPath(cart.front, path));
  cart.front->motorTorque = cart.back->motorTorque = 6.0f;
  int groundedOnPath = 0, framesOverPath = 0;
  float maxX = -10.0f, maxY = -10.0f;
  for (int i = 0; i < 500; ++i) {
    Steps(1);
    Vector3 p = cart.body->position();
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
    if (getenv("PF_DEBUG") && i % 25 == 0)
      printf("t=%d x=%.2f y=%.2f vx=%.2f g=%d%d ext=%.3f\n", i, p.x, p.y, cart.body->velocity().x,
             cart.front->isGrounded(), cart.back->isGrounded(), cart.front->extension());
    if (p.x > -3.5f && p.x < 3.5f) {
      ++framesOverPath;
      if (cart.front->isGrounded() && cart.back->isGrounded() && UnderPath(cart.back, path)) ++groundedOnPath;
    }
  }
  EXPECT_GT(framesOverPath, 10);
  EXPECT_GE(groundedOnPath, framesOverPath * 9 / 10);
  EXPECT_GT(maxX, 7.5f) << "the cart should have driven onto the ramp";
  EXPECT_GT(maxY, 1.2f) << "and climbed it";
  // The path was pushed by the cart but stays on its platforms.
  EXPECT_NEAR(path.nodes.front()->transform()->position().y, 0.15f, 0.1f);
}

TEST_F(PhysicsTest, WheelsInTheAirAreNotGroundedAndReachFullTravel) {
  StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50});
  Cart cart = LoadCart({0, 5, 0}, 5.0f);
  Steps(5);
  EXPECT_FALSE(cart.front->isGrounded());
  EXPECT_FALSE(cart.back->isGrounded());
  EXPECT_FLOAT_EQ(cart.front->extension(), cart.front->suspensionDistance);
  EXPECT_GT(cart.front->rpm(), 0.0f);  // spun up by the motor
  Vector3 p;
  Quaternion q;
  cart.front->GetWorldPose(p, q);
  Vector3 mount = cart.front->transform()->position();
  EXPECT_NEAR(p.y, mount.y - cart.front->suspensionDistance, 1e-4f);
  Steps(100);
  EXPECT_TRUE(cart.front->isGrounded());
  cart.front->GetWorldPose(p, q);
  EXPECT_NEAR(p.y, cart.front->radius, 0.02f);  // the visual wheel touches the ground
}

TEST_F(PhysicsTest, WheelIgnoresItsOwnAssemblyAndTriggers) {
  StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50});
  Cart cart = LoadCart({0, 0.6f, 0});
  // A rider body and a trigger right under the wheels, both inside the cart's assembly / a trigger.
  GameObject* rider = Make("Rider", {0, 0.3f, 0}, cart.body->transform());
  AddBox(rider, {2, 0.05f, 2});
  AddBody(rider, 1)->SetIsKinematic(true);
  GameObject* trigger = StaticBox("Trigger", {0, 0.25f, 0}, {3, 0.05f, 3});
  trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Steps(60);
  WheelHit hit;
  ASSERT_TRUE(cart.front->GetGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
}

TEST_F(PhysicsTest, WheelCarriesItsLoadAndPushesDynamicGroundBack) {
  StaticBox("Floor", {0, -0.5f, 0}, {50, 1, 50});
  Rigidbody* slab = DynamicBox("Slab", {0, 0.1f, 0}, {6, 0.2f, 3}, 500);
  slab->SetConstraints(48);
  Steps(50);
  Cart cart = LoadCart({0, 0.8f, 0});
  Steps(60);
  WheelHit hit;
  ASSERT_TRUE(cart.front->GetGroundHit(hit));
  EXPECT_EQ(hit.collider->attachedRigidbody(), slab);
  EXPECT_NEAR(hit.force, 20 * 9.81f / 2, 10.0f);  // each wheel carries half the cart

  // Without gravity and floor, the compressed suspension pushes cart and slab apart: what the
  // cart gains upwards the slab loses, momentum m·v summing to zero.
  Physics::gravity() = {0, 0, 0};
  GameObject::Destroy(GameObject::Find("Floor"));
  Steps(1);
  slab->SetVelocity({0, 0, 0});
  cart.body->SetVelocity({0, 0, 0});
  cart.body->SetPosition(cart.body->position() - Vector3{0, 0.05f, 0});
  Steps(3);
  const float pCart = 20 * cart.body->velocity().y, pSlab = 500 * slab->velocity().y;
  EXPECT_GT(pCart, 1.0f);
  EXPECT_LT(pSlab, -1.0f);
  EXPECT_NEAR(pCart + pSlab, 0.0f, 0.05f * pCart);
}

TEST_F(PhysicsTest, FastCartDoesNotTunnelThroughAThinChain) {
  PathScene path = LoadPathScene(0.5f);
  path.body->SetIsKinematic(true);  // held in place, as thin as it is drawn
  struct Case {
    Vector3 velocity;
  } cases[] = {{{0, -40, 0}}, {{25, -25, 0}}, {{-30, -15, 0}}};
  for (const Case& c : cases) {
    Cart cart = LoadCart({0, 4, 0});
    Steps(1);
    cart.body->SetVelocity(c.velocity);
    float minY = 10.0f;
    for (int i = 0; i < 40; ++i) {
      Steps(1);
      if (std::fabs(cart.body->position().x) < 4.5f) minY = std::min(minY, cart.body->position().y);
    }
    EXPECT_GT(minY, 0.4f) << "launched at (" << c.velocity.x << ", " << c.velocity.y << ")";
    GameObject::Destroy(cart.body->gameObject());
    Steps(1);
  }
  // A small continuous box at 60 m/s is swept as well.
  Rigidbody* pellet = DynamicBox("Pellet", {0, 5, 0}, {0.2f, 0.2f, 0.2f});
  pellet->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  Steps(1);
  pellet->SetVelocity({0, -60, 0});
  Steps(30);
  EXPECT_GT(pellet->position().y, 0.5f);
}

TEST_F(PhysicsTest, RagdollFallsStaysInOnePieceAndComesToRest) {
  Ragdoll r = LoadRagdoll();
  ASSERT_EQ(r.bodies.size(), 11u);
  Steps(1);
  // Each joint's pivot seen from both bodies, as stored at the start.
  struct Pivot {
    Joint* j;
    Vector3 inOwn, inOther;
  };
  std::vector<Pivot> pivots;
  for (Joint* j : r.joints) {
    Vector3 w = j->transform()->TransformPoint(j->anchor);
    pivots.push_back({j, j->anchor, j->connectedBody->transform()->InverseTransformPoint(w)});
  }
  float worstGap = 0.0f;
  for (int i = 0; i < 400; ++i) {
    Steps(1);
    for (const Pivot& p : pivots) {
      Vector3 a = p.j->transform()->TransformPoint(p.inOwn);
      Vector3 b = p.j->connectedBody->transform()->TransformPoint(p.inOther);
      worstGap = std::max(worstGap, (a - b).magnitude());
    }
  }
  EXPECT_LT(worstGap, 0.08f);
  for (Rigidbody* rb : r.bodies) {
    EXPECT_GT(rb->position().y, 0.0f) << rb->gameObject()->name;
    EXPECT_LT(rb->position().y, 1.0f) << rb->gameObject()->name;
    EXPECT_LT(rb->velocity().magnitude(), 0.1f) << rb->gameObject()->name;
  }
  for (Joint* j : r.joints)
    if (auto* h = dynamic_cast<HingeJoint*>(j)) {
      EXPECT_GE(h->angle(), -125.0f);
      EXPECT_LE(h->angle(), 5.0f);
    }
}

uint64_t RunPathAndCart() {
  auto host = std::make_unique<StandardEngine>(StandardEngine::kPhysics);
  Engine* engine = &host->engine();
  Debug::SetEchoToStdout(false);
  LoadPathScene();
  engine->RunFrames(50, kStep);
  LoadCart({-4.2f, 0.8f, 0}, 6.0f);
  engine->RunFrames(450, kStep);  // 10 s in all
  uint64_t h = PoseHash();
  host.reset();
  return h;
}

TEST(PhysicsDeterminism, PathAndCartTwiceGiveTheSamePoseHash) {
  uint64_t a = RunPathAndCart();
  uint64_t b = RunPathAndCart();
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(PhysicsTest, StiffDefaultSuspensionStaysStableOnALightCart) {
  StaticBox("Ground", {0, -0.5f, 0}, {50, 1, 50});
  Cart cart = LoadCart({0, 0.7f, 0});
  for (WheelCollider* w : {cart.front, cart.back}) w->suspensionSpring = JointSpring{};  // 35000 N/m, 4500 N·s/m
  float maxSpeed = 0.0f;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    if (i > 100) maxSpeed = std::max(maxSpeed, cart.body->velocity().magnitude());
  }
  EXPECT_LT(maxSpeed, 0.05f);
  EXPECT_TRUE(cart.front->isGrounded());
  EXPECT_GT(cart.body->position().y, 0.2f);
}

TEST_F(PhysicsTest, BrakeStopsARollingCartAndFrictionIsTunable) {
  StaticBox("Ground", {0, -0.5f, 0}, {200, 1, 20});
  struct Case {
    float brakeTorque, forwardStiffness;
    bool stops;
  } cases[] = {{0.0f, 1.0f, false}, {40.0f, 1.0f, true}, {40.0f, 0.0f, false}};  // no grip: the brake cannot bite
  for (const Case& c : cases) {
    Cart cart = LoadCart({0, 0.6f, 0});
    Steps(40);
    cart.body->SetVelocity({5, 0, 0});
    for (WheelCollider* w : {cart.front, cart.back}) {
      w->brakeTorque = c.brakeTorque;
      w->forwardFriction.stiffness = c.forwardStiffness;
    }
    Steps(100);  // 2 s
    const float v = std::fabs(cart.body->velocity().x);
    if (c.stops) {
      EXPECT_LT(v, 0.05f) << c.brakeTorque << " " << c.forwardStiffness;
    } else {
      EXPECT_GT(v, 3.0f) << c.brakeTorque << " " << c.forwardStiffness;
    }
    GameObject::Destroy(cart.body->gameObject());
    Steps(1);
  }
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A limb hanging from a held body, pulled sideways: the cone-twist swing limit stops it at its
// angle, and the limb overlapping its parent at the pivot is not pushed off it.
TEST_F(PhysicsTest, CharacterJointSwingStopsAtItsLimit) {
  Physics::gravity() = {10, 0, 0};
  struct Case {
    float limit, lo, hi;  // degrees from hanging straight down
  } cases[] = {{20, 15, 25}, {60, 54, 66}};
  float x = 0.0f;
  for (const Case& c : cases) {
    Rigidbody* holder = DynamicBox("Holder", {x, 5, 0}, {1, 1, 1});
    holder->SetIsKinematic(true);
    Rigidbody* limb = DynamicBox("Limb", {x, 4.2f, 0}, {0.3f, 1, 0.3f});  // overlaps the holder by 0.2
    auto* j = limb->gameObject()->AddComponent<CharacterJoint>();
    j->connectedBody = holder;
    j->anchor = {0, 0.3f, 0};
    j->axis = {0, 1, 0};
    j->swingAxis = {0, 0, 1};
    j->swing1Limit.limit = j->swing2Limit.limit = c.limit;
    Steps(200);
    const float angle = Vector3::Angle(limb->transform()->up(), Vector3::up());
    EXPECT_GT(angle, c.lo) << c.limit;
    EXPECT_LT(angle, c.hi) << c.limit;
    EXPECT_LT(limb->velocity().magnitude(), 0.05f) << c.limit;
    x += 10.0f;
  }
}

// The same limb turned about its own axis by a steady torque stops at the high twist limit one
// way and at the low one the other way (the range need not be symmetric).
TEST_F(PhysicsTest, CharacterJointTwistStopsAtItsLimits) {
  Physics::gravity() = {0, 0, 0};
  struct Case {
    float torque, lo, hi;                     // twist in degrees about the limb's axis (world up), right-handed
  } cases[] = {{2, 45, 55}, {-2, -25, -15}};  // limits -20 .. 50
  float x = 0.0f;  // away from the origin too: a kinematic holder placed there must not kick the joint
  for (const Case& c : cases) {
    Rigidbody* holder = DynamicBox("Holder", {x, 5, 0}, {1, 1, 1});
    holder->SetIsKinematic(true);
    Rigidbody* limb = DynamicBox("Limb", {x, 4.2f, 0}, {0.3f, 1, 0.3f});
    auto* j = limb->gameObject()->AddComponent<CharacterJoint>();
    j->connectedBody = holder;
    j->anchor = {0, 0.3f, 0};
    j->axis = {0, 1, 0};
    j->swingAxis = {0, 0, 1};
    j->lowTwistLimit.limit = -20;
    j->highTwistLimit.limit = 50;
    for (int i = 0; i < 150; ++i) {
      limb->AddTorque({0, c.torque, 0});
      Steps(1);
      if (i == 0) {
        EXPECT_NEAR(limb->position().y, 4.2f, 0.01f) << "the joint kicked the limb when it was built";
      }
    }
    const Vector3 f = limb->transform()->forward();
    const float twist = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    EXPECT_GT(twist, c.lo) << c.torque;
    EXPECT_LT(twist, c.hi) << c.torque;
    EXPECT_LT(Vector3::Angle(limb->transform()->up(), Vector3::up()), 2.0f) << c.torque;  // no swing
    EXPECT_LT(limb->angularVelocity().magnitude(), 0.05f) << c.torque;
    x += 10.0f;
  }
}

}  // namespace
}  // namespace engine::testing
