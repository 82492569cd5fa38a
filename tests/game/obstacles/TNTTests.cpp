/*
 * Checks the explosive crate from fuse to blast: the start event lights a timed fuse, and the
 * blast hides the mesh, plays effect and sound, shakes the camera, then pushes bodies and cuts
 * limbs within range. Crates are mostly built in code with chosen range, force and timer; one test
 * loads the prefab instead, and another feeds bad values through the scene loader. Where a blast
 * is wanted, a crate must live through one frame before Start is raised, since it begins listening
 * in that frame. Counters on the effect, the audio and the camera show how often each thing
 * happened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tween.h"
#include "game/base/CameraCues.h"
#include "game/base/Sounds.h"
#include "game/obstacles/TNTController.h"
#include "game/vehicle/LimbController.h"
#include "game/vehicle/RideFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// A crate at `at`: the sphere on the root, the container and its mesh below, the effect beside.
TNTController* MakeTNT(Vector3 at, float range, float force, float timer) {
  GameObject* go = GameObject::Create("TNT");
  // The object stays inactive until all references and numbers are filled in, so activation does
  // not run on a half-built crate.
  go->SetActive(false);
  go->transform()->SetPosition(at);
  auto* sphere = go->AddComponent<engine::SphereCollider>();
  sphere->SetIsTrigger(true);
  GameObject* container = GameObject::Create("Container", go->transform());
  GameObject* mesh = GameObject::Create("Mesh", container->transform());
  GameObject* fx = GameObject::Create("FX", go->transform());
  auto* tnt = go->AddComponent<TNTController>();
  tnt->rangeSphere = sphere;
  tnt->range = range;
  tnt->explosionForce = force;
  tnt->timer = timer;
  tnt->meshContainer = container;
  tnt->mesh = mesh;
  tnt->ExplosionFX = fx->AddComponent<engine::ParticleSystem>();
  tnt->expoAnimForce = 0.5f;
  go->SetActive(true);
  return tnt;
}

engine::Rigidbody* Ball(const char* name, Vector3 at) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(at);
  go->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
  auto* body = go->AddComponent<engine::Rigidbody>();
  // Without gravity a ball moves only when something pushes it, which is why the far ball's
  // velocity can be compared with zero exactly.
  body->SetUseGravity(false);
  return body;
}

class TNTTest : public testing::VehicleTest {
 protected:
  // The base fixture's flags are kept and tweens are added to them; returning the tween flag alone
  // would drop the systems the base asks for.
  unsigned EngineSystems() const override { return VehicleTest::EngineSystems() | engine::StandardEngine::kTweens; }
  void SetUp() override {
    VehicleTest::SetUp();
    AddManagers();
  }
};

TEST_F(TNTTest, FuseBurnsFromStartThenTheCratePopsHidesAndThrowsBodiesAway) {
  TNTController* tnt = MakeTNT({0, 10, 0}, 3.0f, 500.0f, 0.5f);
  // The blast is centred on (0, 10, 0) with range 3. The near ball is 1.5 away, while the far
  // ball's closest point is 5 - 0.25 = 4.75 away and stays outside.
  engine::Rigidbody* nearBall = Ball("Near", {1.5f, 10, 0});
  engine::Rigidbody* farBall = Ball("Far", {-5, 10, 0});
  // A collider whose body sits on its parent: listed, but not pushed as a body of its own.
  engine::Rigidbody* carrier = Ball("Carrier", {0, 13.5f, 0});
  GameObject* plate = GameObject::Create("Plate", carrier->transform());
  // The plate ends up at height 13.5 - 1.2 = 12.3, which is 2.3 above the centre and in range,
  // while the carrier's own sphere reaches down only to 13.25 and stays out. The plate is
  // therefore the carrier's only way into the query.
  plate->transform()->SetLocalPosition({0, -1.2f, 0});
  plate->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.2f, 0.4f});
  GameObject* wall = GameObject::Create("Wall");  // neither body nor limb
  wall->transform()->SetPosition({0, 8, 0});
  wall->AddComponent<engine::BoxCollider>()->SetSize({4, 0.5f, 4});
  Frames(1);
  EXPECT_FLOAT_EQ(static_cast<engine::SphereCollider*>(tnt->rangeSphere.Get())->radius(), 3.0f)
      << "the sphere follows the range";

  RegisterGameSounds();  // loops need their clips: an unknown name counts every call
  engine::Audio::SetMuted(false);
  // Audio and camera counts are static, so they are reset just before the part that is measured.
  engine::Audio::ResetCounts();
  CameraCues::Reset();
  Seconds(1.0f);
  EXPECT_TRUE(tnt->mesh->activeSelf()) << "nothing happens before Start";
  EXPECT_EQ(engine::Audio::PlayCount(sounds::kFuse), 0);
  levelManager->StartButtonEvent.Raise();
  // The fuse is 0.5 s: 0.45 s is still short of it, and the next 0.1 s brings the total to 0.55 s,
  // just past it.
  Seconds(0.45f);
  EXPECT_TRUE(tnt->mesh->activeSelf());
  EXPECT_EQ(tnt->ExplosionFX->playCount(), 0);
  EXPECT_EQ(engine::Audio::PlayCount(sounds::kFuse), 1) << "the fuse is heard from Start, as one loop";
  EXPECT_EQ(engine::Audio::PlayCount(sounds::kExplosion), 0);
  Seconds(0.1f);
  EXPECT_FALSE(tnt->mesh->activeSelf());
  EXPECT_EQ(tnt->ExplosionFX->playCount(), 1);
  EXPECT_EQ(engine::Audio::PlayCount(sounds::kExplosion), 1);
  EXPECT_EQ(CameraCues::shakeCount(), 1) << "the blast shakes the camera";
  EXPECT_NE(GameObject::Find("TNT"), nullptr) << "the TNT object stays";
  // The controller's collider list can still be read after the blast, so the result of the range
  // query is checked directly, by component address, and not only through its effects on bodies.
  auto listed = [&](const engine::Component* c) {
    return std::find(tnt->colliders.begin(), tnt->colliders.end(), c) != tnt->colliders.end();
  };
  EXPECT_TRUE(listed(tnt->rangeSphere.Get())) << "its own sphere is part of the query";
  EXPECT_TRUE(listed(wall->GetComponent<engine::Collider>()));
  EXPECT_TRUE(listed(plate->GetComponent<engine::Collider>()));
  EXPECT_FALSE(listed(farBall->GetComponent<engine::Collider>()));
  Frames(2);
  EXPECT_GT(nearBall->velocity().x, 0.5f) << "thrown away from the centre";
  EXPECT_EQ(farBall->velocity(), Vector3::zero()) << "out of range";
  EXPECT_LT(carrier->velocity().magnitude(), 0.2f) << "a body on the parent of the collider is not pushed";

  // The pop: the container swells and settles back to its scale within half a second.
  float biggest = 0;
  // The frame on which the swell peaks is not fixed here, so the largest scale over 30 frames is
  // kept. By the end of the same loop the scale must be back at 1.
  for (int i = 0; i < 30; ++i) {
    biggest = std::max(biggest, tnt->meshContainer->transform()->localScale().x);
    Frames(1);
  }
  EXPECT_GT(biggest, 1.5f);
  EXPECT_NEAR(tnt->meshContainer->transform()->localScale().x, 1.0f, 1e-3f);
}

TEST_F(TNTTest, ZeroFuseExplodesAtTheNextResumptionAndEachStartLightsOneMore) {
  TNTController* tnt = MakeTNT({0, 10, 0}, 1.0f, 10.0f, 0.0f);
  Frames(1);
  // Even with a zero timer nothing explodes inside the Raise call itself; the count is still 0
  // right after it and becomes 1 on the next frame.
  levelManager->StartButtonEvent.Raise();
  EXPECT_EQ(tnt->ExplosionFX->playCount(), 0);
  Frames(1);
  EXPECT_EQ(tnt->ExplosionFX->playCount(), 1);
  // The first blast does not disarm the crate: a second Start takes the count from 1 to 2.
  levelManager->StartButtonEvent.Raise();
  Frames(2);
  EXPECT_EQ(tnt->ExplosionFX->playCount(), 2);
}

TEST_F(TNTTest, SetRangeMovesTheSphereAndBadValuesAreRefusedAtLoad) {
  TNTController* tnt = MakeTNT({0, 10, 0}, 2.0f, 10.0f, 1.0f);
  tnt->SetRange(4.5f);
  EXPECT_FLOAT_EQ(static_cast<engine::SphereCollider*>(tnt->rangeSphere.Get())->radius(), 4.5f);
  // The same bad value is treated in two ways: a negative range set from code becomes 0, while one
  // in scene data makes the whole load fail, as the cases below show.
  tnt->SetRange(-1.0f);
  EXPECT_EQ(tnt->range, 0.0f) << "a negative range from code is clamped";

  struct Case {
    const char* fields;
    const char* mustMention;
  };
  const Case cases[] = {{R"("range": -2)", "range is -2"},
                        {R"("timer": -0.5)", "timer is -0.5"},
                        {R"("explosionForce": -1)", "explosionForce"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::string error;
    // Each faulty field is spliced into a minimal scene with one object holding one component, so
    // the error has to point at /objects/0/components/0.
    const std::string text =
        std::string(R"({"objects": [{"name": "Crate", "components": [{"type": "TNTController", )") + c.fields + "}]}]}";
    EXPECT_FALSE(engine::SceneLoader::LoadSceneFromText(PATHFALL_CONTENT_DIR, "scenes/Bad.json", text,
                                                        scenes().GetActiveScene(), error));
    EXPECT_NE(error.find("scenes/Bad.json: /objects/0/components/0"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
    // A refused load must leave nothing behind, not even the object whose component was at fault.
    EXPECT_EQ(GameObject::Find("Crate"), nullptr);
  }
}

TEST_F(TNTTest, ThePrefabBlowsUpOnItsFuse) {
  std::string error;
  GameObject* asset = engine::SceneLoader::LoadPrefabAsset(PATHFALL_CONTENT_DIR, "prefabs/TNT.json", error);
  ASSERT_NE(asset, nullptr) << error;
  GameObject* crate = engine::Instantiate(asset, {0, 20, 0}, engine::Quaternion::identity());
  auto* tnt = crate->GetComponent<TNTController>();
  // These references come from the prefab data, so they are asserted before the test goes through
  // them.
  ASSERT_NE(tnt->mesh.Get(), nullptr);
  ASSERT_NE(tnt->ExplosionFX.Get(), nullptr);
  engine::Rigidbody* ball = Ball("Ball", {1.2f, 20.3f, 0});
  Frames(1);
  levelManager->StartButtonEvent.Raise();
  // The wait is taken from the prefab's own timer plus 0.05 s, so retuning the fuse in the data
  // does not break this test.
  Seconds(tnt->timer + 0.05f);
  EXPECT_FALSE(tnt->mesh->activeSelf());
  EXPECT_TRUE(tnt->ExplosionFX->isPlaying());
  EXPECT_GT(
      tnt->ExplosionFX->transform()->Find("Smoke")->gameObject()->GetComponent<engine::ParticleSystem>()->playCount(),
      0)
      << "the smoke below the blast plays with it";
  EXPECT_GT(ball->velocity().x, 1.0f);
}

class TNTRiderTest : public testing::RideTest {};

TEST_F(TNTRiderTest, ABlastCutsLimbsInRangeAndPushesThemEvenWhenAlreadyHit) {
  GameObject* armGo = Find("Bicycle/VehicleMesh/Rider/Hips/Chest/UpperArmL/LowerArmL");
  GameObject* legGo = Find("Bicycle/VehicleMesh/Rider/Hips/UpperLegR/LowerLegR");
  ASSERT_NE(armGo, nullptr);
  auto* arm = armGo->GetComponent<LimbController>();
  auto* leg = legGo->GetComponent<LimbController>();
  leg->isAlreadyHit = true;  // marked before: not cut again, still pushed
  leg->pinner->Release();    // a held limb is steered back by its pinner every step
  const Vector3 legAt = leg->transform()->position();
  // A small blast right beside the two limbs, too small for the hips.
  const Vector3 centre = (arm->transform()->position() + legAt) * 0.5f + Vector3(0, 0, 0.6f);
  TNTController* tnt = MakeTNT(centre, 1.0f, 400.0f, 0.0f);
  // The range replaces the 1.0 passed above: the distance to the farther limb plus 0.2. For limbs
  // 0.8 apart across z, the centre is 0.4 aside and 0.6 off, about 0.72 from each, giving a range
  // near 0.92.
  tnt->range = std::max((arm->transform()->position() - centre).magnitude(), (legAt - centre).magnitude()) + 0.2f;
  Frames(1);  // the crate's first frame: it listens for Start
  PressStart();
  Frames(1);
  ASSERT_EQ(tnt->ExplosionFX->playCount(), 1);
  EXPECT_TRUE(arm->isAlreadyHit);
  // Scale tells a cut limb from an uncut one, as a cut limb is shrunk to zero. The isAlreadyHit
  // flag cannot tell them apart here, because it was set by hand on the leg.
  EXPECT_EQ(arm->transform()->localScale(), Vector3::zero());
  EXPECT_NE(leg->transform()->localScale(), Vector3::zero()) << "a limb hit before is not cut again";
  engine::Rigidbody* legBody = leg->GetComponent<engine::Rigidbody>();
  EXPECT_GT(legBody->velocity().magnitude(), 0.5f) << "but it is pushed";
}

TEST_F(TNTRiderTest, ACriticalLimbInRangeSeparatesTheWholeRider) {
  GameObject* hipsGo = Find("Bicycle/VehicleMesh/Rider/Hips");
  auto* hips = hipsGo->GetComponent<LimbController>();
  // The test rests on the hips being marked critical in the rider's data; if that changes, it
  // stops here and does not fail later for an unclear reason.
  ASSERT_TRUE(hips->isCritical);
  // The crate sits 0.5 from the hips with a range of 1, so the hips are reached with room to
  // spare.
  TNTController* tnt = MakeTNT(hips->transform()->position() + Vector3(0, 0, 0.5f), 1.0f, 300.0f, 0.0f);
  ASSERT_NE(tnt, nullptr);
  Frames(1);  // the crate's first frame: it listens for Start
  PressStart();
  Frames(1);
  EXPECT_TRUE(hips->isAlreadyHit);
  EXPECT_EQ(HeldBodies(), 0) << "every limb let go";
}

}  // namespace
}  // namespace game
