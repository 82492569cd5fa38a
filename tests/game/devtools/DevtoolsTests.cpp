// The developer tools on small fixtures: the vehicle picker's corner taps and Apply, the touch info
// panel's text, the joystick mover and the vehicle tester's one Start press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/base/LevelSignals.h"
#include "game/devtools/GMTool.h"
#include "game/devtools/InputTestInfoCanvas.h"
#include "game/devtools/SimpleController.h"
#include "game/devtools/VehicleTester.h"
#include "game/input/InputManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/game/app/GameTestFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Input;
using engine::Vector2;
using engine::Vector3;

class DevtoolsTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Screen::SetSize(1000, 2000);
  }
  // A finger goes down at `px` for one frame and lifts at the next (the engine's input step runs
  // before the updates; this fixture's engine has no input system, so it is run here).
  void Tap(Vector2 px) {
    Input::InjectFingerDown(7, px);
    Input::Update();
    Frames(1);
    Input::InjectFingerUp(7);
    Input::Update();
    Frames(1);
  }
};

// ---- GMTool ----

struct Picker {
  GMTool* tool = nullptr;
  CanvasVisibilityController* panel = nullptr;
  engine::Dropdown* dropdown = nullptr;
};

Picker MakePicker() {
  Picker p;
  GameObject* go = GameObject::Create("GMTool");
  go->AddComponent<engine::CanvasGroup>();
  p.panel = go->AddComponent<CanvasVisibilityController>();
  p.panel->Hide();
  GameObject* list = GameObject::Create("VehicleDropdown", go->transform());
  p.dropdown = list->AddComponent<engine::Dropdown>();
  p.dropdown->options = {"left over", "from the scene"};
  p.tool = go->AddComponent<GMTool>();
  p.tool->dropdown = p.dropdown;
  return p;
}

TEST_F(DevtoolsTest, PickerListsTheFourVehicleTypesInValueOrder) {
  Picker p = MakePicker();
  Frames(1);
  EXPECT_EQ(p.tool->visibility.Get(), p.panel);
  EXPECT_EQ(p.dropdown->options, (std::vector<std::string>{"Bicycle", "Scooter", "Wheelchair", "Skateboard"}));
}

TEST_F(DevtoolsTest, OnlyTheTopLeftTenthCountsAndTheSixthCornerTapShowsThePanel) {
  Picker p = MakePicker();
  Frames(1);
  // The 1000 x 2000 screen's corner is x < 100 and y > 1800 (origin bottom-left).
  struct Case {
    Vector2 px;
    bool counts;
  };
  for (const Case& c : {Case{{99, 1801}, true}, Case{{100, 1801}, false}, Case{{99, 1800}, false},
                        Case{{500, 1000}, false}, Case{{0, 2000}, true}}) {
    const int before = p.tool->tapCount;
    Tap(c.px);
    EXPECT_EQ(p.tool->tapCount, before + (c.counts ? 1 : 0)) << c.px.x << ", " << c.px.y;
  }
  // Two have counted; taps elsewhere neither count nor reset. Three more leave it hidden.
  for (int i = 0; i < 3; ++i) Tap({10, 1990});
  EXPECT_EQ(p.tool->tapCount, 5);
  EXPECT_EQ(p.panel->TargetAlpha(), 0.0f);
  Tap({10, 1990});
  EXPECT_EQ(p.tool->tapCount, 6);
  EXPECT_EQ(p.panel->TargetAlpha(), 1.0f);
}

TEST_F(DevtoolsTest, ApplyStoresTheSelectedIndexAndReloadsTheCurrentScene) {
  UseBuild(3);
  ASSERT_TRUE(scenes().LoadSceneNow(2));
  Picker p = MakePicker();
  Frames(1);
  p.dropdown->SetValue(2);
  p.tool->OnTapApply();
  EXPECT_EQ(engine::Prefs::GetInt(VehicleManager::overrideKey, -5), 2);
  Frames(1);
  EXPECT_EQ(activeIndex(), 2);
  EXPECT_EQ(GameObject::Find("GMTool"), nullptr) << "the scene was loaded afresh";
}

// ---- InputTestInfoCanvas ----

TEST_F(DevtoolsTest, InfoPanelFirstPrintsTheIdleStateThenEveryTouchRecord) {
  GameObject* input = GameObject::Create("InputManager");
  InputManager* manager = input->AddComponent<InputManager>();
  GameObject* label = GameObject::Create("Info");
  auto* text = label->AddComponent<engine::Text>();
  auto* info = label->AddComponent<InputTestInfoCanvas>();
  info->infoText = text;
  Frames(1);
  EXPECT_EQ(text->text,
            "isLevelActive: False\n\n"
            "touchState:\n    None\n"
            "fingerScreenPos:\n    (0, 0, 0)\n"
            "initialPos:\n    (0.000, 0.000, 0.000)\n"
            "currentPos:\n    (0.000, 0.000, 0.000)\n"
            "absoluteDelta:\n    (0.000, 0.000, 0.000)\n"
            "frameDelta:\n    (0.000, 0.000, 0.000)\n");

  // A finger down at (250, 500), then moved to (400, 300): the continue record of that frame.
  Input::InjectFingerDown(3, {250, 500});
  Input::Update();
  manager->OnPointerDown();
  Frames(1);
  Input::InjectFingerMove(3, {400, 300});
  Input::Update();
  Frames(1);
  EXPECT_EQ(text->text,
            "isLevelActive: False\n\n"
            "touchState:\n    Continue\n"
            "fingerScreenPos:\n    (400, 300, 0)\n"
            "initialPos:\n    (0.250, 0.500, 0.000)\n"
            "currentPos:\n    (0.400, 0.300, 0.000)\n"
            "absoluteDelta:\n    (0.150, -0.200, 0.000)\n"
            "frameDelta:\n    (0.150, -0.200, 0.000)\n");
}

// ---- SimpleController ----

class SimpleControllerTest : public DevtoolsTest {
 protected:
  void SetUp() override {
    DevtoolsTest::SetUp();
    manager = GameObject::Create("InputManager")->AddComponent<InputManager>();
    walker = GameObject::Create("Walker")->AddComponent<SimpleController>();
    walker->movementSpeed = 3.0f;
    walker->rotationSpeed = 8.0f;
    Frames(1);
  }
  static TouchData Drag(float x, float y) {
    TouchData d;
    d.absoluteDelta = Vector3(x, y, 0);
    return d;
  }
  InputManager* manager = nullptr;
  SimpleController* walker = nullptr;
};

TEST_F(SimpleControllerTest, ATenthOfTheScreenWidthIsFullInput) {
  struct Case {
    Vector3 drag, input;
  };
  for (const Case& c : {Case{{0.05f, 0, 0}, {0.5f, 0, 0}}, Case{{0, 0.3f, 0}, {0, 0, 1}},
                        Case{{-0.03f, 0.04f, 0}, {-0.3f, 0, 0.4f}}, Case{{0.3f, 0.4f, 0}, {0.6f, 0, 0.8f}}}) {
    manager->TouchContinueEvent.Raise(Drag(c.drag.x, c.drag.y));
    EXPECT_NEAR(walker->targetInput.x, c.input.x, 1e-5f) << c.drag.x << ", " << c.drag.y;
    EXPECT_EQ(walker->targetInput.y, 0.0f);
    EXPECT_NEAR(walker->targetInput.z, c.input.z, 1e-5f) << c.drag.x << ", " << c.drag.y;
  }
  manager->TouchEndEvent.Raise(TouchData{});
  EXPECT_EQ(walker->targetInput, Vector3::zero());
}

TEST_F(SimpleControllerTest, WalksTowardsTheDragStaysInsideTheSquareAndStopsAfterTheLift) {
  engine::Transform* t = walker->transform();
  // Full input to the right (+x) for five seconds at 3 units a second: it turns to face +x and
  // walks into the square's edge, where it stays.
  float maxAbs = 0.0f;
  for (int i = 0; i < 300; ++i) {
    manager->TouchContinueEvent.Raise(Drag(0.2f, 0.0f));
    Frames(1);
    maxAbs = std::max({maxAbs, std::abs(t->position().x), std::abs(t->position().z)});
  }
  EXPECT_LE(maxAbs, 4.0f);
  EXPECT_NEAR(t->position().x, 4.0f, 1e-4f);
  EXPECT_NEAR(t->forward().x, 1.0f, 1e-3f) << "faces the input direction";
  EXPECT_EQ(t->position().y, 0.0f);

  // Down the screen (-z): it turns and walks to the near edge, still inside.
  for (int i = 0; i < 300; ++i) {
    manager->TouchContinueEvent.Raise(Drag(0.0f, -0.2f));
    Frames(1);
    EXPECT_GE(t->position().z, -4.0f);
  }
  EXPECT_NEAR(t->position().z, -4.0f, 1e-4f);

  // After the lift the input decays; once under 0.001 the walker stands still.
  manager->TouchEndEvent.Raise(TouchData{});
  Frames(120);
  const Vector3 rest = t->position();
  Frames(10);
  EXPECT_LT(walker->smoothInput.magnitude(), 0.001f);
  EXPECT_EQ(t->position(), rest);
}

// ---- VehicleTester ----

// Stands in for the level flow: counts Start presses and the frame each came on.
class FakeLevel : public LevelSignals {
  PF_COMPONENT(FakeLevel)

 public:
  std::vector<int> pressedAt;
  int frame = 0;
  void Awake() override { LevelSignals::instance() = this; }
  void Update() override { ++frame; }
  void OnStartButtonPressed() override { pressedAt.push_back(frame); }
  void OnRagdollCrash() override {}
  void PrepareEndGame(bool) override {}
};

TEST_F(DevtoolsTest, VehicleTesterPressesStartOnceOneFrameAfterItsFirstFrame) {
  FakeLevel* level = GameObject::Create("Level")->AddComponent<FakeLevel>();
  GameObject::Create("Tester")->AddComponent<VehicleTester>();
  Frames(1);  // the tester's first frame: no press yet
  EXPECT_TRUE(level->pressedAt.empty());
  Frames(1);
  ASSERT_EQ(level->pressedAt.size(), 1u);
  EXPECT_EQ(level->pressedAt[0], 2) << "pressed in the second frame's routine pass";
  Frames(30);
  EXPECT_EQ(level->pressedAt.size(), 1u);
}

}  // namespace
}  // namespace game
