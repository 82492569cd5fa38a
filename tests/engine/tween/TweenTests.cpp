// Tween timing, easing, loops, start values, callbacks, kills, targets and takeovers, driven the
// way the frame drives them (TweenSystem at the tween step of Engine::Frame).
#include <gtest/gtest.h>

#include <vector>

#include "engine/StandardEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

constexpr float kDt = 0.05f;

class TweenTest : public ::testing::Test {
 protected:
  void TearDown() override { tweens_.KillAll(); }
  void Frames(int n, float dt = kDt) { engine_.RunFrames(n, dt); }
  Tween Float(float end, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }

  StandardEngine host_{StandardEngine::kTweens};
  Engine& engine_ = host_.engine();
  TweenSystem& tweens_ = host_.tweens();
  float value = 0.0f;
};

TEST_F(TweenTest, EasesFromTheStartToTheEndOverItsDuration) {
  struct Case {
    Ease ease;
    float atQuarter, atHalf;
  } cases[] = {
      {Ease::Linear, 2.5f, 5.0f},
      {Ease::OutQuad, 10.0f * (1 - 0.75f * 0.75f), 7.5f},           // 1 − (1 − t)²
      {Ease::InOutCubic, 10.0f * 4 * 0.25f * 0.25f * 0.25f, 5.0f},  // 4t³ below the middle
  };
  for (const Case& c : cases) {
    value = 0.0f;
    bool done = false;
    Tween t = Float(10.0f, 1.0f).SetEase(c.ease).OnComplete([&done] { done = true; });
    Frames(5);
    EXPECT_NEAR(value, c.atQuarter, 1e-4f);
    Frames(5);
    EXPECT_NEAR(value, c.atHalf, 1e-4f);
    Frames(9);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_EQ(value, 10.0f);  // the last frame lands exactly on the end
    EXPECT_TRUE(done);
    EXPECT_FALSE(t.IsActive());
  }
  // The library's default is out-quad.
  value = 0.0f;
  Float(10.0f, 1.0f);
  Frames(10);
  EXPECT_NEAR(value, 7.5f, 1e-4f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndRunEndlessly) {
  struct Sample {
    int frames;
    float expected;
  };
  struct Case {
    int loops;
    LoopType type;
    std::vector<Sample> samples;  // cumulative frames of 0.05 s, linear 0 → 10 over 0.5 s
    bool completes;
  } cases[] = {
      {3, LoopType::Restart, {{5, 5.0f}, {10, 0.0f}, {15, 5.0f}, {30, 10.0f}}, true},
      {2, LoopType::Yoyo, {{5, 5.0f}, {10, 10.0f}, {13, 7.0f}, {20, 0.0f}}, true},
      {-1, LoopType::Yoyo, {{5, 5.0f}, {13, 7.0f}, {25, 5.0f}, {216, 4.0f}}, false},
      {2, LoopType::Incremental, {{5, 5.0f}, {15, 15.0f}, {20, 20.0f}}, true},
  };
  for (const Case& c : cases) {
    value = 0.0f;
    int completions = 0;
    Tween t = Float(10.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    int played = 0;
    for (const Sample& s : c.samples) {
      Frames(s.frames - played);
      played = s.frames;
      EXPECT_NEAR(value, s.expected, 1e-3f)
          << "loops " << c.loops << " type " << static_cast<int>(c.type) << " at frame " << s.frames;
    }
    EXPECT_EQ(completions, c.completes ? 1 : 0);
    EXPECT_EQ(t.IsActive(), !c.completes);
    t.Kill();
  }
}

TEST_F(TweenTest, FromAppliesTheStartValueAtOnceAndDelaysWait) {
  value = 3.0f;
  Float(10.0f, 1.0f).From(-2.0f).SetEase(Ease::Linear);
  EXPECT_EQ(value, -2.0f);  // before any frame
  Frames(10);
  EXPECT_NEAR(value, 4.0f, 1e-4f);

  tweens_.KillAll();
  value = 0.0f;
  Float(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(9);
  EXPECT_EQ(value, 0.0f);
  Frames(11);
  EXPECT_NEAR(value, 5.0f, 1e-4f);
}

TEST_F(TweenTest, KillStopsWithoutTheCallbackUnlessCompleting) {
  int completions = 0;
  Tween a = Float(10.0f, 1.0f).OnComplete([&] { ++completions; });
  Frames(2);
  const float held = value;
  a.Kill();
  Frames(30);
  EXPECT_EQ(value, held);
  EXPECT_EQ(completions, 0);
  a.Kill();  // killing a dead handle is harmless
  a.SetEase(Ease::Linear).SetLoops(3);

  Tween b = Float(20.0f, 1.0f).OnComplete([&] { ++completions; });
  Frames(2);
  b.Complete();
  EXPECT_EQ(value, 20.0f);
  EXPECT_EQ(completions, 1);
}

// A tween killed from inside its own setter (directly, by a takeover, or by KillAll) must not
// have its setter destroyed while that setter is still running: the setter here reads its own
// captured state after the kill (a heap-use-after-free under the sanitizers if it were freed).
TEST_F(TweenTest, ATweenKilledFromItsOwnSetterFinishesTheCallSafely) {
  GameObject* go = GameObject::Create("Faded");
  auto* group = go->AddComponent<CanvasGroup>();
  const std::vector<float> marks{1.0f, 2.0f, 3.0f};
  enum class How { Kill, Takeover, KillAll };
  for (How how : {How::Kill, How::Takeover, How::KillAll}) {
    tweens_.KillAll();
    Tween self;
    float seen = 0.0f;
    int calls = 0;
    self = tweens_
               .CreateFloat([] { return 0.0f; },
                            [&, marks, how, group](float) {
                              ++calls;
                              if (how == How::Kill) self.Kill();
                              if (how == How::Takeover) TweenFade(group, 0.25f, 0.1f);
                              if (how == How::KillAll) Tweens::KillAll();
                              seen = marks[2];
                            },
                            1.0f, 1.0f)
               .SetTarget(group, {TweenFamily::Alpha, 0xF});
    Frames(3);
    EXPECT_EQ(calls, 1) << static_cast<int>(how);
    EXPECT_EQ(seen, 3.0f);
    EXPECT_FALSE(self.IsActive());
    // The takeover's own fade, made during the pass, ran on from the next frame to its end.
    if (how == How::Takeover) {
      EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    }
  }
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsSilently) {
  GameObject* go = GameObject::Create("Moved");
  int completions = 0;
  Tween t = TweenLocalMoveX(go->transform(), 5.0f, 1.0f).OnComplete([&] { ++completions; });
  Frames(4);
  EXPECT_GT(go->transform()->localPosition().x, 0.0f);
  GameObject::Destroy(go);
  Frames(40);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, ALaterTweenOfTheSamePropertyTakesOver) {
  GameObject* go = GameObject::Create("Moved");
  Transform* tr = go->transform();
  Tween first = TweenLocalMoveX(tr, 10.0f, 1.0f);
  Tween other = TweenLocalMoveY(tr, 4.0f, 1.0f);  // another component: both run
  Frames(5);
  TweenLocalMoveX(tr, -10.0f, 0.5f).SetEase(Ease::Linear);
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(other.IsActive());
  Frames(20);
  EXPECT_NEAR(tr->localPosition().x, -10.0f, 1e-4f);
  EXPECT_NEAR(tr->localPosition().y, 4.0f, 1e-4f);

  // Alpha of a canvas group: the panel ends at the later fade's target.
  auto* group = go->AddComponent<CanvasGroup>();
  TweenFade(group, 1.0f, 0.75f).From(0.0f);
  Frames(3);
  TweenFade(group, 0.0f, 0.75f);
  Frames(30);
  EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(TweenTest, RotationsTakeTheShortWayAndRelativeSpinsMakeFullTurns) {
  GameObject* go = GameObject::Create("Spun");
  Transform* tr = go->transform();
  tr->SetLocalRotation(Quaternion::Euler(0, 350, 0));
  TweenLocalRotate(tr, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Frames(10);  // halfway: through 0, not back through 180
  EXPECT_NEAR(Quaternion::Angle(tr->localRotation(), Quaternion::identity()), 0.0f, 0.05f);
  Frames(10);
  EXPECT_NEAR(Quaternion::Angle(tr->localRotation(), Quaternion::Euler(0, 10, 0)), 0.0f, 0.05f);

  // A flag's five-turn spin: +360° about the local y axis in 0.1 s, five runs from the start.
  const Quaternion start = Quaternion::Euler(20, 30, 0);
  tr->SetLocalRotation(start);
  int completions = 0;
  TweenLocalRotate(tr, {0, 360, 0}, 0.1f, RotateMode::LocalAxisAdd)
      .SetLoops(5, LoopType::Restart)
      .SetEase(Ease::Linear)
      .OnComplete([&] { ++completions; });
  engine_.Frame(0.05f);  // half a turn
  EXPECT_NEAR(Quaternion::Angle(tr->localRotation(), start * Quaternion::Euler(0, 180, 0)), 0.0f, 0.1f);
  engine_.RunFrames(9, 0.05f);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(Quaternion::Angle(tr->localRotation(), start), 0.0f, 0.1f);

  // The same spin in Euler numbers.
  tr->SetLocalRotation(Quaternion::identity());
  TweenLocalRotate(tr, {0, 360, 0}, 0.2f, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
  engine_.RunFrames(2, 0.05f);
  EXPECT_NEAR(Quaternion::Angle(tr->localRotation(), Quaternion::Euler(0, 180, 0)), 0.0f, 0.1f);
}

TEST_F(TweenTest, PunchScaleSwellsAndSettlesBackToTheStart) {
  GameObject* go = GameObject::Create("Popped");
  Transform* tr = go->transform();
  tr->SetLocalScale({2, 2, 2});
  const Vector3 punch{3, 3, 3};
  TweenPunchScale(tr, punch, 0.5f, 5, 1.0f);
  float largest = 0.0f, smallest = 10.0f;
  for (int i = 0; i < 99; ++i) {
    engine_.Frame(0.005f);
    largest = Mathf::Max(largest, tr->localScale().x);
    smallest = Mathf::Min(smallest, tr->localScale().x);
  }
  EXPECT_NEAR(largest, 5.0f, 0.05f);  // start + punch at the strongest point
  EXPECT_LT(smallest, 2.0f);          // elasticity 1: full backswings below the start
  engine_.Frame(0.005f);
  EXPECT_EQ(tr->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(PunchCurve(0.0f, 5, 1.0f), 0.0f);
  EXPECT_EQ(PunchCurve(1.0f, 5, 1.0f), 0.0f);
}

TEST_F(TweenTest, WorldMovesAndColourAlphaReachTheirTargets) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  GameObject* go = GameObject::Create("Moved", parent->transform());
  TweenMove(go->transform(), {1, 2, 3}, 0.5f);
  auto* image = go->AddComponent<Image>();
  image->color = {0.2f, 0.4f, 0.6f, 1.0f};
  TweenFade(image, 0.0f, 0.5f);
  Frames(10);
  EXPECT_NEAR((go->transform()->position() - Vector3(1, 2, 3)).magnitude(), 0.0f, 1e-4f);
  EXPECT_EQ(image->color.a, 0.0f);
  EXPECT_FLOAT_EQ(image->color.r, 0.2f);  // only the alpha moved
}

// A tutorial hand swinging across the screen: a UI element's local x is its layout position.
TEST_F(TweenTest, UiElementsMoveByTheirLayoutPosition) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* hand = GameObject::Create("Hand", canvas->transform());
  auto* rt = hand->AddComponent<RectTransform>();
  TweenLocalMoveX(hand->transform(), 250.0f, 0.75f)
      .From(-250.0f)
      .SetEase(Ease::InOutCubic)
      .SetLoops(-1, LoopType::Yoyo);
  EXPECT_FLOAT_EQ(rt->anchoredPosition.x, -250.0f);  // the start value at once
  engine_.RunFrames(15, 0.025f);                     // half of the first swing
  EXPECT_NEAR(rt->anchoredPosition.x, 0.0f, 1e-3f);
  engine_.RunFrames(15, 0.025f);
  EXPECT_NEAR(rt->anchoredPosition.x, 250.0f, 1e-3f);
  engine_.RunFrames(30, 0.025f);  // and back
  EXPECT_NEAR(rt->anchoredPosition.x, -250.0f, 1e-3f);
  EXPECT_EQ(hand->transform()->localPosition().x, 0.0f);  // the Transform itself stays put
}

}  // namespace
}  // namespace engine
