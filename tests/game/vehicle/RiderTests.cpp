/*
 * Exercises how the rider is tied to the bicycle and how losing that tie reaches the level: pinned
 * bodies, the hit flash, hazards touching the rider, throws, crashes and falls. Most cases run on
 * RideTest, whose set-up loads the Ride scene, adds the managers and runs two frames, so the
 * vehicle, controller and rider are live before the test body starts. Contacts are mostly
 * delivered by calling the handlers directly, and `doOnce` on the level manager is read as the
 * sign that a crash has been reported. The last test needs no stage and builds a bare engine.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/services/Haptics.h"
#include "game/obstacles/CollisionSignaller.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/Rotater.h"
#include "game/toolkit/KavriMaterialOverrider.h"
#include "game/vehicle/RideFixture.h"

namespace game {
namespace {

using engine::GameObject;
using testing::RideTest;

TEST_F(RideTest, PinnedBodiesRideWithTheVehicle) {
  PressStart();
  Seconds(2.0f);
  for (engine::Transform* child : vehicle->PinnerContainer->transform()->children()) {
    auto* pinner = child->gameObject()->GetComponent<DynamicPinner>();
    SCOPED_TRACE(child->gameObject()->name);
    // The bound is not zero because the bodies are simulated and chase pin points that move with
    // the vehicle.
    EXPECT_LT((pinner->body->position() - child->position()).magnitude(), 0.15f);
  }
}

TEST_F(RideTest, PinnerReplacesTheSpinAndStopsOnceReleased) {
  auto* pinner = vehicle->PinnerContainer->transform()->GetChild(0)->gameObject()->GetComponent<DynamicPinner>();
  engine::Rigidbody* body = pinner->body.Get();
  // The spin is multiplied by minus this value, so 1 turns 2 into -2, while 0 would give no spin
  // at all.
  pinner->angularDamping = 1.0f;
  body->SetAngularVelocity({0, 0, 2});
  // Stepped by hand, so no physics step can change the spin between the write and the check.
  pinner->FixedUpdate();
  EXPECT_NEAR(body->angularVelocity().z, -2.0f, 1e-4f) << "same size, reversed";
  pinner->Release();
  // Set again because the step above left -2; a released pinner must leave this 2 alone.
  body->SetAngularVelocity({0, 0, 2});
  pinner->FixedUpdate();
  EXPECT_NEAR(body->angularVelocity().z, 2.0f, 1e-4f);
}

TEST_F(RideTest, PulseFlashesTheRiderOnce) {
  // With a 0.3 s flash, 0.35 s falls in the rest after it and 0.45 s falls beyond that rest.
  rider->duration = 0.3f;
  auto* flash = rider->skinnedMesh->GetComponent<KavriMaterialOverrider>();
  ASSERT_NE(flash, nullptr);
  levelManager->StartCoroutine(rider->Pulse());
  // No frame has run yet, so the coroutine must do its first part inside StartCoroutine.
  EXPECT_TRUE(rider->isAlreadyHit);
  EXPECT_EQ(flash->GetPulse(), 1.0f);
  Seconds(0.35f);
  EXPECT_EQ(flash->GetPulse(), 0.0f);
  EXPECT_TRUE(rider->isAlreadyHit) << "a short rest before the next pulse";
  Seconds(0.1f);
  EXPECT_FALSE(rider->isAlreadyHit);
}

TEST_F(RideTest, TouchingHazardsDropsTheCameraTarget) {
  struct Case {
    const char* what;
    int marker;  // 0 none, 1 obstacle, 2 signaller, 3 rotater on a child
    bool drops;
  };
  const Case cases[] = {{"plain", 0, false}, {"obstacle", 1, true}, {"cutter", 2, true}, {"spinner below", 3, true}};
  engine::Transform* cam = rider->camTarget.Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have left the target without a parent, so each round attaches it again,
    // keeping its world position.
    cam->SetParent(rider->transform(), true);
    GameObject* o = GameObject::Create("Hazard");
    o->transform()->SetPosition({0, -50, 0});
    auto* box = o->AddComponent<engine::BoxCollider>();
    if (c.marker == 1) o->AddComponent<ObstacleController>();
    if (c.marker == 2) o->AddComponent<CollisionSignaller>();
    // The marker sits below the touched object, so this case passes only if the rider also looks
    // at descendants.
    if (c.marker == 3) GameObject::Create("Blade", o->transform())->AddComponent<Rotater>();
    const engine::Vector3 at = cam->position();
    rider->OnTriggerEnter(box);
    EXPECT_EQ(cam->parent() == nullptr, c.drops);
    // Dropping the target must cut the parent link without a jump in world space, or the camera
    // would jerk.
    EXPECT_LT((cam->position() - at).magnitude(), 1e-5f);
  }
}

TEST_F(RideTest, ThrownRiderReachingTheFinishWinsAndTheLateCrashReportDoesNothing) {
  // The finish box is 2 wide, so at x = 5 it spans x from 4 to 6.
  finish->transform()->SetPosition({5, 1.5f, 0});
  // Past the unlock stages: this fixture has no unlock screen to show.
  engine::Prefs::SetInt(GameManager::cumulativeStagePlayedKey, 13);
  PressStart();
  Seconds(1.0f);
  // The vehicle must still be short of the finish here, otherwise riding into it could win without
  // a throw.
  ASSERT_LT(vehicle->transform()->position().x, 3.0f);
  PressJump();
  Seconds(1.0f);
  EXPECT_TRUE(finish->isLevelSuccessful) << "a limb of the thrown rider reached the finish";
  Seconds(2.0f);  // the finish check reports its crash meanwhile
  EXPECT_FALSE(gameManager->isLevelActive);
  EXPECT_TRUE(gameManager->isLevelSuccessful);
}

TEST_F(RideTest, CrashAfterAJumpWaitsForASecondFinishCheck) {
  PressStart();
  Seconds(1.0f);
  PressJump();
  Seconds(2.0f);
  GameObject* rock = GameObject::Create("Rock");
  rock->AddComponent<ObstacleController>();
  engine::Collision hit;
  hit.gameObject = rock;
  controller->OnCollisionEnter(hit);  // thrown: the crash goes to a new finish check, not straight to the level
  EXPECT_FALSE(levelManager->doOnce);
  // 2.0 s plus 0.6 s is 2.6 s after the Jump, just past the first check.
  Seconds(0.6f);
  EXPECT_TRUE(levelManager->doOnce) << "the first check, 2.5 s after the Jump";
  // The crash's own check reports 2.5 s after the crash (4.5 s after the Jump), and not before.
  const int pulses = engine::Haptics::PulseCount();
  // `doOnce` is already true and cannot show a second report, so the haptic pulse count stands in
  // for it.
  Seconds(1.6f);
  EXPECT_EQ(engine::Haptics::PulseCount(), pulses) << "4.2 s after the Jump: the second check is still waiting";
  Seconds(0.5f);
  EXPECT_GT(engine::Haptics::PulseCount(), pulses) << "the second check, 2.5 s after the crash";
}

TEST_F(RideTest, AVehicleThatFallsOutOfTheWorldCrashesOnce) {
  PressStart();
  // Long enough to be past the half-second start wait, so the vehicle is already being driven.
  Seconds(0.6f);
  EXPECT_FALSE(levelManager->doOnce);
  // Off the edge of everything: far below any stage, still falling.
  controller->rb->SetPosition({0, VehicleController::kFallLimitY - 50, 0});
  controller->rb->SetVelocity({0, -30, 0});
  Seconds(0.1f);
  EXPECT_TRUE(levelManager->doOnce) << "not thrown: the fall is a crash, reported at once";
  EXPECT_EQ(HeldBodies(), 0);
}

TEST(TransformPinnerFollow, CopiesPositionNotRotation) {
  engine::Engine engine;
  GameObject* target = GameObject::Create("Target");
  GameObject* follower = GameObject::Create("Follower");
  auto* pin = follower->AddComponent<TransformPinner>();
  pin->pinTarget = target->transform();
  // The target is turned by 90 degrees so that a copied rotation would show up in the identity
  // check below.
  target->transform()->SetPositionAndRotation({3, 4, 5}, engine::Quaternion::Euler({0, 90, 0}));
  engine.RunFrames(1, 1.0f / 60.0f);
  EXPECT_EQ(follower->transform()->position(), engine::Vector3(3, 4, 5));
  EXPECT_EQ(follower->transform()->rotation(), engine::Quaternion::identity());
}

}  // namespace
}  // namespace game
