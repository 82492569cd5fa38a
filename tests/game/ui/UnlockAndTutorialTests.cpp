// The unlock screen's choice of figure and its fill by stage counter, and the tutorial hand's
// swing and its fade on Start, each on a small scene built in the test.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/base/LevelSignals.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/ui/UIMover.h"
#include "game/ui/UnlockScreenManager.h"
#include "tests/game/ui/UiTestFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Image;
using engine::Prefs;

// A stage progression that only knows its counter.
class CounterStage : public StageSignals {
  PF_COMPONENT(CounterStage)
 public:
  int counter = 1;
  void Awake() override { instance() = this; }
  void NextStage() override {}
  void RestartStage() override {}
  int GetTotalStagePlayed() override { return counter; }
};

// A level flow that only raises its Start signal.
class StartOnlyLevel : public LevelSignals {
  PF_COMPONENT(StartOnlyLevel)
 public:
  void Awake() override { instance() = this; }
  void OnStartButtonPressed() override { StartButtonEvent.Raise(); }
  void OnRagdollCrash() override {}
  void PrepareEndGame(bool) override {}
};

class UnlockScreenTest : public testing::UiTest {
 protected:
  // The screen as the stage interface holds it: inactive, with the four cards inactive under it.
  void Build(int counter, float fillTime = 2.5f) {
    stage = GameObject::Create("GameManager")->AddComponent<CounterStage>();
    stage->counter = counter;
    screen = GameObject::Create("UnlockScreen");
    screen->SetActive(false);
    unlock = screen->AddComponent<UnlockScreenManager>();
    unlock->fillTime = fillTime;
    auto card = [&](const char* name, engine::Ref<GameObject>& bg, engine::Ref<Image>& fill) {
      GameObject* go = GameObject::Create(name, screen->transform());
      go->SetActive(false);
      bg = go;
      fill = GameObject::Create("Fill", go->transform())->AddComponent<Image>();
    };
    card("TestDummyBG", unlock->testDummyBG, unlock->testDummy);
    card("BearBG", unlock->bearBG, unlock->bear);
    card("OldLadyBG", unlock->oldladyBG, unlock->oldlady);
    card("RainbowBlueBG", unlock->rainbowBlueBG, unlock->rainbowBlue);
  }
  // Brings the screen up as the level flow does on a win, and runs its first two frames.
  void Show() {
    screen->SetActive(true);
    Frames(2);
  }

  CounterStage* stage = nullptr;
  GameObject* screen = nullptr;
  UnlockScreenManager* unlock = nullptr;
};

TEST_F(UnlockScreenTest, TheCounterPicksTheFigureAndWhereItsFillStartsAndEnds) {
  struct Case {
    int counter;
    float stored;
    const char* figure;
    float startFill, targetFill;
  };
  const Case cases[] = {
      {1, 0.9f, "TestDummyBG", 0.0f, 0.25f},  // a figure's first win starts empty, whatever was stored
      {2, 0.25f, "TestDummyBG", 0.25f, 0.5f}, {4, 0.74f, "TestDummyBG", 0.74f, 1.0f},
      {5, 1.0f, "BearBG", 0.0f, 0.25f},       {6, 0.25f, "BearBG", 0.25f, 0.5f},
      {8, 0.75f, "BearBG", 0.75f, 1.0f},      {9, 1.0f, "OldLadyBG", 0.0f, 0.25f},
      {12, 0.75f, "OldLadyBG", 0.75f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("counter " + std::to_string(c.counter));
    Prefs::SetFloat(UnlockScreenManager::lastFillAmountKey, c.stored);
    Build(c.counter);
    Show();
    ASSERT_NE(unlock->ActiveBG(), nullptr);
    EXPECT_EQ(unlock->ActiveBG()->name, c.figure);
    int shown = 0;
    for (engine::Transform* card : screen->transform()->children()) shown += card->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "only the chosen figure's card";
    // The stored fill is set after this frame's updates: the screen starts exactly there.
    EXPECT_FLOAT_EQ(unlock->ActiveFillImage()->fillAmount, c.startFill);
    if (c.counter % 4 == 1) {
      EXPECT_FLOAT_EQ(Prefs::GetFloat(UnlockScreenManager::lastFillAmountKey, -1), 0.0f);
    }
    Frames(300);
    EXPECT_NEAR(unlock->ActiveFillImage()->fillAmount, c.targetFill, 1e-3f);
    // Leaving the stage stores what the screen reached.
    stage->LevelAboutToChangeEvent.Raise();
    EXPECT_FLOAT_EQ(Prefs::GetFloat(UnlockScreenManager::lastFillAmountKey, -1), unlock->ActiveFillImage()->fillAmount);
    GameObject::Destroy(screen);
    GameObject::Destroy(stage->gameObject());
    Frames(1);
  }
}

TEST_F(UnlockScreenTest, BeyondTwelveNoFigureIsPickedAndAFastFillJumps) {
  Build(13);
  Show();
  // The scene's own pair stays (here: none), and no card of the first twelve stages comes up.
  EXPECT_EQ(unlock->ActiveBG(), nullptr);
  for (engine::Transform* card : screen->transform()->children()) EXPECT_FALSE(card->gameObject()->activeSelf());
  GameObject::Destroy(screen);
  GameObject::Destroy(stage->gameObject());
  Frames(1);

  Prefs::SetFloat(UnlockScreenManager::lastFillAmountKey, 0.5f);
  Build(3, /*fillTime=*/120.0f);  // fillTime × frame time ≥ 1
  Show();
  EXPECT_FLOAT_EQ(unlock->ActiveFillImage()->fillAmount, 0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(unlock->ActiveFillImage()->fillAmount, 0.75f) << "at the target in one frame";
  EXPECT_FLOAT_EQ(UnlockScreenManager::TargetFill(16), 1.0f);
  EXPECT_FLOAT_EQ(UnlockScreenManager::TargetFill(-3), 0.0f);
}

class TutorialHandTest : public testing::UiTest {
 protected:
  void Build(bool withHand) {
    GameObject::Create("LevelManager")->AddComponent<StartOnlyLevel>();
    GameObject* canvasGo = GameObject::Create("Tutorial");
    canvasGo->AddComponent<engine::Canvas>();
    GameObject* group = GameObject::Create("TutorialGroup", canvasGo->transform());
    group->AddComponent<engine::RectTransform>();
    group->AddComponent<engine::CanvasGroup>();
    tutorial = group->AddComponent<CanvasVisibilityController>();
    if (withHand) {
      GameObject* handGo = GameObject::Create("Hand", group->transform());
      hand = handGo->AddComponent<engine::RectTransform>();
    }
    group->SetActive(false);
    mover = group->AddComponent<UIMover>();
    mover->tutorialCanvas = tutorial;
    if (withHand) mover->TutorialHand = hand;
    group->SetActive(true);
  }
  float HandX() const { return hand->localPosition().x; }

  engine::RectTransform* hand = nullptr;
  CanvasVisibilityController* tutorial = nullptr;
  UIMover* mover = nullptr;
};

TEST_F(TutorialHandTest, TheHandSwingsBackAndForthFromItsFirstFrame) {
  Build(true);
  Frames(1);  // the first frame starts the swing at −250 and advances it once
  EXPECT_NEAR(HandX(), -250.0f, 0.5f);
  Frames(44);
  EXPECT_NEAR(HandX(), 250.0f, 0.5f);
  Frames(45);
  EXPECT_NEAR(HandX(), -250.0f, 0.5f);
  Frames(45);
  EXPECT_NEAR(HandX(), 250.0f, 0.5f) << "and on, without end";
}

TEST_F(TutorialHandTest, StartHidesTheTutorialOnlyOnceAPathIsDrawn) {
  struct Case {
    bool withHand, pathDrawn;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.withHand ? "hand" : "no hand") + (c.pathDrawn ? ", path drawn" : ", no path"));
    Build(c.withHand);
    if (c.pathDrawn) GameObject::Create("PathHolder");
    Frames(1);
    LevelSignals::instance()->StartButtonEvent.Raise();
    Frames(30);
    EXPECT_FLOAT_EQ(tutorial->Canvas()->alpha, c.pathDrawn ? 0.0f : 1.0f);
    for (const char* name : {"LevelManager", "Tutorial", "PathHolder"})
      if (GameObject* go = GameObject::Find(name)) GameObject::Destroy(go);
    Frames(1);
  }
}

}  // namespace
}  // namespace game
