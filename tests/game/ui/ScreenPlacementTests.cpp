// An element's second placement on wide screens, taken and given back as the window turns.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ScreenPlacement.h"
#include "tests/game/ui/UiTestFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;

class LandscapePlacementTest : public testing::UiTest {};

// Turns the screen from portrait to landscape and back, checking that the second placement is
// applied once on the way in and the first one restored on the way out.
TEST_F(LandscapePlacementTest, FollowsTheScreensShapeBothWaysAndLeavesOtherEditsAlone) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  GameObject* go = GameObject::Create("Button", canvas->transform());
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.0f};
  rt->anchoredPosition = {-250, 190};
  rt->sizeDelta = {420, 190};
  // Inactive while the component is added, so its placement fields are filled before its creation
  // steps run.
  go->SetActive(false);
  auto* wide = go->AddComponent<LandscapePlacement>();
  wide->anchorMin = wide->anchorMax = wide->pivot = {0, 0};
  wide->anchoredPosition = {50, 50};
  wide->sizeDelta = {320, 170};
  go->SetActive(true);
  Frames(1);
  EXPECT_FALSE(wide->Wide());
  EXPECT_EQ(rt->anchoredPosition.x, -250.0f) << "portrait: as laid out";

  engine::Screen::SetSize(1920, 1080);
  Frames(1);
  ASSERT_TRUE(wide->Wide());
  // With anchors and pivot all at 0, the anchored position is the rectangle's lower left corner,
  // so 50, 50 can be read directly as its minimum.
  const engine::UiRect r = rt->GetScreenRect();
  EXPECT_NEAR(r.xMin, 50.0f, 0.01f) << "the canvas scale is 1 at 1920x1080";
  EXPECT_NEAR(r.yMin, 50.0f, 0.01f);
  EXPECT_NEAR(r.width(), 320.0f, 0.01f);
  rt->anchoredPosition.x = 60;  // a tween or a script moving it
  Frames(1);
  EXPECT_EQ(rt->anchoredPosition.x, 60.0f) << "written on a change of shape only";

  engine::Screen::SetSize(1080, 1920);
  Frames(1);
  EXPECT_FALSE(wide->Wide());
  EXPECT_EQ(rt->anchorMin, Vector2(0.5f, 0.0f));
  EXPECT_EQ(rt->pivot, Vector2(0.5f, 0.5f));
  // The portrait position returns, untouched by the 60 written while wide.
  EXPECT_EQ(rt->anchoredPosition, Vector2(-250, 190));
  EXPECT_EQ(rt->sizeDelta, Vector2(420, 190));
}

}  // namespace
}  // namespace game
