/*
 * Checks the gizmo lists and the pass that empties them. Drawing calls append lines and matrices
 * to static lists in the current colour, and while gizmos are visible the render pass calls the
 * registered drawers and moves the result into the frame's draw list. Visibility comes from a
 * toggle or a forced flag, and both are global like the lists and the colour, so the order of
 * calls within a test matters. The last test loads the built-in meshes by path and checks their
 * shape.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/BuiltinResources.h"
#include "engine/render/Mesh.h"
#include "tests/engine/render/ExtrasFixture.h"

namespace engine {
namespace {

using ExtrasGizmosTest = testing::RenderExtrasTest;

// Being registered only while enabled, it lets a test stop the calls by deactivating its object;
// the counter tells how many passes reached it.
struct Marker final : Component, GizmoDrawer {
  PF_COMPONENT(Marker)
 public:
  void OnEnable() override { GizmoDrawer::Register(this); }
  void OnDisable() override { GizmoDrawer::Unregister(this); }
  void OnDrawGizmos() override {
    ++draws;
    EXPECT_EQ(Gizmos::color(), Color::white());  // every drawer starts in white
    // Left red on purpose: the caller's colour must come back after the pass without the drawer's
    // help.
    Gizmos::color() = Color::red();
    Gizmos::DrawLine({0, 0, 0}, {1, 0, 0});
    Gizmos::DrawSphere({0, 1, 0}, 0.5f);
  }
  int draws = 0;
};

TEST_F(ExtrasGizmosTest, ShapesAreMadeOfLinesInTheCurrentColour) {
  GizmoSettings::forced() = true;
  Gizmos::color() = Color::green();
  Gizmos::DrawWireSphere({1, 2, 3}, 2.0f);
  ASSERT_EQ(Gizmos::lines().size(), 96u);  // three circles of 32 segments
  for (const Gizmos::Line& l : Gizmos::lines()) {
    EXPECT_NEAR(Vector3::Distance(l.from, {1, 2, 3}), 2.0f, 1e-4f);
    EXPECT_EQ(l.color, Color::green());
  }
  // Calls append, so without this the next count would start from the sphere's 96 lines.
  Gizmos::Clear();
  Gizmos::DrawRay({1, 0, 0}, {0, 3, 0});
  Gizmos::DrawWireCube(Vector3::zero(), {2, 2, 2});
  ASSERT_EQ(Gizmos::lines().size(), 13u);
  EXPECT_EQ(Gizmos::lines()[0].to, Vector3(1, 3, 0));
  for (size_t i = 1; i < 13; ++i)
    EXPECT_FLOAT_EQ(Vector3::Distance(Gizmos::lines()[i].from, Gizmos::lines()[i].to), 2.0f);
  Gizmos::DrawSphere({0, 0, 0}, 2.0f);
  ASSERT_EQ(Gizmos::meshes().size(), 1u);
  // The mesh has radius 0.5, so a radius of 2 means a scale of 4: 0.5 becomes 2.
  EXPECT_NEAR(Gizmos::meshes()[0].localToWorld.MultiplyPoint3x4({0.5f, 0, 0}).x, 2.0f, 1e-5f);
  Gizmos::DrawMesh(nullptr, Vector3::zero());
  EXPECT_EQ(Gizmos::meshes().size(), 1u);
}

TEST_F(ExtrasGizmosTest, RenderPassDrawsDrawersOnlyWhileVisible) {
  GameObject* go = GameObject::Create("Marker");
  auto* m = go->AddComponent<Marker>();
  Frames(1);
  EXPECT_EQ(m->draws, 0);
  EXPECT_TRUE(render_.lastDrawList().lines().empty());
  Gizmos::DrawLine({0, 0, 0}, {0, 1, 0});  // hidden: kept nowhere
  EXPECT_TRUE(Gizmos::lines().empty());

  GizmoSettings::Toggle();  // what F1 does
  Gizmos::color() = Color::blue();
  Frames(1);
  EXPECT_EQ(m->draws, 1);
  // Just the marker's line: the one drawn while hidden must not turn up late.
  ASSERT_EQ(render_.lastDrawList().lines().size(), 1u);
  EXPECT_EQ(render_.lastDrawList().lines()[0].color, Color::red());
  EXPECT_EQ(Gizmos::color(), Color::blue());  // restored after the drawers
  EXPECT_TRUE(Gizmos::lines().empty());       // handed over and cleared
  // The solid sphere travels as an ordinary draw item, known by its shared mesh and by having a
  // property block.
  int sphereItems = 0;
  for (const DrawItem& item : render_.lastDrawList().items())
    if (item.mesh == Mesh::Sphere(0.5f) && item.properties) ++sphereItems;
  EXPECT_EQ(sphereItems, 1);

  go->SetActive(false);
  Frames(1);
  EXPECT_EQ(m->draws, 1);
  // With the toggle off again, only the forced flag can make the gizmos visible.
  GizmoSettings::Toggle();
  GizmoSettings::forced() = true;  // screenshots
  go->SetActive(true);
  Frames(1);
  EXPECT_EQ(m->draws, 2);
}

TEST_F(ExtrasGizmosTest, BuiltinGizmoMeshesExistByPath) {
  ASSERT_EQ(BuiltinResources::MeshPaths().size(), 9u);
  for (const std::string& path : BuiltinResources::MeshPaths()) {
    Mesh* m = BuiltinResources::LoadMesh(path);
    ASSERT_NE(m, nullptr) << path;
    EXPECT_GT(m->triangles.size(), 0u) << path;
    EXPECT_EQ(m->normals.size(), m->vertices.size()) << path;
    EXPECT_EQ(Mesh::FindNamed(path), m) << path;  // scene files can name them
    EXPECT_EQ(BuiltinResources::LoadMesh(path), m) << path;
  }
  EXPECT_EQ(BuiltinResources::LoadMesh("GizmoMesh/Nothing"), nullptr);
  // The arrow runs from the origin to its tip at z = 1, thin across.
  const Bounds& arrow = BuiltinResources::LoadMesh("GizmoMesh/Arrow")->bounds();
  EXPECT_NEAR(arrow.min().z, 0.0f, 1e-4f);
  EXPECT_NEAR(arrow.max().z, 1.0f, 1e-4f);
  EXPECT_LT(arrow.size().x, 0.2f);
  EXPECT_LT(arrow.size().y, 0.2f);
  // The circle lies flat in the xz plane.
  const Bounds& circle = BuiltinResources::LoadMesh("GizmoMesh/Circle")->bounds();
  EXPECT_NEAR(circle.size().x, 1.0f, 0.05f);
  EXPECT_LT(circle.size().y, 0.05f);
}

}  // namespace
}  // namespace engine
