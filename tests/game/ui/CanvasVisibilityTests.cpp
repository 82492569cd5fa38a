#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "game/ui/CanvasVisibilityController.h"
#include "tests/game/app/GameTestFixture.h"

namespace game {
namespace {

using engine::CanvasGroup;

class CanvasVisibilityTest : public testing::GameTest {
 protected:
  // A piece with its canvas group on a child, as buttons are usually built.
  CanvasVisibilityController* MakePiece(bool startHidden) {
    engine::GameObject* root = engine::GameObject::Create("Piece");
    engine::GameObject* child = engine::GameObject::Create("Group", root->transform());
    group = child->AddComponent<CanvasGroup>();
    // Creation steps run inside AddComponent, so the flag must be set before: build inactive.
    root->SetActive(false);
    auto* c = root->AddComponent<CanvasVisibilityController>();
    c->startHidden = startHidden;
    root->SetActive(true);
    return c;
  }
  bool Touchable() const { return group->interactable && group->blocksRaycasts; }

  CanvasGroup* group = nullptr;
};

TEST_F(CanvasVisibilityTest, StartsAsSetAndHoldsStill) {
  for (bool hidden : {true, false}) {
    CanvasVisibilityController* c = MakePiece(hidden);
    EXPECT_EQ(c->Canvas(), group);
    EXPECT_FLOAT_EQ(group->alpha, hidden ? 0.0f : 1.0f);
    EXPECT_EQ(Touchable(), !hidden);
    Frames(5);
    EXPECT_EQ(group->alpha, hidden ? 0.0f : 1.0f);
    EXPECT_EQ(Touchable(), !hidden);
  }
}

// Fading in at several frame times: never touchable before the opacity has snapped to exactly 1,
// and the fade is done in about 0.3 s (ln 100 / 15 = 0.307 s to come within 0.01).
TEST_F(CanvasVisibilityTest, ShowTakesTouchesOnlyOnceFullyVisible) {
  for (float dt : {1.0f / 999.0f, 1.0f / 60.0f, 1.0f / 20.0f}) {
    CanvasVisibilityController* c = MakePiece(true);
    c->Show();
    float t = 0.0f;
    float previous = 0.0f;
    while (group->alpha < 1.0f && t < 1.0f) {
      Frames(1, dt);
      t += dt;
      EXPECT_GE(group->alpha, previous);
      previous = group->alpha;
      EXPECT_EQ(Touchable(), group->alpha == 1.0f) << "alpha " << group->alpha << " dt " << dt;
    }
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(Touchable());
    EXPECT_NEAR(t, 0.307f, dt + 0.002f) << "dt " << dt;
  }
}

TEST_F(CanvasVisibilityTest, HideStopsTouchesAtTheFirstFrameAndSnapsToZero) {
  CanvasVisibilityController* c = MakePiece(false);
  c->Hide();
  EXPECT_TRUE(Touchable());  // only the target changed
  Frames(1, 1.0f / 999.0f);  // e^(−15/999) ≈ 0.985: already below 0.99
  EXPECT_FALSE(Touchable());
  EXPECT_LT(group->alpha, 0.99f);
  Frames(400, 1.0f / 999.0f);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(c->TargetAlpha(), 0.0f);
}

TEST_F(CanvasVisibilityTest, ShowDuringAFadeOutTurnsBackFromTheCurrentOpacity) {
  CanvasVisibilityController* c = MakePiece(false);
  c->Hide();
  Frames(3);
  const float low = group->alpha;
  ASSERT_GT(low, 0.0f);
  ASSERT_LT(low, 0.99f);
  c->Show();
  Frames(1);
  EXPECT_GT(group->alpha, low);
  EXPECT_FALSE(Touchable());
  Frames(60);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(Touchable());
}

TEST_F(CanvasVisibilityTest, RepeatedShowOnAVisiblePieceChangesNothing) {
  CanvasVisibilityController* c = MakePiece(false);
  for (int i = 0; i < 3; ++i) {
    c->Show();
    Frames(1);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(Touchable());
  }
}

}  // namespace
}  // namespace game
