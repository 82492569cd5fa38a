#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/Haptics.h"
#include "engine/tween/Tween.h"
#include "game/base/Sounds.h"
#include "game/obstacles/LaserController.h"
#include "game/obstacles/LaserMovement.h"
#include "game/vehicle/LimbController.h"
#include "game/vehicle/RideFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing::RideTest;

constexpr int kRiderMask = 1 << 10;

// A laser on its own object: the object is the cradle, the emitter sits at its origin and the free
// end 10 units ahead.
LaserController* MakeLaser(Vector3 at, Vector3 direction, int mask, engine::Transform* parent = nullptr) {
  GameObject* go = GameObject::Create("Laser", parent);
  go->SetActive(false);
  go->transform()->SetPosition(at);
  go->transform()->SetRotation(
      engine::Quaternion::LookRotation(direction, std::abs(direction.y) > 0.9f ? Vector3::forward() : Vector3::up()));
  go->AddComponent<engine::LineRenderer>();
  GameObject* emitter = GameObject::Create("Emitter", go->transform());
  GameObject* end = GameObject::Create("End", go->transform());
  end->transform()->SetLocalPosition({0, 0, 10});
  auto* laser = go->AddComponent<LaserController>();
  laser->cradle = go->transform();
  laser->point = emitter->transform();
  laser->laserEndPoint = end->transform();
  laser->layermask = mask;
  laser->canAmputate = false;  // the creation step arms it
  go->SetActive(true);
  return laser;
}

class LaserTest : public RideTest {
 protected:
  void SetUp() override {
    RideTest::SetUp();
    engine::Haptics::ResetCount();
  }
  LimbController* Limb(const std::string& path) {
    GameObject* go = Find("Bicycle/VehicleMesh/Rider/" + path);
    return go ? go->GetComponent<LimbController>() : nullptr;
  }
  static Vector3 Centre(LimbController* limb) {
    return limb->transform()->TransformPoint(limb->GetComponent<engine::Collider>()->center());
  }
  // A laser 3 units from the limb's collider, from the first side whose ray meets that limb first.
  LaserController* AimAt(LimbController* limb) {
    engine::Collider* target = limb->GetComponent<engine::Collider>();
    const Vector3 centre = Centre(limb);
    const Vector3 sides[] = {Vector3::right(), Vector3::left(), Vector3::forward(),
                             Vector3::back(),  Vector3::up(),   Vector3::down()};
    for (Vector3 side : sides) {
      engine::RaycastHit hit;
      if (engine::Physics::Raycast(centre + side * 3.0f, side * -1.0f, hit, 10.0f, kRiderMask) &&
          hit.collider == target)
        return MakeLaser(centre + side * 3.0f, side * -1.0f, kRiderMask);
    }
    ADD_FAILURE() << "no clear line to " << limb->gameObject()->name;
    return nullptr;
  }
};

TEST_F(LaserTest, BeamDrawsToTheHitOrTheFreeEndAndTouchesOnlyTheRider) {
  // A wall on the default layer, 4 units ahead of one laser; another laser looks at nothing.
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPosition({0, 30, 4});
  wall->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.2f});
  LaserController* blocked = MakeLaser({0, 30, 0}, Vector3::forward(), 1);
  LaserController* free = MakeLaser({0, 40, 0}, Vector3::forward(), kRiderMask | 1);
  Frames(2);
  auto* line = blocked->GetComponent<engine::LineRenderer>();
  ASSERT_EQ(line->positionCount(), 2);
  EXPECT_NEAR((line->GetPosition(0) - Vector3(0, 30, 0)).magnitude(), 0, 1e-4f);
  EXPECT_NEAR((line->GetPosition(1) - Vector3(0, 30, 3.9f)).magnitude(), 0, 1e-3f) << "drawn to the wall's face";
  EXPECT_TRUE(blocked->canAmputate) << "a hit off the rider does nothing else";
  EXPECT_EQ(engine::Haptics::PulseCount(), 0);
  auto* freeLine = free->GetComponent<engine::LineRenderer>();
  EXPECT_NEAR((freeLine->GetPosition(1) - Vector3(0, 40, 10)).magnitude(), 0, 1e-4f) << "drawn to the free end";
}

TEST_F(LaserTest, AnOpenBeamHumsAndAShutOneIsSilent) {
  RegisterGameSounds();  // loops need their clips: an unknown name counts every call
  engine::Audio::SetMuted(false);
  engine::Audio::StopAll();
  engine::Audio::ResetCounts();
  LaserController* shut = MakeLaser({0, 40, 0}, Vector3::forward(), kRiderMask);
  shut->laserEndPoint->SetLocalPosition({0, 0, 0});  // its free end on the emitter: no beam
  Frames(2);
  EXPECT_EQ(engine::Audio::PlayCount(sounds::kLaserHum), 0);
  MakeLaser({0, 50, 0}, Vector3::forward(), kRiderMask);
  Frames(2);
  EXPECT_EQ(engine::Audio::PlayCount(sounds::kLaserHum), 1) << "one loop, held while the beam is open";
}

TEST_F(LaserTest, CutsALimbFlashesTheRiderAndRearmsAfterADelay) {
  LimbController* arm = Limb("Hips/Chest/UpperArmL/LowerArmL");
  LimbController* leg = Limb("Hips/UpperLegR/LowerLegR");
  ASSERT_NE(arm, nullptr);
  ASSERT_NE(leg, nullptr);
  LaserController* laser = AimAt(arm);
  ASSERT_NE(laser, nullptr);
  Frames(1);
  EXPECT_TRUE(arm->isAlreadyHit);
  EXPECT_EQ(arm->transform()->localScale(), Vector3::zero());
  EXPECT_NE(GameObject::Find("SitLowerArmCopy"), nullptr);
  EXPECT_EQ(engine::Haptics::PulseCount(), 1);
  EXPECT_FALSE(laser->canAmputate);
  EXPECT_TRUE(rider->isAlreadyHit) << "the rider's flash started";

  // A second limb enters the beam 0.05 s later: it is cut only once the laser has re-armed.
  Frames(2);
  LaserController* probe = AimAt(leg);  // only to find a clear line to the leg
  ASSERT_NE(probe, nullptr);
  laser->transform()->SetPositionAndRotation(probe->transform()->position(), probe->transform()->rotation());
  engine::Engine::Get().DestroyImmediate(probe->gameObject());
  Frames(2);  // 0.067 s after the cut
  EXPECT_FALSE(leg->isAlreadyHit) << "still disarmed";
  EXPECT_EQ(engine::Haptics::PulseCount(), 1);
  Frames(3);  // 0.117 s
  EXPECT_TRUE(leg->isAlreadyHit) << "cut once re-armed, still in the beam";
  EXPECT_EQ(engine::Haptics::PulseCount(), 2);
}

TEST_F(LaserTest, RearmsATenthOfASecondAfterACut) {
  LimbController* arm = Limb("Hips/Chest/UpperArmL/LowerArmL");
  LaserController* laser = AimAt(arm);
  ASSERT_NE(laser, nullptr);
  Frames(1);
  ASSERT_TRUE(arm->isAlreadyHit);
  laser->transform()->SetPosition({0, 60, 0});  // the beam now meets nothing
  Frames(4);                                    // 0.067 s
  EXPECT_FALSE(laser->canAmputate);
  Frames(3);  // 0.117 s
  EXPECT_TRUE(laser->canAmputate);
  EXPECT_EQ(engine::Haptics::PulseCount(), 1);
}

TEST_F(LaserTest, ALimbAlreadyHitIsNotCutAgainButStillPulsesAndRearms) {
  LimbController* leg = Limb("Hips/UpperLegR/LowerLegR");
  ASSERT_NE(leg, nullptr);
  leg->isAlreadyHit = true;  // marked, not shrunk: the ray still meets it every frame
  LaserController* laser = AimAt(leg);
  ASSERT_NE(laser, nullptr);
  Frames(1);
  EXPECT_EQ(engine::Haptics::PulseCount(), 1);
  EXPECT_FALSE(laser->canAmputate);
  EXPECT_EQ(GameObject::Find("SitLowerLegCopy"), nullptr) << "no second cut";
  EXPECT_NE(leg->transform()->localScale(), Vector3::zero());
  // Steady beam: one pulse per re-arm period (0.1 s, then the next frame's ray).
  Frames(60);
  EXPECT_GE(engine::Haptics::PulseCount(), 8);
  EXPECT_LE(engine::Haptics::PulseCount(), 10);
}

TEST_F(LaserTest, ACriticalLimbSeparatesTheRiderAndDisarmsTheLaserForGood) {
  LimbController* hips = Limb("Hips");
  LimbController* head = Limb("Hips/Chest/Head");
  ASSERT_NE(hips, nullptr);
  ASSERT_NE(head, nullptr);
  ASSERT_TRUE(hips->isCritical);
  LaserController* laser = AimAt(hips);
  ASSERT_NE(laser, nullptr);
  Frames(1);
  EXPECT_TRUE(hips->isAlreadyHit);
  EXPECT_EQ(HeldBodies(), 0) << "all limbs let go";
  EXPECT_FALSE(laser->canAmputate);
  // A limb crossing the same laser later is never cut (the rider's own limbs all shrank with the
  // hips, so a stand-alone one on the rider layer crosses the beam).
  GameObject* stray = GameObject::Create("StrayLimb");
  stray->layer = 10;
  stray->transform()->SetPosition(laser->transform()->position() + laser->transform()->forward() * 2.0f);
  stray->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
  auto* limb = stray->AddComponent<LimbController>();
  Frames(1);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(laser->transform()->position(), laser->transform()->forward(), hit,
                                       engine::Physics::Infinity, kRiderMask));
  EXPECT_EQ(hit.collider->gameObject(), stray) << "the beam crosses the stray limb";
  Seconds(1.0f);
  EXPECT_FALSE(laser->canAmputate);
  EXPECT_FALSE(limb->isAlreadyHit);
}

TEST_F(LaserTest, ThePrefabAboveTheRiderCutsWhatItsBeamMeets) {
  std::string error;
  GameObject* asset = engine::SceneLoader::LoadPrefabAsset(PATHFALL_CONTENT_DIR, "prefabs/Laser.json", error);
  ASSERT_NE(asset, nullptr) << error;
  LimbController* arm = Limb("Hips/Chest/UpperArmR/LowerArmR");
  const Vector3 target = Centre(arm);
  // The prefab's beam points straight down from its emitter, 0.48 above the prefab's origin.
  GameObject* laser = engine::Instantiate(asset, target + Vector3(0, 2.0f, 0), engine::Quaternion::identity());
  auto* controller = laser->GetComponentInChildren<LaserController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->point.Get(), nullptr);
  EXPECT_NEAR(controller->cradle->forward().y, -1.0f, 1e-4f);
  Frames(1);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(controller->point->position(), controller->cradle->forward(), hit,
                                       engine::Physics::Infinity, kRiderMask));
  auto* line = controller->GetComponent<engine::LineRenderer>();
  EXPECT_NEAR((line->GetPosition(0) - controller->point->position()).magnitude(), 0, 1e-4f);
  EXPECT_LT(line->GetPosition(1).y, controller->point->position().y - 1.0f) << "drawn down to the rider";
  EXPECT_EQ(engine::Haptics::PulseCount(), 1) << "a limb of the rider was met and cut";
  EXPECT_FALSE(controller->canAmputate);
}

// The pattern alone: a mount with the laser below it, no rider.
class LaserPatternTest : public testing::VehicleTest {
 protected:
  unsigned EngineSystems() const override { return VehicleTest::EngineSystems() | engine::StandardEngine::kTweens; }
  LaserMovement* Mount(std::vector<MovementSettings> pattern, MovementSettings start = {}) {
    GameObject* mount = GameObject::Create("Mount");
    mount->SetActive(false);
    auto* m = mount->AddComponent<LaserMovement>();
    m->movementPattern = std::move(pattern);
    m->currentPattern = start;
    laser = MakeLaser({0, 0, 0}, Vector3::forward(), 0, mount->transform());
    mount->SetActive(true);
    return m;
  }
  float EndDistance() const { return laser->laserEndPoint->position().magnitude(); }
  static float ZAngle(const LaserMovement* m) { return m->transform()->localRotation().eulerAngles().z; }

  LaserController* laser = nullptr;
};

TEST_F(LaserPatternTest, OneStepTurnsInItsRotationTimeAndLaterPassesBlink) {
  MovementSettings step;
  step.duration = 2;
  step.rotationSpeed = 1;
  step.rotationVector = {0, 0, 90};
  step.blinkLaser = true;
  step.blinkSpeed = 0.5f;
  LaserMovement* m = Mount({step});
  Frames(1);
  ASSERT_EQ(m->laser(), laser);
  Seconds(0.5f);
  EXPECT_GT(ZAngle(m), 20.0f);
  EXPECT_LT(ZAngle(m), 85.0f);
  Seconds(0.6f);
  EXPECT_NEAR(ZAngle(m), 90.0f, 0.5f) << "turned in rotationSpeed seconds";
  EXPECT_FALSE(m->laserIsOpen) << "the first pass starts from the object's own step, which does not blink";
  EXPECT_NEAR(EndDistance(), 10.0f, 1e-3f);
  Seconds(1.0f);  // 2.1 s: the second pass blinks (the last entry blinks)
  EXPECT_TRUE(m->laserIsOpen);
  EXPECT_NEAR(ZAngle(m), 90.0f, 0.5f) << "no rotation during the blink";
  Seconds(2.0f);  // 4.1 s: the blink has ended, the end point is on its way back
  EXPECT_FALSE(m->laserIsOpen);
  Seconds(0.5f);
  EXPECT_NEAR(EndDistance(), 0.0f, 1e-3f) << "shut onto the emitter after blinkSpeed";
  // The next blink (after 2 s of rotation step) opens it again.
  Seconds(2.0f);
  EXPECT_TRUE(m->laserIsOpen);
  EXPECT_NEAR(EndDistance(), 10.0f, 0.05f);
}

TEST_F(LaserPatternTest, StepsFollowInOrderWithoutWaitingForTheirRotation) {
  MovementSettings a, b;
  a.duration = 0.5f;
  a.rotationSpeed = 2.0f;  // longer than its step: still turning when b begins
  a.rotationVector = {0, 0, 90};
  b.duration = 1.0f;
  b.rotationSpeed = 0.5f;
  b.rotationVector = {0, 0, -45};
  LaserMovement* m = Mount({a, b});
  Frames(1);
  Seconds(0.45f);
  EXPECT_NEAR(m->currentPattern.rotationVector.z, 90, 1e-4f);
  Seconds(0.6f);  // 1.05 s: b's rotation took over and ended
  EXPECT_NEAR(m->currentPattern.rotationVector.z, -45, 1e-4f);
  EXPECT_NEAR(ZAngle(m), 315.0f, 0.5f);
  EXPECT_FALSE(m->laserIsOpen);
  Seconds(0.5f);  // 1.55 s: the second pass is back on a
  EXPECT_NEAR(m->currentPattern.rotationVector.z, 90, 1e-4f);
}

TEST_F(LaserPatternTest, AnEmptyPatternNeverMovesNorBlinks) {
  MovementSettings start;
  start.blinkLaser = true;
  LaserMovement* m = Mount({}, start);
  Seconds(1.0f);
  EXPECT_FALSE(m->laserIsOpen);
  EXPECT_EQ(m->transform()->localRotation(), engine::Quaternion::identity());
  EXPECT_NEAR(EndDistance(), 10.0f, 1e-4f);
}

TEST_F(LaserPatternTest, BadStepsAreRefusedAtLoadWithTheirPath) {
  struct Case {
    const char* what;
    const char* fields;
    const char* mustMention;
  };
  const Case cases[] = {
      {"negative time", R"("movementPattern": [{"duration": 1}, {"duration": -1}])", "movementPattern/1/duration"},
      {"negative blink", R"("currentPattern": {"blinkSpeed": -0.5})", "currentPattern/blinkSpeed"},
      {"wrong shape", R"("movementPattern": [[0, 0, 90]])", "movementPattern/0"},
      {"unknown field", R"("movementPattern": [{"angle": 3}])", "movementPattern/0/angle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::string text =
        std::string(R"({"objects": [{"name": "Mount", "components": [{"type": "LaserMovement", )") + c.fields + "}]}]}";
    EXPECT_FALSE(engine::SceneLoader::LoadSceneFromText(PATHFALL_CONTENT_DIR, "scenes/Bad.json", text,
                                                        scenes().GetActiveScene(), error));
    EXPECT_NE(error.find("scenes/Bad.json: /objects/0/components/0"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
    EXPECT_EQ(GameObject::Find("Mount"), nullptr);
  }
  // A bad step that a stage sets on the prefab is refused at the stage's override, naming the object.
  std::string error;
  EXPECT_FALSE(engine::SceneLoader::LoadSceneFromText(
      PATHFALL_CONTENT_DIR, "scenes/Bad.json",
      R"({"objects": [{"prefab": "prefabs/Laser.json", "name": "Laser", "overrides": [{"path": "",
          "type": "LaserMovement", "movementPattern": [{"duration": 1}, {"duration": -1}]}]}]})",
      scenes().GetActiveScene(), error));
  EXPECT_NE(error.find("scenes/Bad.json: /objects/0/overrides/0"), std::string::npos) << error;
  EXPECT_NE(error.find("object \"Laser\""), std::string::npos) << error;
  EXPECT_NE(error.find("movementPattern/1/duration"), std::string::npos) << error;
  EXPECT_EQ(GameObject::Find("Laser"), nullptr);

  // A non-finite angle can only come from code; the pattern stops there instead of spinning.
  MovementSettings bad;
  bad.duration = 0.1f;
  bad.rotationVector = {0, std::nanf(""), 0};
  std::string why;
  EXPECT_FALSE(bad.Check(why));
  EXPECT_NE(why.find("rotationVector"), std::string::npos);
  LaserMovement* m = Mount({bad});
  Seconds(0.5f);
  EXPECT_EQ(m->transform()->localRotation(), engine::Quaternion::identity());
  EXPECT_GE(LogCount("pattern stopped"), 1);
}

}  // namespace
}  // namespace game
