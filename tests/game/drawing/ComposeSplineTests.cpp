/*
 * Checks how ComposeSpline turns a list of node transforms into a spline: it clones a template
 * under a given parent, places the clone on the first node and writes one point per node. The
 * fixture builds the template, the composer and the parent, and the tests read the clone back
 * through the parent's last child. They cover the normals computed from the steps, the template
 * points that the list does not reach, and the inputs for which nothing is created.
 */
#include "game/drawing/ComposeSpline.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/app/GameTestFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class ComposeSplineTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameObject* t = GameObject::Create("SplineTemplate");
    // Moved and turned on purpose: the clone has to end up on the first node without rotation, so
    // a pose carried over from the template would show.
    t->transform()->SetPosition({50, 50, 50});
    t->transform()->SetRotation(engine::Quaternion::Euler(0, 40, 0));
    templ = t->AddComponent<engine::Spline>();
    GameObject* holder = GameObject::Create("Composer");
    compose = holder->AddComponent<ComposeSpline>();
    compose->splineCompPrefab = templ;
    parent = GameObject::Create("Parent")->transform();
  }
  std::vector<engine::Transform*> Nodes(std::vector<Vector3> at) {
    std::vector<engine::Transform*> list;
    for (Vector3 p : at) {
      GameObject* n = GameObject::Create("Node");
      n->transform()->SetPosition(p);
      list.push_back(n->transform());
    }
    return list;
  }
  // The newest clone is the parent's last child, which lets one test call CreateSpline repeatedly
  // on the same parent. Null when the parent has no children or that child has no spline.
  engine::Spline* Made() const {
    return parent->childCount() ? parent->GetChild(parent->childCount() - 1)->GetComponent<engine::Spline>() : nullptr;
  }
  static void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }

  engine::Spline* templ = nullptr;
  ComposeSpline* compose = nullptr;
  engine::Transform* parent = nullptr;
};

TEST_F(ComposeSplineTest, NormalsTurnEachStepTowardsTheUpperSide) {
  struct Case {
    std::vector<Vector3> at;
    std::vector<Vector3> normals;
  };
  // The first point gets plain up. Each later normal is the step from the previous node turned a
  // quarter in the xy plane and not normalised: (1, 1, 0) gives (-1, 1, 0). With a path heading
  // left the turn goes the other way, so (-2, 0, 0) gives (0, 2, 0) rather than pointing down.
  const Case cases[] = {
      {{{3, 4, 0}}, {{0, 1, 0}}},
      {{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, {{0, 1, 0}, {0, 1, 0}, {-1, 1, 0}}},
      {{{0, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, 1, 0}}},  // set off left: the axis stays world forward
      {{{0, 0, 0}, {-2, 0, 0}, {-3, -1, 0}}, {{0, 1, 0}, {0, 2, 0}, {-1, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.size());
    compose->CreateSpline(Nodes(c.at), parent);
    engine::Spline* s = Made();
    ASSERT_NE(s, nullptr);
    ExpectNear(s->transform()->position(), c.at[0]);
    EXPECT_EQ(s->transform()->rotation(), engine::Quaternion::identity());
    ASSERT_EQ(s->pointCount(), static_cast<int>(c.at.size()));
    for (size_t i = 0; i < c.at.size(); ++i) {
      engine::SplinePoint p;
      ASSERT_TRUE(s->GetPoint(static_cast<int>(i), p, engine::Space::World));
      // Read in world space, because the nodes are given there while the clone itself sits on the
      // first node.
      ExpectNear(p.position, c.at[i]);
      ExpectNear(p.normal, c.normals[i]);
      EXPECT_EQ(p.type, engine::SplinePointType::SmoothMirrored);
      EXPECT_FLOAT_EQ(p.size, 1.0f);
      EXPECT_EQ(p.color, engine::Color(0, 0, 0, 0));
      EXPECT_EQ(p.tangent, Vector3::zero());
      EXPECT_EQ(p.tangent2, Vector3::zero());
    }
    // Rebuilt at once: sampled straight after the call.
    engine::SplineSample end;
    ASSERT_TRUE(s->Evaluate(1.0, end));
    ExpectNear(end.position, c.at.back());
  }
}

TEST_F(ComposeSplineTest, TemplatePointsBeyondTheListStayAndOnlyTheCloneChanges) {
  templ->space = engine::Space::Self;
  // Four points at y = 10 to 13 with size 5 and white, values CreateSpline does not write, so an
  // overwritten point can be told from an inherited one.
  for (int i = 0; i < 4; ++i) {
    engine::SplinePoint p;
    p.position = {0, static_cast<float>(10 + i), 0};
    p.size = 5;
    p.color = engine::Color::white();
    templ->SetPoint(i, p, engine::Space::Self);
  }
  // Two nodes against four template points: points 0 and 1 are rewritten, 2 and 3 stay, and the
  // count remains 4.
  compose->CreateSpline(Nodes({{1, 1, 0}, {2, 1, 0}}), parent);
  engine::Spline* s = Made();
  ASSERT_EQ(s->pointCount(), 4);
  engine::SplinePoint p;
  s->GetPoint(1, p, engine::Space::World);
  ExpectNear(p.position, {2, 1, 0});
  EXPECT_FLOAT_EQ(p.size, 1.0f);
  // Self space gives the stored value, 10 + 3 = 13. In world space the clone's own position would
  // be added.
  s->GetPoint(3, p, engine::Space::Self);
  EXPECT_FLOAT_EQ(p.size, 5.0f) << "a point past the list keeps the template's values";
  EXPECT_FLOAT_EQ(p.position.y, 13.0f);
  templ->GetPoint(0, p, engine::Space::Self);
  EXPECT_FLOAT_EQ(p.size, 5.0f) << "the template itself is untouched";
}

TEST_F(ComposeSplineTest, EmptyListsMissingNodesOrNoTemplateCreateNothing) {
  compose->CreateSpline({}, parent);
  std::vector<engine::Transform*> holed = Nodes({{0, 0, 0}});
  // The null comes after a valid node, so the whole list has to be checked before anything is
  // cloned; otherwise a partly filled spline would be left under the parent.
  holed.push_back(nullptr);
  compose->CreateSpline(holed, parent);
  compose->splineCompPrefab = nullptr;
  compose->CreateSpline(Nodes({{0, 0, 0}}), parent);
  EXPECT_EQ(parent->childCount(), 0);
  // One log entry for each refused call: the empty list, the missing node and the missing
  // template.
  EXPECT_EQ(LogCount("ComposeSpline.CreateSpline"), 3);
  // No parent: the clone is a root of the scene.
  compose->splineCompPrefab = templ;
  compose->CreateSpline(Nodes({{7, 0, 0}}), nullptr);
  int clones = 0;
  for (const auto& go : scenes().GetActiveScene().objects())
    if (go->name == "SplineTemplate" && !go->transform()->parent()) ++clones;
  // The clone keeps the template's name and the template is a root as well, so two matches mean
  // exactly one clone was made.
  EXPECT_EQ(clones, 2);
}

}  // namespace
}  // namespace game
