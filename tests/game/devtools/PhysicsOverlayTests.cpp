// The overlay outlines each collider where the physics has it (turned, scaled, by shape) in its
// category's colour, and the start-platform check tells a piece inside the platform from one that
// only touches it or only comes near its corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/GizmoSettings.h"
#include "engine/render/Gizmos.h"
#include "game/devtools/PhysicsOverlay.h"
#include "game/devtools/StageWarnings.h"
#include "tests/game/app/GameTestFixture.h"

namespace game {
namespace {

using engine::Color;
using engine::Gizmos;
using engine::Vector3;

class PhysicsOverlayTest : public testing::GameTest {
 protected:
  unsigned EngineSystems() const override { return engine::StandardEngine::kSdk | engine::StandardEngine::kPhysics; }
  void SetUp() override {
    GameTest::SetUp();
    engine::GizmoSettings::forced() = true;
    Gizmos::Clear();
  }
  // The box round the end points of the lines drawn in `color`; false when there are none.
  static bool Extent(Color color, Vector3& lo, Vector3& hi) {
    bool any = false;
    for (const Gizmos::Line& l : Gizmos::lines()) {
      if (l.color.r != color.r || l.color.g != color.g || l.color.b != color.b) continue;
      for (Vector3 p : {l.from, l.to}) {
        lo = any ? Vector3::Min(lo, p) : p;
        hi = any ? Vector3::Max(hi, p) : p;
        any = true;
      }
    }
    return any;
  }
  static engine::GameObject* Box(const char* name, Vector3 at, Vector3 size, float turnZ = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles({0, 0, turnZ});
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
  }
};

// The spread that thickens each line, and a little for rounding.
constexpr float kSlack = 0.02f;

TEST_F(PhysicsOverlayTest, EachShapeIsOutlinedWhereThePhysicsHasItInItsColour) {
  // A solid box 2 by 1 stretched to 2 by 2 and turned 30 degrees: it reaches 1.366 each way.
  engine::GameObject* box = Box("Box", {5, 0, 0}, {2, 1, 1}, 30.0f);
  box->transform()->SetLocalScale({1, 2, 1});
  // A trigger sphere of radius 0.5 scaled twice.
  engine::GameObject* sphere = engine::GameObject::Create("Sphere");
  sphere->transform()->SetPosition({0, 5, 0});
  sphere->transform()->SetLocalScale({2, 2, 2});
  auto* sc = sphere->AddComponent<engine::SphereCollider>();
  sc->SetRadius(0.5f);
  sc->SetIsTrigger(true);
  // A body's capsule 3 long along x.
  engine::GameObject* capsule = engine::GameObject::Create("Capsule");
  capsule->transform()->SetPosition({-5, 0, 0});
  capsule->AddComponent<engine::Rigidbody>();
  auto* cc = capsule->AddComponent<engine::CapsuleCollider>();
  cc->SetRadius(0.5f);
  cc->SetHeight(3.0f);
  cc->SetDirection(0);

  PhysicsOverlay::Draw(engine_->sceneManager().GetActiveScene(), nullptr);
  struct Want {
    const char* what;
    Color color;
    Vector3 centre, half;
  } wants[] = {
      {"solid box", PhysicsOverlay::SolidColor(), {5, 0, 0}, {1.366f, 1.366f, 0.5f}},
      {"trigger sphere", PhysicsOverlay::TriggerColor(), {0, 5, 0}, {1, 1, 1}},
      {"body capsule", PhysicsOverlay::BodyColor(), {-5, 0, 0}, {1.5f, 0.5f, 0.5f}},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.what);
    Vector3 lo, hi;
    ASSERT_TRUE(Extent(w.color, lo, hi));
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(lo[i], w.centre[i] - w.half[i], kSlack) << "axis " << i;
      EXPECT_NEAR(hi[i], w.centre[i] + w.half[i], kSlack) << "axis " << i;
    }
  }
  // No warnings without a stage: nothing red.
  Vector3 lo, hi;
  EXPECT_FALSE(Extent(PhysicsOverlay::WarningColor(), lo, hi));
}

TEST_F(PhysicsOverlayTest, APieceInTheStartPlatformIsMarkedButOneBesideItIsNot) {
  struct Case {
    const char* what;
    Vector3 at;
    Vector3 size;
    float turnZ;
    bool inside;
    bool asPart = false;  ///< the box is a child of the piece placed
  } cases[] = {
      {"inside", {1, -5, 0}, {0.5f, 2, 1}, 0, true},
      {"a part inside", {1, -5, 0}, {0.5f, 2, 1}, 0, true, true},
      {"edge to edge", {2.25f, -5, 0}, {0.5f, 2, 1}, 0, false},
      {"a hair in", {2.2f, -5, 0}, {0.5f, 2, 1}, 0, false},
      {"turned inside", {1.5f, -4.5f, 0}, {1, 1, 1}, 45, true},
      // Its bounds overlap the platform's corner by 0.11 each way; the turned square does not.
      {"turned beside the corner", {2.6f, -3.9f, 0}, {1, 1, 1}, 45, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Scene& scene = engine_->sceneManager().GetActiveScene();
    engine::GameObject* platform = Box("StartPlatform", {0, -5, 0}, {4, 1, 1});
    engine::GameObject* piece = Box(c.asPart ? "Part" : "Piece", c.at, c.size, c.turnZ);
    if (c.asPart) {
      engine::GameObject* parent = engine::GameObject::Create("Piece");
      piece->transform()->SetParent(parent->transform());
      piece = parent;
    }
    const std::vector<StageWarning> found = FindStageWarnings(scene, nullptr);
    ASSERT_EQ(found.size(), c.inside ? 1u : 0u);
    Gizmos::Clear();
    PhysicsOverlay::Draw(scene, nullptr);
    Vector3 lo, hi;
    EXPECT_EQ(Extent(PhysicsOverlay::WarningColor(), lo, hi), c.inside);
    if (c.inside) {
      EXPECT_EQ(found[0].kind, StageWarningKind::StartOverlap);
      EXPECT_EQ(found[0].object, "Piece");
      // The mark goes round the piece.
      EXPECT_TRUE(lo.x < c.at.x && c.at.x < hi.x && lo.y < c.at.y && c.at.y < hi.y);
    }
    for (engine::GameObject* go : {platform, piece}) {
      go->SetActive(false);  // out of the next case at once; gone at the end of the frame
      engine::GameObject::Destroy(go);
    }
  }
}

}  // namespace
}  // namespace game
