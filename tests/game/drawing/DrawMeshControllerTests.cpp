// The drawn stroke: node spacing, the ink limit, the start test, walls, segment poses and the
// path holder that gathers the finished stroke.
#include <cmath>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/drawing/DrawingFixture.h"

namespace game::testing {
namespace {

using engine::Vector3;

class Counter : public engine::MonoBehaviour {
  PF_COMPONENT(Counter)
 public:
  int calls = 0;
  void Hit() { ++calls; }
};

TEST_F(DrawingTest, AFarFingerIsFollowedOneSpacingPerFrameAndTheRemainderIsLeft) {
  BuildStage(100);
  Continue(0, 0);
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 1);
  ExpectNear(Node(0), {0, 0, 0});
  for (int i = 0; i < 6; ++i) Continue(2.2f, 0);  // the finger jumps and stays
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 5);     // 0.5, 1.0, 1.5, 2.0 — nothing for the last 0.2
  ASSERT_EQ(draw->ValidBoxes().size(), 4u);
  for (int i = 1; i <= 4; ++i) {
    ExpectNear(Node(i), {0.5f * i, 0, 0});
    const engine::Transform* box = draw->ValidBoxes()[static_cast<size_t>(i - 1)].Get();
    ExpectNear(box->position(), {0.5f * i - 0.25f, 0, 0});
    EXPECT_NEAR(box->localScale().x, 0.5f, 1e-4f);
  }
  // A finger exactly one spacing from the last node gets a node at its own point.
  Continue(2.0f, 0.5f);
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 6);
  ExpectNear(Node(5), {2.0f, 0.5f, 0});
}

struct InkCase {
  int maxNodeCount;
  int nodes;
};

class InkLimit : public DrawingTest, public ::testing::WithParamInterface<InkCase> {};

// A stage without ink (a limit below 1) still gets its first node, and no more.
TEST_P(InkLimit, CapsTheStrokeHoweverLongTheFingerMoves) {
  BuildStage(GetParam().maxNodeCount);
  for (int i = 0; i < 40; ++i) Continue(0.5f * static_cast<float>(i), 0);
  EXPECT_EQ(draw->GetNodeCapsulesCount(), GetParam().nodes);
  EXPECT_EQ(static_cast<int>(draw->ValidBoxes().size()), GetParam().nodes - 1);
}

INSTANTIATE_TEST_SUITE_P(Drawing, InkLimit,
                         ::testing::Values(InkCase{10, 10}, InkCase{1, 1}, InkCase{0, 1}, InkCase{-3, 1}));

TEST_F(DrawingTest, TheStrokeStartsOnlyOnceThePointerHasLeftBlockingGeometry) {
  BuildStage(100);
  MakeWall({-2, 0, 0}, {1, 1, 2});
  Frames(1);
  Continue(-2, 0);
  Continue(-2, 0.2f);
  EXPECT_TRUE(draw->TryingToDraw());
  EXPECT_EQ(draw->GetNodeCapsulesCount(), 0);
  // Lifting before the first node leaves everything as it was; the next touch can draw.
  End();
  EXPECT_FALSE(draw->isDrawFinished);
  EXPECT_EQ(engine::GameObject::Find("PathHolder"), nullptr);
  Continue(-1, 0);
  EXPECT_FALSE(draw->TryingToDraw());
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 1);
  ExpectNear(Node(0), {-1, 0, 0});
}

// With a stage's perspective camera the test follows the pointer's own line of sight up to the
// drawing plane: over a block well off the view's centre the start is refused, and a block behind
// the plane (a pit's back wall) does not refuse a start in front of it.
TEST_F(DrawingTest, WithAPerspectiveCameraAStartOverABlockOffCentreIsRefused) {
  BuildStage(100);
  camera->orthographic = false;
  camera->fieldOfView = 60.0f;
  MakeWall({-2, -2, 0}, {2, 2, 2});    // the start platform, low on the left
  MakeWall({1.5f, 0, 3}, {2, 10, 2});  // a back wall, behind the plane
  Frames(1);
  auto pointAt = [&](engine::Vector3 world) {
    const engine::Vector3 px = camera->WorldToScreenPoint(world);
    input->fingerScreenPos = {px.x, px.y, 0.0f};
    engine::Input::InjectMouseMove({px.x, px.y});
    engine::Input::Update();
    draw->OnTouchContinue(TouchData{});
  };
  pointAt({-2, -1.6f, 0});  // inside the platform, under its top face
  EXPECT_TRUE(draw->TryingToDraw());
  EXPECT_EQ(draw->GetNodeCapsulesCount(), 0);
  pointAt({1.5f, 0, 0});  // over the gap, in front of the back wall
  EXPECT_FALSE(draw->TryingToDraw());
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 1);
  ExpectNear(Node(0), {1.5f, 0, 0});
}

TEST_F(DrawingTest, ANodeDrawnIntoAWallSitsATenthOffItsSurface) {
  BuildStage(100);
  MakeWall({1.05f, 0, 0}, {0.5f, 10, 10});  // its near face is at x = 0.8
  Frames(1);
  Continue(0, 0);
  Continue(0.55f, 0);
  Continue(1.1f, 0);  // this step's segment would cross the wall
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 3);
  ExpectNear(Node(2), {0.7f, 0, 0});
  EXPECT_NEAR(draw->ValidBoxes()[1]->localScale().x, 0.2f, 1e-3f);

  // Held behind the wall, the finger adds nothing until it has moved one spacing since the last node.
  Continue(1.3f, 0.2f);
  EXPECT_EQ(draw->GetNodeCapsulesCount(), 3);
  Continue(1.4f, 0.5f);
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 4);
  EXPECT_NEAR(Node(3).x, 0.7f, 1e-3f);
  EXPECT_GT(Node(3).y, 0.05f);
}

TEST_F(DrawingTest, PushingStraightIntoAWallStacksANodeWithoutBreakingThePath) {
  BuildStage(100);
  MakeWall({1.05f, 0, 0}, {0.5f, 10, 10});
  Frames(1);
  Continue(0, 0);
  Continue(0.55f, 0);
  Continue(1.1f, 0);
  Continue(1.7f, 0);  // straight on into the wall: the new node lands on the last one
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 4);
  ExpectNear(Node(3), Node(2));
  End();
  Frames(90);
  const Vector3 p = engine::GameObject::Find("PathHolder")->transform()->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_LT(p.y, -1.0f);
}

TEST_F(DrawingTest, AChainCatchingUpStopsAtTheWallUntilTheFingerMovesOn) {
  BuildStage(100);
  MakeWall({1.05f, 0, 0}, {0.5f, 10, 10});
  Frames(1);
  Continue(0, 0);
  for (int i = 0; i < 5; ++i) Continue(2.2f, 0);  // the finger waits behind the wall
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 2);
  ExpectNear(Node(1), {0.5f, 0, 0});
  Continue(2.7f, 0);
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 3);
  ExpectNear(Node(2), {0.7f, 0, 0});
}

TEST_F(DrawingTest, ASegmentSitsOnTheGapScaledAlongItsXAxis) {
  BuildStage(100);
  draw->AddNodeBox({0, 0, 0}, {0, 0.5f, 0});
  const engine::Transform* box = draw->ValidBoxes().back().Get();
  ExpectNear(box->position(), {0, 0.25f, 0});
  ExpectNear(box->localScale(), {0.5f, 1, 1});
  ExpectNear(box->right(), {0, 1, 0});
  EXPECT_EQ(box->parent(), nullptr);
}

TEST_F(DrawingTest, LiftingTheFingerGathersTheStrokeUnderOnePathHolderOnce) {
  BuildStage(100);
  auto* counter = engine::GameObject::Create("Counter")->AddComponent<Counter>();
  draw->DrawFinishedEvent.Subscribe(counter, &Counter::Hit);
  Continue(0, 0);
  for (int i = 0; i < 4; ++i) Continue(0.55f * static_cast<float>(i + 1), 0.1f * static_cast<float>(i));
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 5);
  End();
  // The lift laid the last node on the finger's point, 0.2 on from the chain's end.
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 6);
  ExpectNear(Node(5), {2.2f, 0.3f, 0});
  std::vector<Vector3> before;
  for (const auto& n : draw->ValidCapsules()) before.push_back(n->position());
  for (const auto& b : draw->ValidBoxes()) before.push_back(b->position());

  engine::GameObject* holder = engine::GameObject::Find("PathHolder");
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(draw->isDrawFinished);
  EXPECT_EQ(counter->calls, 1);
  auto* body = holder->GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass(), 500.0f);
  EXPECT_EQ(static_cast<int>(body->constraints()), 48);
  EXPECT_FALSE(body->isKinematic());
  ExpectNear(holder->transform()->position(), {0, 0, 0});
  ASSERT_EQ(holder->transform()->childCount(), 11);  // six nodes, then five segments
  for (int i = 0; i < 11; ++i) ExpectNear(holder->transform()->GetChild(i)->position(), before[static_cast<size_t>(i)]);
  EXPECT_EQ(holder->transform()->GetChild(0), draw->ValidCapsules()[0].Get());
  EXPECT_EQ(holder->transform()->GetChild(6), draw->ValidBoxes()[0].Get());

  // Later touches change nothing, and the holder falls as one body.
  Continue(3, 3);
  End();
  EXPECT_EQ(draw->GetNodeCapsulesCount(), 6);
  EXPECT_EQ(counter->calls, 1);
  Frames(30);
  EXPECT_LT(holder->transform()->position().y, -0.5f);
  for (int i = 1; i < 6; ++i)
    EXPECT_NEAR(Vector3::Distance(Node(i), Node(i - 1)),
                Vector3::Distance(before[static_cast<size_t>(i)], before[static_cast<size_t>(i - 1)]), 1e-3f);
}

TEST_F(DrawingTest, HidingThePreviewSwitchesOffTheMeshesAndKeepsTheColliders) {
  BuildStage(100);
  for (engine::Transform* tmpl : {nodeTemplate, segmentTemplate}) {
    engine::GameObject* look = engine::GameObject::Create("Look", tmpl);
    look->AddComponent<engine::MeshFilter>()->mesh = "Box";
    look->AddComponent<engine::MeshRenderer>();
  }
  Continue(0, 0);
  Continue(0.6f, 0);
  Continue(1.2f, 0);
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 3);
  draw->HideValidPreviewMeshes();
  auto check = [](const engine::Ref<engine::Transform>& t) {
    EXPECT_FALSE(t->GetComponentInChildren<engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(t->GetComponent<engine::Collider>()->enabled());
  };
  for (const auto& n : draw->ValidCapsules()) check(n);
  for (const auto& b : draw->ValidBoxes()) check(b);
}

struct LiftCase {
  const char* what;
  int ink;
  float liftX;
  bool wall;                // a wall with its near face at x = 1.8
  std::vector<float> tail;  // x of the nodes after the one at 1.0, the lift's included
};

class LiftPoint : public DrawingTest, public ::testing::WithParamInterface<LiftCase> {};

// The stroke ends where the finger lifts: the chain catches up to the lift point and its last
// node sits on it, within the ink and short of a wall; a finger within a tenth of the chain's
// end adds nothing.
TEST_P(LiftPoint, TheStrokeEndsWhereTheFingerLifts) {
  const LiftCase& c = GetParam();
  BuildStage(c.ink);
  if (c.wall) MakeWall({2.05f, 0, 0}, {0.5f, 10, 10});
  Frames(1);
  Continue(0, 0);
  Continue(0.55f, 0);
  Continue(1.1f, 0);
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 3);
  Continue(c.liftX, 0);  // the finger's last frame: the chain lays at most one spacing of it
  End();
  std::vector<float> tail;
  for (int i = 3; i < draw->GetNodeCapsulesCount(); ++i) tail.push_back(Node(i).x);
  ASSERT_EQ(tail.size(), c.tail.size());
  for (size_t i = 0; i < tail.size(); ++i) EXPECT_NEAR(tail[i], c.tail[i], 1e-3f) << i;
  EXPECT_EQ(draw->ValidBoxes().size(), static_cast<size_t>(draw->GetNodeCapsulesCount() - 1));
}

INSTANTIATE_TEST_SUITE_P(Drawing, LiftPoint,
                         ::testing::Values(LiftCase{"short remainder", 100, 1.3f, false, {1.3f}},
                                           LiftCase{"finger ahead", 100, 2.2f, false, {1.5f, 2.0f, 2.2f}},
                                           LiftCase{"within a tenth", 100, 1.05f, false, {}},
                                           LiftCase{"ink runs out", 4, 2.2f, false, {1.5f}},
                                           LiftCase{"wall on the way", 100, 2.6f, true, {1.5f, 1.7f}}));

TEST_F(DrawingTest, AQuickTapMakesAOneNodePath) {
  BuildStage(100);
  Continue(1, 1);
  End();
  engine::GameObject* holder = engine::GameObject::Find("PathHolder");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->transform()->childCount(), 1);
  EXPECT_TRUE(draw->ValidBoxes().empty());
}

TEST_F(DrawingTest, TheStrokeFollowsTheTouchManagersEvents) {
  BuildStage(100);
  // The fixture has no input system: each frame's input step runs by hand before the frame.
  engine::Input::InjectFingerDown(0, Pixels(0, 0));
  engine::Input::Update();
  input->OnPointerDown();
  Frames(1);  // the touch manager raises a continue event every frame while the finger is down
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 1);
  engine::Input::InjectFingerMove(0, Pixels(1.05f, 0));
  for (int i = 0; i < 4; ++i) {
    engine::Input::Update();
    Frames(1);
  }
  EXPECT_EQ(draw->GetNodeCapsulesCount(), 3);
  engine::Input::InjectFingerUp(0);
  engine::Input::Update();
  input->OnPointerUp();
  EXPECT_TRUE(draw->isDrawFinished);
  EXPECT_NE(engine::GameObject::Find("PathHolder"), nullptr);
}

// A turn of the phone (or any new screen size) under a held stroke takes the stroke back with its
// ink; the finger still down draws nothing more, and the next touch draws a fresh stroke.
TEST_F(DrawingTest, AScreenChangeMidStrokeTakesTheStrokeBackAndRefundsItsInk) {
  BuildStage(10);
  for (int i = 0; i < 4; ++i) Continue(0.6f * static_cast<float>(i), 0);
  ASSERT_EQ(draw->GetNodeCapsulesCount(), 4);
  Frames(1);
  const float spent = inkBar->fillAmount;
  const engine::Ref<engine::Transform> firstNode = draw->ValidCapsules()[0];
  engine::Screen::SetSize(1920, 1080);
  Continue(2.0f, 0);
  EXPECT_EQ(draw->GetNodeCapsulesCount(), 0);
  EXPECT_TRUE(draw->ValidBoxes().empty());
  EXPECT_TRUE(draw->StrokeCancelled());
  Frames(2);
  EXPECT_EQ(firstNode.Get(), nullptr);   // the nodes are gone from the stage
  EXPECT_GT(inkBar->fillAmount, spent);  // the bar fills back towards full
  // The same finger moving on, then lifted: no path, nothing finished.
  for (int i = 0; i < 3; ++i) Continue(1.0f + 0.5f * static_cast<float>(i), 1.0f);
  EXPECT_EQ(draw->GetNodeCapsulesCount(), 0);
  End();
  EXPECT_FALSE(draw->isDrawFinished);
  EXPECT_EQ(engine::GameObject::Find("PathHolder"), nullptr);
  // A new touch on the new screen draws with the whole ink.
  for (int i = 0; i < 20; ++i) Continue(0.6f * static_cast<float>(i) - 4.0f, 0);
  EXPECT_EQ(draw->GetNodeCapsulesCount(), 10);
  End();
  EXPECT_TRUE(draw->isDrawFinished);
}

}  // namespace
}  // namespace game::testing
