// The touch surface in a real UI: fingers go through finger tracking and the event system to the
// touch manager, and buttons drawn over the surface keep their touches to themselves.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/input/InputManager.h"
#include "game/input/TouchSurface.h"
#include "tests/game/ui/UiTestFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Input;
using engine::RectTransform;

class TouchSurfaceTest : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    manager = GameObject::Create("InputManager")->AddComponent<InputManager>();
    manager->TouchStartEvent.Subscribe(manager, std::function<void(TouchData)>([this](TouchData) { ++starts; }));
    manager->TouchEndEvent.Subscribe(manager, std::function<void(TouchData)>([this](TouchData) { ++ends; }));
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* surface = GameObject::Create("TouchSurface", canvas->transform());
    auto* rt = surface->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    surface->AddComponent<engine::RaycastTarget>();
    surface->AddComponent<TouchSurface>();
    GameObject* button = GameObject::Create("Button", canvas->transform());  // drawn over the surface
    button->AddComponent<RectTransform>()->sizeDelta = {300, 300};
    button->AddComponent<engine::RaycastTarget>();
    button->AddComponent<engine::Button>();
  }
  InputManager* manager = nullptr;
  int starts = 0, ends = 0;
};

TEST_F(TouchSurfaceTest, OnlyFingersOnTheSurfaceStartATouchAndTheirLiftEndsItAnywhere) {
  Input::InjectFingerDown(1, {540, 960});  // on the button
  Frames(1);
  EXPECT_EQ(starts, 0);
  Input::InjectFingerUp(1);
  Frames(1);

  Input::InjectFingerDown(2, {100, 100});  // on the surface
  Frames(1);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(manager->touchState, TouchState::Continue);
  Input::InjectFingerMove(2, {540, 960});
  Frames(1);
  EXPECT_EQ(manager->fingerScreenPos, engine::Vector3(540, 960, 0));
  Input::InjectFingerUp(2);  // lifts over the button: the surface still hears the up
  Frames(1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(manager->touchState, TouchState::None);
}

TEST_F(TouchSurfaceTest, ASecondFingerNeitherStartsNorEndsTheTouch) {
  Input::InjectFingerDown(1, {100, 100});
  Frames(1);
  Input::InjectFingerDown(2, {900, 100});
  Frames(1);
  Input::InjectFingerUp(2);
  Frames(1);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(manager->touchState, TouchState::Continue);
  Input::InjectFingerUp(1);
  Frames(1);
  EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace game
