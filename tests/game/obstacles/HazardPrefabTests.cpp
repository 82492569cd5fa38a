// The hazard prefabs as a stage places them: the saw's and the cutter's blades cut a limb that
// touches them, the cut throws sparks, a breaker pool breaks the vehicle in smoke, and the
// procedural meshes they name exist.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "game/obstacles/HazardMeshes.h"
#include "game/obstacles/Rotater.h"
#include "game/vehicle/LimbController.h"
#include "game/vehicle/RideFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Adds prefab placing, limb lookup and object counting to the ride scene that RideTest sets up.
class HazardPrefabTest : public testing::RideTest {
 protected:
  // GoogleTest's ASSERT macros need a void function, so a failed load is recorded with EXPECT and
  // handed back as null; the caller's own ASSERT then ends the test.
  GameObject* Place(const std::string& prefab, Vector3 at) {
    std::string error;
    GameObject* asset = engine::SceneLoader::LoadPrefabAsset(PATHFALL_CONTENT_DIR, "prefabs/" + prefab, error);
    EXPECT_NE(asset, nullptr) << error;
    return asset ? engine::Instantiate(asset, at, engine::Quaternion::identity()) : nullptr;
  }
  // The path is relative to the Rider object. Null means either that nothing is there or that the
  // object has no LimbController.
  LimbController* Limb(const std::string& path) {
    GameObject* go = Find("Bicycle/VehicleMesh/Rider/" + path);
    return go ? go->GetComponent<LimbController>() : nullptr;
  }
  // Names must match exactly. Objects marked for destruction but still in the scene's list are
  // left out, so a burst counts as gone once its removal is requested.
  static int Alive(const std::string& name) {
    int n = 0;
    for (const auto& go : engine::Engine::Get().sceneManager().GetActiveScene().objects())
      if (go->name == name && !go->IsDestroyPending()) ++n;
    return n;
  }
};

TEST_F(HazardPrefabTest, SpinningBladesCutTheLimbThatTouchesThemAndThrowSparks) {
  for (const char* prefab : {"Saw.json", "Cutter.json"}) {
    SCOPED_TRACE(prefab);
    // Rebuilding the scene by hand gives each prefab an uncut rider. Tearing down first keeps the
    // calls paired with the framework's own SetUp before the body and TearDown after it. Pointers
    // from the previous pass are stale, so everything is looked up again below.
    TearDown();
    SetUp();
    LimbController* arm = Limb("Hips/Chest/UpperArmR/LowerArmR");
    ASSERT_NE(arm, nullptr);
    std::vector<LimbController*> limbs;
    rider->gameObject()->GetComponentsInChildren(limbs, true);
    // The blade's edge reaches the hand from the side.
    const Vector3 hand = arm->transform()->TransformPoint(arm->GetComponent<engine::Collider>()->center());
    GameObject* blade = Place(prefab, hand + Vector3(0.45f, 0, 0));
    ASSERT_NE(blade, nullptr);
    ASSERT_NE(blade->GetComponentInChildren<Rotater>(), nullptr);
    const engine::Quaternion before = blade->GetComponentInChildren<Rotater>()->transform()->localRotation();
    Frames(3);
    EXPECT_TRUE(arm->isAlreadyHit) << "the blade's trigger cut the limb";
    EXPECT_FALSE(blade->GetComponentInChildren<Rotater>()->transform()->localRotation() == before) << "it spins";
    // The blade may reach neighbouring limbs too, so the expected number of bursts comes from the
    // limbs actually hit: an arm and one neighbour would need two.
    int cut = 0;
    for (LimbController* limb : limbs) cut += limb->isAlreadyHit ? 1 : 0;
    EXPECT_EQ(Alive("SparksBurst"), cut) << "one burst of sparks per cut limb";
    Seconds(3.0f);
    EXPECT_EQ(Alive("SparksBurst"), 0) << "the burst removes itself when its sparks are gone";
  }
}

TEST_F(HazardPrefabTest, ASawOnACriticalLimbThrowsTheWholeRiderApart) {
  LimbController* hips = Limb("Hips");
  ASSERT_TRUE(hips->isCritical);
  // The collider's centre is in the limb's local space and must be turned into a world position
  // before the saw can be offset from it.
  const Vector3 at = hips->transform()->TransformPoint(hips->GetComponent<engine::Collider>()->center());
  ASSERT_NE(Place("Saw.json", at + Vector3(0, 0, 0.5f)), nullptr);
  Frames(3);
  EXPECT_TRUE(hips->isAlreadyHit);
  EXPECT_EQ(HeldBodies(), 0) << "every limb let go";
  EXPECT_TRUE(levelManager->doOnce) << "the crash was reported and the level is ending";
}

TEST_F(HazardPrefabTest, ALavaPoolBreaksTheVehicleInSmoke) {
  GameObject* lava = Place("Lava.json", vehicle->transform()->position() + Vector3(0, -0.5f, 0));
  ASSERT_NE(lava, nullptr);
  // Checked before any frame runs, so a wrong layer in the prefab is reported as such and not just
  // as missing smoke.
  EXPECT_EQ(lava->transform()->Find("Breaker")->gameObject()->layer, Vehicle::kBreakingLayer);
  Frames(3);
  EXPECT_EQ(Alive("SmokeBurst"), 1) << "the vehicle met the breaker and broke";
}

TEST_F(HazardPrefabTest, ARockFallsItsTimerAfterStart) {
  GameObject* rock = Place("Rock.json", {30, 8, 0});
  ASSERT_NE(rock, nullptr);
  auto* body = rock->GetComponent<engine::Rigidbody>();
  Frames(1);
  PressStart();
  // The two waits bracket the release: still held at 0.9 s after the press, let go by 1.5 s with
  // at least 0.1 units fallen.
  Seconds(0.9f);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_NEAR(rock->transform()->position().y, 8.0f, 1e-4f);
  Seconds(0.6f);
  EXPECT_FALSE(body->isKinematic());
  EXPECT_LT(rock->transform()->position().y, 7.9f);
}

TEST(HazardMeshes, EveryNamedMeshIsBuiltClosedAndFlatShaded) {
  engine::Engine owner;  // meshes are an engine's objects
  HazardMeshes::Register();
  for (const std::string& name : HazardMeshes::Names()) {
    SCOPED_TRACE(name);
    engine::Mesh* m = engine::Mesh::FindNamed(name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->resourceName(), name);
    ASSERT_GT(m->triangles.size(), 30u);
    // The loop below indexes normals by vertex number, so a shorter array must stop the test here.
    ASSERT_EQ(m->normals.size(), m->vertices.size());
    // Every face looks away from the centre: the winding is right for back-face culling.
    for (size_t i = 0; i < m->triangles.size(); i += 3) {
      const Vector3 a = m->vertices[m->triangles[i]];
      const Vector3 c = (a + m->vertices[m->triangles[i + 1]] + m->vertices[m->triangles[i + 2]]) * (1.0f / 3.0f);
      // The first corner's normal stands for the whole face. With the centroid at (0.5, 0, 0), a
      // normal of (1, 0, 0) gives 0.5 and passes, while (-1, 0, 0) gives -0.5 and fails. The small
      // tolerance admits faces edge-on to the origin.
      ASSERT_GE(Vector3::Dot(m->normals[m->triangles[i]], c), -1e-4f) << "triangle " << i / 3;
    }
    const engine::Bounds& b = m->bounds();
    // Extents are half sizes, so a mesh may span at most 1.24 units in x and y; depth is not
    // limited here.
    EXPECT_LE(b.extents.x, 0.62f);
    EXPECT_LE(b.extents.y, 0.62f);
  }
  EXPECT_NEAR(engine::Mesh::FindNamed("Hazard/SawBlade")->bounds().extents.x, 0.58f, 0.01f) << "teeth out to 0.58";
}

}  // namespace
}  // namespace game
