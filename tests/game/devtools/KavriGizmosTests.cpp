/*
 * Checks the debug drawing helpers by calling them and reading back what Gizmos recorded: line end
 * points, mesh draws with their matrices, and the current colour. Most tests call KavriGizmos
 * directly and inspect those lists, which are shared static state, so the fixture empties them
 * first and a test clears them again between its own steps. The last test instead restarts the
 * engine with rendering and lets a GizmoTester component draw during real frames, reading the
 * result from the render system's draw list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BuiltinResources.h"
#include "engine/render/Camera.h"
#include "engine/render/GizmoSettings.h"
#include "engine/render/Gizmos.h"
#include "engine/render/RenderSystem.h"
#include "game/devtools/GizmoTester.h"
#include "game/devtools/KavriGizmos.h"
#include "game/toolkit/KavriUtilities.h"
#include "tests/game/app/GameTestFixture.h"

namespace game {
namespace {

using engine::Color;
using engine::Gizmos;
using engine::Quaternion;
using engine::Vector3;

// Compares component by component within 1e-5. The label and index go into the failure message, so
// a failure inside a loop shows which line or mesh was off.
void ExpectNear(Vector3 a, Vector3 b, const char* what, size_t i) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what << " " << i;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what << " " << i;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what << " " << i;
}

class KavriGizmosTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Set after the base SetUp because the setting belongs to the running engine; a test that
    // restarts the engine has to set it again.
    engine::GizmoSettings::forced() = true;
    Gizmos::Clear();
    Gizmos::color() = Color::white();
  }
  /// The lines drawn so far, as their end points.
  static std::vector<std::pair<Vector3, Vector3>> Lines() {
    std::vector<std::pair<Vector3, Vector3>> out;
    for (const Gizmos::Line& l : Gizmos::lines()) out.emplace_back(l.from, l.to);
    return out;
  }
};

TEST_F(KavriGizmosTest, WireCircleOfFourIsASquareFromTheForwardAxis) {
  // Points start at +z and step a quarter turn towards +x. Line i joins corner i to corner i + 1,
  // and the modulo below makes the fourth line close the loop at (0, 0, 1).
  KavriGizmos::DrawWireCircle(Vector3::zero(), Quaternion::identity(), 1.0f, 4);
  const std::vector<Vector3> corners{{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    ExpectNear(lines[i].first, corners[i], "from", i);
    ExpectNear(lines[i].second, corners[(i + 1) % 4], "to", i);
  }

  // Turned 90° about x and moved: the circle stands in the xy plane around its centre.
  Gizmos::Clear();
  const Vector3 c(2, 3, 4);
  // The unrotated circle lies in the xz plane. A quarter turn about x carries its z extent into y,
  // so each point keeps the centre's z of 4 and stays 2 from the centre.
  KavriGizmos::DrawWireCircle(c, Quaternion::Euler(90, 0, 0), 2.0f, 12);
  ASSERT_EQ(Gizmos::lines().size(), 12u);
  for (const Gizmos::Line& l : Gizmos::lines()) {
    EXPECT_NEAR(Vector3::Distance(l.from, c), 2.0f, 1e-4f);
    EXPECT_NEAR(l.from.z, 4.0f, 1e-4f);
  }

  Gizmos::Clear();
  // A resolution of zero and a null target both draw nothing.
  KavriGizmos::DrawWireCircle(Vector3::zero(), Quaternion::identity(), 1.0f, 0);
  KavriGizmos::DrawWireCircle(nullptr, 1.0f, 8);
  EXPECT_TRUE(Gizmos::lines().empty());
}

TEST_F(KavriGizmosTest, ParabolaFollowsTheArcAndEndsOnEnd) {
  const Vector3 start(0, 0, 0), end(4, 2, 0);
  // Resolution 4 samples the arc at 0, 0.25, 0.5 and 0.75, each joined to the point before it, and
  // then one closing line runs to the end: five lines, the first of zero length.
  KavriGizmos::DrawParabola(start, end, 3.0f, 4);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 5u);
  ExpectNear(lines[0].first, start, "first", 0);
  ExpectNear(lines[0].second, start, "zero-length first", 0);
  for (size_t i = 1; i < 4; ++i) {
    ExpectNear(lines[i].first, lines[i - 1].second, "joined", i);
    ExpectNear(lines[i].second, KavriUtilities::ParabolicLerp(start, end, 3.0f, 0.25f * static_cast<float>(i)), "arc",
               i);
  }
  // Halfway, the straight line from (0, 0, 0) to (4, 2, 0) is at (2, 1, 0); a height of 3 lifts
  // that by 1.5, to y = 2.5.
  ExpectNear(lines[2].second, Vector3(2, 1 + 1.5f, 0), "peak is height/2 above the line", 2);
  ExpectNear(lines[4].second, end, "closing", 4);

  Gizmos::Clear();
  // With no arc steps only the closing line is left, straight from start to end.
  KavriGizmos::DrawParabola(start, end, 3.0f, 0);
  lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  ExpectNear(lines[0].first, start, "straight", 0);
  ExpectNear(lines[0].second, end, "straight", 0);
}

TEST_F(KavriGizmosTest, HandlesPointAlongTheAxesAndRestoreTheColour) {
  engine::GameObject* go = engine::GameObject::Create("Handle");
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetRotation(Quaternion::Euler(20, 30, 40));
  // Differs from the white set in SetUp, so a helper that merely reset the colour to white would
  // fail the check below.
  Gizmos::color() = Color(0.2f, 0.3f, 0.4f, 1.0f);
  KavriGizmos::DrawTransformHandles(go->transform());
  EXPECT_EQ(Gizmos::color(), Color(0.2f, 0.3f, 0.4f, 1.0f));
  ASSERT_EQ(Gizmos::meshes().size(), 3u);
  const engine::Transform* t = go->transform();
  // Listed in drawing order, since the loop matches by index: blue forward, green up, red right.
  const struct {
    Color color;
    Vector3 axis;
  } expected[] = {{Color(0, 0, 1, 1), t->forward()}, {Color(0, 1, 0, 1), t->up()}, {Color(1, 0, 0, 1), t->right()}};
  for (size_t i = 0; i < 3; ++i) {
    const Gizmos::MeshDraw& d = Gizmos::meshes()[i];
    EXPECT_EQ(d.mesh, KavriGizmos::GetGizmoMesh(GizmoMesh::Arrow));
    EXPECT_EQ(d.color, expected[i].color);
    // The arrow's tip (local +z) lands one unit along the axis.
    ExpectNear(d.localToWorld.MultiplyPoint3x4({0, 0, 1}), t->position() + expected[i].axis, "tip", i);
  }
  Gizmos::Clear();
  KavriGizmos::DrawTransformHandles(nullptr);
  KavriGizmos::DrawTransformGizmo(nullptr, 1, 1);
  KavriGizmos::DrawMesh(GizmoMesh::Panel, nullptr);
  EXPECT_TRUE(Gizmos::meshes().empty());

  // The third argument is the ray's length: the line ends 3 units along forward.
  KavriGizmos::DrawTransformGizmo(t, 0.25f, 3.0f);
  ASSERT_EQ(Gizmos::meshes().size(), 1u);
  ASSERT_EQ(Gizmos::lines().size(), 1u);
  ExpectNear(Gizmos::lines()[0].to, t->position() + t->forward() * 3.0f, "ray", 0);
}

TEST_F(KavriGizmosTest, EachMeshLoadsOnce) {
  // The mesh may already be cached before this test runs, so the expected load count rises by one
  // only when it was not.
  const int before = engine::BuiltinResources::LoadCount("GizmoMesh/Question");
  const bool cached = KavriGizmos::gizmoMeshes().count(GizmoMesh::Question) != 0;
  engine::Mesh* a = KavriGizmos::GetGizmoMesh(GizmoMesh::Question);
  engine::Mesh* b = KavriGizmos::GetGizmoMesh(GizmoMesh::Question);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(engine::BuiltinResources::LoadCount("GizmoMesh/Question"), before + (cached ? 0 : 1));
  for (int i = 0; i <= 8; ++i) {
    auto type = static_cast<GizmoMesh>(i);
    EXPECT_EQ(KavriGizmos::GetGizmoMesh(type),
              engine::BuiltinResources::LoadMesh(std::string("GizmoMesh/") + GizmoMeshName(type)))
        << i;
  }
  // A type with no resource stays cached as empty.
  const auto bogus = static_cast<GizmoMesh>(42);
  // The failed lookup still leaves an entry in the map, holding null.
  EXPECT_EQ(KavriGizmos::GetGizmoMesh(bogus), nullptr);
  EXPECT_EQ(KavriGizmos::gizmoMeshes().count(bogus), 1u);
}

TEST_F(KavriGizmosTest, TesterDrawsEverythingInTheRenderPass) {
  StopEngine();
  StartEngine(engine::StandardEngine::kSdk | engine::StandardEngine::kRender);
  engine::GizmoSettings::forced() = true;  // the new engine's own setting
  engine::RenderSystem& render = host_->render();
  engine::GameObject* cam = engine::GameObject::Create("Camera");
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<engine::Camera>();

  engine::GameObject* go = engine::GameObject::Create("Tester");
  // Kept inactive until its fields are set, so the first frame it draws already uses them.
  go->SetActive(false);
  auto* tester = go->AddComponent<GizmoTester>();
  tester->radius = 1.0f;
  tester->resolution = 8;
  tester->height = 2.0f;
  tester->gizmoMesh = GizmoMesh::Question;
  go->SetActive(true);
  Frames(1);
  // Handles only (three arrows) and the circle while it has no two children.
  EXPECT_EQ(render.lastDrawList().lines().size(), 8u);

  engine::GameObject::Create("A", go->transform())->transform()->SetPosition({-3, 0, 0});
  engine::GameObject::Create("B", go->transform())->transform()->SetPosition({3, 0, 0});
  Frames(1);
  const auto& lines = render.lastDrawList().lines();
  // Resolution 8 gives the circle 8 lines; the arc adds 15 + 1 = 16. The circle's lines come
  // first, which the colour loop below relies on.
  ASSERT_EQ(lines.size(), 8u + 16u);  // circle, then 15 arc steps and the closing line
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(lines[i].color, Color(1, 0, 0, 1));
  // The draw list also holds the handle arrows, so only items using the question mesh are counted.
  int questions = 0;
  for (const engine::DrawItem& item : render.lastDrawList().items())
    questions += item.mesh == KavriGizmos::GetGizmoMesh(GizmoMesh::Question);
  EXPECT_EQ(questions, 2);
  engine_->RemoveSystem(&render);
}

}  // namespace
}  // namespace game
