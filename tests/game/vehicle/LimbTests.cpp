/*
 * Cuts limbs off the rider of a full ride scene, either by handing a cutter's collider to
 * LimbController::OnTriggerEnter or by calling the cutting methods directly. The effects are read
 * from outside: copies counted by object name, pieces the skinned mesh submits, bodies still held
 * by pinners, and the level manager's doOnce flag. Much of this is checked before another frame
 * runs, so those effects must happen inside the call itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/DrawList.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/obstacles/CollisionSignaller.h"
#include "game/obstacles/Rotater.h"
#include "game/vehicle/LimbController.h"
#include "game/vehicle/RideFixture.h"

namespace game {
namespace {

using engine::GameObject;
using testing::RideTest;

class LimbTest : public RideTest {
 protected:
  // The path starts at the bicycle, so this finds a limb only while the rider is still parented
  // there; afterwards it gives null. Fetch the limb before throwing the rider.
  LimbController* Limb(const std::string& path) {
    GameObject* go = Find("Bicycle/VehicleMesh/Rider/" + path);
    return go ? go->GetComponent<LimbController>() : nullptr;
  }
  /// A cutting object: a CollisionSignaller, a Rotater below it, or both.
  static engine::Collider* Cutter(bool signaller, bool spinnerBelow) {
    GameObject* o = GameObject::Create("Cutter");
    o->transform()->SetPosition({0, -50, 0});  // out of the way: the tests hand it to the limb
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    if (signaller) o->AddComponent<CollisionSignaller>();
    if (spinnerBelow) GameObject::Create("Blade", o->transform())->AddComponent<Rotater>();
    return box;
  }
  // Objects already marked for destruction can still be listed in the scene, so they are left out
  // of the count.
  static int Count(const std::string& name) {
    int n = 0;
    for (const auto& go : engine::Engine::Get().sceneManager().GetActiveScene().objects())
      if (go->name == name && !go->IsDestroyPending()) ++n;
    return n;
  }
  engine::SkinnedMeshRenderer* Mesh() const { return rider->skinnedMesh->GetComponent<engine::SkinnedMeshRenderer>(); }
  // Submits into a fresh list without running a frame, so a bone scaled a moment ago already shows
  // in the number.
  int DrawnPieces() {
    engine::DrawList list;
    Mesh()->Submit(list);
    return static_cast<int>(list.items().size());
  }
};

TEST_F(LimbTest, CutLimbIsNeverCutTwice) {
  LimbController* arm = Limb("Hips/Chest/UpperArmL/LowerArmL");
  ASSERT_NE(arm, nullptr);
  ASSERT_NE(arm->pinner, nullptr);
  engine::Collider* saw = Cutter(true, false);
  arm->OnTriggerEnter(saw);
  EXPECT_TRUE(arm->isAlreadyHit);
  EXPECT_EQ(arm->transform()->localScale(), engine::Vector3::zero());
  EXPECT_EQ(arm->pinner->body, nullptr);
  EXPECT_EQ(Count("SitLowerArmCopy"), 1);
  arm->OnTriggerEnter(saw);
  EXPECT_EQ(Count("SitLowerArmCopy"), 1) << "a second contact makes no second copy";
  EXPECT_FALSE(levelManager->doOnce) << "the rider rides on without the arm";

  // The shrunk limb keeps its body and collider; nothing in the rider may turn non-finite.
  PressStart();
  // Lets physics work on the zero-scaled limb for a while, since a bad value might appear only
  // after some steps.
  Seconds(1.5f);
  for (const auto& body : rider->rigidbodies) {
    const engine::Vector3 p = body->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << body->gameObject()->name;
  }
  EXPECT_EQ(HeldBodies(), 6);
}

TEST_F(LimbTest, CutCopyFliesOffOnTheCutLimbLayer) {
  LimbController* leg = Limb("Hips/UpperLegR/LowerLegR");
  leg->AmputateLimb();
  GameObject* copy = GameObject::Find("SitLowerLegCopy");
  ASSERT_NE(copy, nullptr);
  auto* copyMesh = copy->GetComponentInChildren<engine::SkinnedMeshRenderer>();
  EXPECT_EQ(copyMesh->gameObject()->layer, 8);
  EXPECT_EQ(copyMesh->bones[0].Get(), copy->transform()) << "the copy's mesh follows the copy, not its template";
  EXPECT_LT((copy->transform()->position() - leg->transform()->position()).magnitude(), 1e-4f);
  // The copy starts exactly where the limb was; its speed is read only after a few frames have
  // moved the body.
  Frames(3);
  EXPECT_GT(copy->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 0.1f);
}

TEST_F(LimbTest, ScalingABoneToZeroHidesItAndEverythingBelow) {
  const int all = DrawnPieces();
  EXPECT_EQ(all, 11);
  Limb("Hips/Chest/UpperArmR")->AmputateLimb();
  EXPECT_EQ(DrawnPieces(), all - 2) << "the upper and the lower arm";
  // From the 9 pieces left, the chest, the head and the two left arm pieces go, which makes 5. The
  // right arm was already hidden and is not subtracted again.
  Limb("Hips/Chest")->SeperateAllLimbs();
  EXPECT_EQ(DrawnPieces(), 5) << "only the hips and the four leg pieces are left";
}

TEST_F(LimbTest, LosingTheHeadLosesTheStageAndClosesTheFinish) {
  auto* finishBox = finish->GetComponent<engine::BoxCollider>();
  Limb("Hips/Chest/Head")->OnTriggerEnter(Cutter(true, false));
  // The finish collider and doOnce change at once, while the level itself is checked as lost only
  // after 1.1 s.
  EXPECT_FALSE(finishBox->enabled());
  EXPECT_TRUE(levelManager->doOnce);
  Seconds(1.1f);
  EXPECT_FALSE(gameManager->isLevelActive);
  EXPECT_FALSE(gameManager->isLevelSuccessful);
}

TEST_F(LimbTest, CriticalHitThrowsTheWholeRiderAndReportsTheCrash) {
  LimbController* chest = Limb("Hips/Chest");
  ASSERT_TRUE(chest->isCritical);
  chest->OnTriggerEnter(Cutter(false, true));
  EXPECT_EQ(HeldBodies(), 0);
  EXPECT_EQ(rider->transform()->parent(), nullptr);
  EXPECT_TRUE(levelManager->doOnce);
  EXPECT_EQ(Count("SitChestCopy"), 1);
}

TEST_F(LimbTest, CutterWithASpinnerBelowHitsTwiceButCutsOnce) {
  LimbController* arm = Limb("Hips/Chest/UpperArmL");
  // One collider carries both kinds of cutter, so a single contact reaches the limb by two routes;
  // the second must find it already cut.
  arm->OnTriggerEnter(Cutter(true, true));
  EXPECT_EQ(Count("SitUpperArmCopy"), 1);
}

TEST_F(LimbTest, ThrownCriticalLimbCutByALaserWaitsForTheFinishCheck) {
  LimbController* hips = Limb("Hips");  // found while the rider still sits on the bicycle
  PressStart();
  Seconds(0.8f);
  PressJump();
  hips->SeperateAllLimbs();
  // Unlike the critical hit through a trigger, this direct call does not report the crash at once;
  // doOnce has to turn true within the next 2.6 s.
  EXPECT_FALSE(levelManager->doOnce);
  Seconds(2.6f);
  EXPECT_TRUE(levelManager->doOnce);
}

}  // namespace
}  // namespace game
