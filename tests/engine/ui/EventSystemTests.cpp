// Pointer routing: fingers from the input step reach the topmost raycast target whose canvas
// groups all let touches through; up goes where down went; clicks call bound methods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/StandardEngine.h"
#include "engine/core/Commands.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Hears pointer events and writes them down as "<object>.<event>".
class PointerRecorder : public Component, public PointerHandler {
  // One name() prefix per entry lets a single list show which object heard an event as well as
  // what it was.
  PF_COMPONENT(PointerRecorder)

 public:
  // The function-local static gives all recorders one list, so events on different objects keep
  // their relative order. It outlives a test, which is why SetUp clears it.
  static std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
  }
  void OnPointerDown(const PointerEventData&) override { Heard().push_back(name() + ".down"); }
  void OnPointerUp(const PointerEventData&) override { Heard().push_back(name() + ".up"); }
  void OnPointerClick(const PointerEventData&) override { Heard().push_back(name() + ".click"); }
};

// A component type with a method that buttons can name.
class ClickCounter : public Component {
  PF_COMPONENT(ClickCounter)

 public:
  int clicks = 0;
  void Count() { ++clicks; }
};

class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input is reached through static calls rather than the fixture's members, so it is reset
    // before and after each test to keep a finger from carrying over.
    Input::Reset();
    PointerRecorder::Heard().clear();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override { Input::Reset(); }

  // A rectangle under `parent` centred at `pos` (reference px from the parent's centre).
  GameObject* Box(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    // Only the raycast target is added here: the box can be hit, but the caller must add whatever
    // is to hear the event.
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    go->AddComponent<RaycastTarget>();
    return go;
  }
  void Down(Vector2 px, int finger = 1) {
    // The injected finger is routed by the frame that follows, so handlers have run by the time
    // the helper returns. Down and Up therefore fall in separate frames.
    Input::InjectFingerDown(finger, px);
    engine_.Frame(1.0f / 60.0f);
  }
  void Up(Vector2 px, int finger = 1) {
    Input::InjectFingerUp(finger, px);
    engine_.Frame(1.0f / 60.0f);
  }
  static std::vector<std::string> Heard() { return PointerRecorder::Heard(); }

  StandardEngine host_{StandardEngine::kInput | StandardEngine::kUi};
  // This must stay declared after host_: members are initialised in declaration order, and the
  // reference is taken from it.
  Engine& engine_ = host_.engine();
  Canvas* canvas = nullptr;
  // The middle of a 1080 x 1920 screen, where a box at {0, 0} directly under the canvas is
  // centred.
  const Vector2 centre{540, 960};
};

TEST_F(EventSystemTest, TheTopmostTargetWinsAndHearsUpWhereverTheFingerLifts) {
  GameObject* below = Box("Below", canvas->transform(), {0, 0}, {400, 400});
  below->AddComponent<PointerRecorder>();
  GameObject* above = Box("Above", canvas->transform(), {100, 0}, {400, 400});  // later sibling: on top
  above->AddComponent<PointerRecorder>();

  Down(centre);  // inside both
  Up(centre);
  // Below spans x 340 to 740 and Above 440 to 840, so x = 360 misses Above by 80 px.
  Down({centre.x - 180, centre.y});  // only inside Below
  Up({centre.x + 1000, centre.y});   // lifted off-screen: up, but no click
  // Below hears the second up although the finger is at x = 1540 by then: the up follows the
  // object that took the down, while a click also needs the lift to be over it.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Above.down", "Above.up", "Above.click", "Below.down", "Below.up"}));
}

TEST_F(EventSystemTest, AGroupThatBlocksNoRaycastsLetsTouchesThroughToWhatLiesBelow) {
  GameObject* below = Box("Below", canvas->transform(), {0, 0}, {400, 400});
  below->AddComponent<PointerRecorder>();
  GameObject* panel = GameObject::Create("Panel", canvas->transform());
  auto* group = panel->AddComponent<CanvasGroup>();
  GameObject* inner = GameObject::Create("Inner", panel->transform());
  inner->AddComponent<CanvasGroup>();  // nested groups: the outer one decides
  GameObject* button = Box("Covered", inner->transform(), {0, 0}, {400, 400});
  button->AddComponent<PointerRecorder>();

  struct Case {
    float alpha;
    bool blocks;
    const char* expected;
  } cases[] = {
      {1.0f, false, "Below.down"},
      {0.0f, true, "Covered.down"},  // fully transparent but touchable: still hit
      {1.0f, true, "Covered.down"},
  };
  for (const Case& c : cases) {
    // Clearing for each case makes entry 0 the down event of this case and not of an earlier one.
    PointerRecorder::Heard().clear();
    group->alpha = c.alpha;
    group->blocksRaycasts = c.blocks;
    Down(centre);
    // Lifting the finger ends the touch, so the next case begins with a fresh press.
    Up(centre);
    // An assertion rather than an expectation, because the next line indexes the first entry.
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard()[0], c.expected) << "alpha " << c.alpha << " blocks " << c.blocks;
  }
  // An inactive object takes nothing either.
  group->blocksRaycasts = true;
  // The group blocks raycasts at this point, so only the panel being inactive can let the touch
  // through to Below.
  panel->SetActive(false);
  PointerRecorder::Heard().clear();
  Down(centre);
  Up(centre);
  EXPECT_EQ(Heard()[0], "Below.down");
}

TEST_F(EventSystemTest, TheNearestHandlerAboveTheHitHearsIt) {
  GameObject* parent = Box("Parent", canvas->transform(), {0, 0}, {600, 600});
  parent->AddComponent<PointerRecorder>();
  GameObject* label = GameObject::Create("Label", parent->transform());
  auto* rt = label->AddComponent<RectTransform>();
  // The label covers the middle 200 px of its parent, so the touch lands on it first and the event
  // has to climb to Parent.
  rt->sizeDelta = {200, 200};
  label->AddComponent<RaycastTarget>();  // a target with no handler of its own
  Down(centre);
  Up(centre);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Parent.down", "Parent.up", "Parent.click"}));
}

TEST_F(EventSystemTest, ButtonsCallTheirBoundMethodsOnlyWhileInteractable) {
  // The method is registered before Validate looks it up; bindings name it as the component type,
  // a dot and the method.
  Commands::RegisterMethod<ClickCounter>("Count", &ClickCounter::Count);
  GameObject* target = GameObject::Create("Target");
  auto* counter = target->AddComponent<ClickCounter>();
  GameObject* panel = GameObject::Create("Panel", canvas->transform());
  auto* group = panel->AddComponent<CanvasGroup>();
  GameObject* go = Box("Button", panel->transform(), {0, 0}, {300, 120});
  auto* button = go->AddComponent<Button>();
  // Targets and methods are parallel lists: entry i of one is paired with entry i of the other, so
  // both need the same length.
  button->onClickTargets = {Ref<GameObject>(target)};
  button->onClickMethods = {"ClickCounter.Count"};
  std::string error;
  ASSERT_TRUE(button->Validate(error)) << error;
  int heard = 0, pressed = 0;
  button->onClick.Subscribe(target, std::function<void()>([&heard] { ++heard; }));
  host_.ui().SetPressHook([&] {
    ++pressed;
    // This holds for the first press only. Should a later, disabled press reach the hook, clicks
    // would already be 1 and the check would fail too.
    EXPECT_EQ(counter->clicks, 0) << "the engine's press hook comes before the bound methods";
  });

  Down(centre);
  Up(centre);
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(pressed, 1);
  group->interactable = false;  // still hit (it blocks), but does not click
  Down(centre);
  Up(centre);
  // The two switches are swapped so that each is tried alone: first the group off with the button
  // on, now the button off with the group on.
  button->interactable = false;
  group->interactable = true;
  Down(centre);
  Up(centre);
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(pressed, 1);
}

TEST_F(EventSystemTest, BadButtonBindingsAreRefusedWithAReason) {
  GameObject* target = GameObject::Create("Target");
  GameObject* go = Box("Button", canvas->transform(), {0, 0}, {300, 120});
  auto* button = go->AddComponent<Button>();
  struct Case {
    std::vector<std::string> methods;
    const char* says;
  } cases[] = {
      {{"ClickCounter.Nope"}, "no method \"ClickCounter.Nope\""},
      {{"ClickCounter.Count"}, "has no ClickCounter"},
  };
  // With Count registered, the second case gets past the method lookup and fails because Target
  // carries no ClickCounter component.
  Commands::RegisterMethod<ClickCounter>("Count", &ClickCounter::Count);
  for (const Case& c : cases) {
    // One target for one method keeps the lengths equal, so the length check cannot hide the error
    // each case is after.
    button->onClickTargets = {Ref<GameObject>(target)};
    button->onClickMethods = c.methods;
    std::string error;
    EXPECT_FALSE(button->Validate(error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // The methods keep their one entry from the last case, giving 0 targets against 1 method.
  button->onClickTargets.clear();
  std::string error;
  EXPECT_FALSE(button->Validate(error));
  EXPECT_NE(error.find("same length"), std::string::npos) << error;
}

TEST_F(EventSystemTest, OnlyTheFirstLiveEventSystemRoutes) {
  GameObject* go = Box("Box", canvas->transform(), {0, 0}, {400, 400});
  go->AddComponent<PointerRecorder>();
  GameObject* second = GameObject::Create("Second");
  // SetUp already made one event system, so this is the second; it sits on its own object so it
  // can be switched off alone.
  second->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::LiveCount(), 2);
  Down(centre);
  Up(centre);
  // Down, up and click make three entries; if both systems routed, there would be six.
  EXPECT_EQ(Heard().size(), 3u);  // routed once, not twice
  second->SetActive(false);
  EXPECT_EQ(EventSystem::LiveCount(), 1);
}

TEST_F(EventSystemTest, DropdownListsItsOptionsAndATapPicksOne) {
  GameObject* go = Box("Dropdown", canvas->transform(), {0, 0}, {400, 100});
  auto* dropdown = go->AddComponent<Dropdown>();
  GameObject* caption = GameObject::Create("Caption", go->transform());
  // The caption is set before options are added, so adding them can fill it in with the selected
  // option's text.
  dropdown->captionText = caption->AddComponent<Text>();
  dropdown->itemHeight = 100;
  dropdown->AddOptions({"Bicycle", "Scooter"});
  // A second call appends to the list, which makes Wheelchair option 2.
  dropdown->AddOptions({"Wheelchair"});
  EXPECT_EQ(dropdown->captionText->text, "Bicycle");
  std::vector<int> changes;
  dropdown->onValueChanged.Subscribe(go, std::function<void(int)>([&changes](int v) { changes.push_back(v); }));

  Down(centre);
  Up(centre);
  ASSERT_TRUE(dropdown->IsExpanded());
  // Rows of 100 px hang below the 100 px dropdown: the third row's middle is 300 px below its centre.
  Down({centre.x, centre.y - 300});
  Up({centre.x, centre.y - 300});
  EXPECT_FALSE(dropdown->IsExpanded());
  // The value is a zero-based index. The dropdown spans y 910 to 1010, so the rows below it start
  // at 810, 710 and 610, and the tap at 660 falls in the third.
  EXPECT_EQ(dropdown->value, 2);
  EXPECT_EQ(dropdown->captionText->text, "Wheelchair");
  // Open and tap beside the list: closed, nothing chosen.
  Down(centre);
  Up(centre);
  // The dropdown and its rows span x 340 to 740, so x = 50 is clear of both.
  Down({50, 1800});
  Up({50, 1800});
  // One more frame passes before the list object is looked up by name and expected to be gone.
  engine_.Frame(1.0f / 60.0f);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);
  // The single entry comes from the first pick; closing the list by tapping beside it reported no
  // change.
  EXPECT_EQ(changes, std::vector<int>{2});

  dropdown->ClearOptions();
  EXPECT_TRUE(dropdown->options.empty());
  EXPECT_EQ(dropdown->captionText->text, "");
  // Four options make the kept value 2 a valid index again, so the caption shows the third one
  // instead of starting over at A.
  dropdown->AddOptions({"A", "B", "C", "D"});
  EXPECT_EQ(dropdown->captionText->text, "C");  // the value is kept across a clear
}

}  // namespace
}  // namespace engine
