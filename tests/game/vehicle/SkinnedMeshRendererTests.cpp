/*
 * Checks that a skinned mesh renderer draws one piece per bone, hides pieces under a bone scaled
 * to zero, can be looked up as a renderer, and refuses bad piece lists. Each test passes scene
 * text to Load and then works on the renderer it returns, or on the stored error when there is
 * none. Drawn refills a draw list from scratch, so piece counts and positions can be compared
 * before and after a bone changes.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/scene/SceneLoader.h"
#include "game/app/GameTestFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::SkinnedMeshRenderer;
using engine::Vector3;
using testing::GameTest;

// An arm of three bones, one piece on each, loaded as a scene would load the rider.
const char* kArm = R"({"objects": [
  {"name": "Shoulder", "position": [1, 2, 0], "children": [
    {"name": "Elbow", "position": [0, -0.3, 0], "children": [
      {"name": "Wrist", "position": [0, -0.3, 0]}]}]},
  {"name": "Skin", "components": [{"type": "SkinnedMeshRenderer", "color": [1, 0.5, 0.2, 1],
    "bones": ["Shoulder", "Shoulder/Elbow", "Shoulder/Elbow/Wrist"],
    "meshes": ["Capsule", "Capsule", "Sphere"],
    "sizes": [[0.05, 0.3, 0], [0.04, 0.3, 0], [0.05, 0, 0]],
    "offsets": [[0, -0.15, 0], [0, -0.15, 0]]}]}]})";

class SkinnedMeshRendererTest : public GameTest {
 protected:
  SkinnedMeshRenderer* Load(const char* text) {
    std::string error;
    loaded = engine::SceneLoader::LoadSceneFromText("", "arm.json", text, scenes().GetActiveScene(), error);
    // The local `error` hides the member of the same name, so `this->` is needed to keep the
    // message for the tests.
    this->error = error;
    GameObject* skin = GameObject::Find("Skin");
    return skin ? skin->GetComponent<SkinnedMeshRenderer>() : nullptr;
  }
  static int Drawn(SkinnedMeshRenderer* r, engine::DrawList& list) {
    // Without clearing, items from the previous submit would be counted again.
    list.Clear();
    r->Submit(list);
    return static_cast<int>(list.items().size());
  }
  bool loaded = false;
  std::string error;
};

TEST_F(SkinnedMeshRendererTest, PiecesFollowTheirBonesAndZeroScaleHidesTheSubtree) {
  SkinnedMeshRenderer* r = Load(kArm);
  ASSERT_NE(r, nullptr) << error;
  engine::DrawList list;
  // The scene gives only two offsets for three pieces, and the load still has to succeed.
  ASSERT_EQ(Drawn(r, list), 3);
  // Piece 1 hangs 0.15 below the elbow: world (1, 2 - 0.3 - 0.15, 0).
  Vector3 p = list.items()[1].localToWorld.MultiplyPoint3x4(Vector3::zero());
  EXPECT_NEAR(p.y, 1.55f, 1e-5f);
  EXPECT_NEAR(p.x, 1.0f, 1e-5f);
  EXPECT_EQ(list.items()[0].material, r->sharedMaterial());

  // A quarter turn about z swings the 0.45 that piece 1 hangs below the shoulder round to +x,
  // giving 1 + 0.45 = 1.45.
  GameObject::Find("Shoulder")->transform()->Rotate({0, 0, 90});
  Drawn(r, list);
  p = list.items()[1].localToWorld.MultiplyPoint3x4(Vector3::zero());
  EXPECT_NEAR(p.x, 1.45f, 1e-5f) << "the arm turned with its shoulder";

  engine::Transform* elbow = GameObject::Find("Shoulder")->transform()->Find("Elbow");
  elbow->SetLocalScale(Vector3::zero());
  EXPECT_EQ(Drawn(r, list), 1) << "the elbow and the wrist below it are hidden";
  EXPECT_FALSE(r->PieceVisible(2));
  // Bringing the scale back must show the pieces again, so visibility has to follow the current
  // bone scale.
  elbow->SetLocalScale(Vector3::one());
  EXPECT_EQ(Drawn(r, list), 3);
}

TEST_F(SkinnedMeshRendererTest, FoundByItsTypeAsARenderer) {
  SkinnedMeshRenderer* r = Load(kArm);
  ASSERT_NE(r, nullptr) << error;
  EXPECT_EQ(r->GetComponent<engine::Renderer>(), r);
  EXPECT_EQ(GameObject::Find("Skin")->GetComponentByTypeName("SkinnedMeshRenderer"), r);
  EXPECT_NE(r->material(), nullptr);
}

TEST_F(SkinnedMeshRendererTest, BadPieceListsAreRefused) {
  // The first list has one bone but no mesh for it; the second has matching lengths but an unknown
  // mesh name.
  const char* cases[] = {
      R"({"objects": [{"name": "Skin", "components": [{"type": "SkinnedMeshRenderer",
          "bones": ["Skin"], "meshes": []}]}]})",
      R"({"objects": [{"name": "Skin", "components": [{"type": "SkinnedMeshRenderer",
          "bones": ["Skin"], "meshes": ["Teapot"]}]}]})",
  };
  for (const char* text : cases) {
    EXPECT_EQ(Load(text), nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find("SkinnedMeshRenderer"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace game
