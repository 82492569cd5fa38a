// The stage interface as the player meets it: the StageUI prefab in a stage with the real
// GameManager and GameStarter; taps go through finger tracking and the UI event system.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/input/InputManager.h"
#include "game/ui/CanvasManager.h"
#include "tests/game/ui/UiTestFixture.h"

namespace game {
namespace {

using engine::CanvasGroup;
using engine::GameObject;
using engine::Prefs;
using Panel = CanvasManager::PanelType;

class CanvasManagerTest : public testing::UiTest {
 protected:
  // Loads stage 1 of a three-stage build; its creation steps have run.
  void LoadStage(int counter = 1) {
    Prefs::SetInt("k_cumulativeStages", counter);
    UseUiStages(2);
    ASSERT_TRUE(scenes().LoadSceneNow(1)) << scenes().lastError();
    manager = CanvasManager::instance().Get();
    ASSERT_NE(manager, nullptr);
    panels[0] = manager->mainMenuCanvasGroup.Get();
    panels[1] = manager->gameCanvasGroup.Get();
    panels[2] = manager->successCanvasGroup.Get();
    panels[3] = manager->failCanvasGroup.Get();
    fader = manager->screenFader.Get();
  }
  static bool Takes(const CanvasGroup* g) { return g->interactable && g->blocksRaycasts; }
  // Only `shown` takes touches, at once; after the fade it alone is opaque.
  void ExpectPanelShown(Panel shown) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Takes(panels[i]), i == static_cast<int>(shown)) << "panel " << i;
  }
  void ExpectPanelSettled(Panel shown) {
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(panels[i]->alpha, i == static_cast<int>(shown) ? 1.0f : 0.0f) << "panel " << i;
  }
  // Frames until the level has started (GameStarter waits two frames).
  void PlayUntilLevelStarts() {
    for (int i = 0; i < 10 && !GameManager::instance()->isLevelActive; ++i) Frames(1);
    ASSERT_TRUE(GameManager::instance()->isLevelActive);
  }

  CanvasManager* manager = nullptr;
  CanvasGroup* panels[4] = {};
  engine::Image* fader = nullptr;
};

TEST_F(CanvasManagerTest, StageOpensBehindTheFaderAndShowsTheGamePanelAtLevelStart) {
  LoadStage();
  // Creation: every panel transparent, the main menu fading in, the screen covered.
  EXPECT_FLOAT_EQ(fader->color.a, 1.0f);
  for (CanvasGroup* p : panels) EXPECT_FLOAT_EQ(p->alpha, 0.0f);
  ExpectPanelShown(Panel::MainMenu);

  PlayUntilLevelStarts();
  ExpectPanelShown(Panel::Game);
  EXPECT_EQ(manager->levelText->text, "LEVEL 1");
  EXPECT_GT(fader->color.a, 0.0f);
  Frames(60);  // 1 s in all: the fader has cleared, the game panel has settled
  EXPECT_FLOAT_EQ(fader->color.a, 0.0f);
  ExpectPanelSettled(Panel::Game);
}

TEST_F(CanvasManagerTest, LevelLabelShowsTheStageCounter) {
  LoadStage(7);
  Frames(1);
  EXPECT_EQ(manager->levelText->text, "LEVEL 7");
}

TEST_F(CanvasManagerTest, ShowPanelFadesOneInAndTheOthersOutOver075Seconds) {
  LoadStage();
  PlayUntilLevelStarts();
  Frames(60);
  manager->ShowPanel(Panel::Success);
  ExpectPanelShown(Panel::Success);
  Frames(1);
  EXPECT_GT(panels[2]->alpha, 0.0f);
  EXPECT_LT(panels[2]->alpha, 1.0f);
  // A later fade of the same panel takes over from the running one.
  manager->ShowPanel(Panel::Fail);
  ExpectPanelShown(Panel::Fail);
  Frames(44);  // 0.75 s after the second call, less a frame
  EXPECT_LT(panels[3]->alpha, 1.0f);
  Frames(1);
  ExpectPanelSettled(Panel::Fail);
}

TEST_F(CanvasManagerTest, ContinueAfterAWinFadesOutAndLoadsTheNextStageOnce) {
  LoadStage();
  PlayUntilLevelStarts();
  Frames(60);
  GameManager::instance()->EndGame(true);
  ExpectPanelShown(Panel::Success);
  Frames(45);
  ExpectPanelSettled(Panel::Success);

  Tap("ContinueButton");
  EXPECT_LT(fader->color.a, 0.1f);  // the fade-out starts from 0
  Tap("ContinueButton");            // a second tap during the fade does not advance twice
  Frames(55);
  EXPECT_EQ(activeIndex(), 1);
  EXPECT_GT(fader->color.a, 0.9f);
  Frames(4);  // 1 s after the first tap: covered, the load is asked for and runs at the next frame
  EXPECT_EQ(activeIndex(), 2);
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages", -1), 2);
  EXPECT_NE(GameObject::Find("EventSystem"), nullptr);  // the old stage's went with it: ours stays
  EXPECT_EQ(engine::EventSystem::LiveCount(), 1);
  // The next stage's own manager starts again behind its fader.
  ASSERT_NE(CanvasManager::instance().Get(), nullptr);
  Frames(1);
  EXPECT_EQ(CanvasManager::instance()->levelText->text, "LEVEL 2");
  EXPECT_GT(CanvasManager::instance()->screenFader->color.a, 0.7f);  // a short fade, under way
}

TEST_F(CanvasManagerTest, RestartAfterAFailCoversTheScreenThenReloadsTheSameStage) {
  LoadStage(3);
  PlayUntilLevelStarts();
  Frames(60);
  GameManager::instance()->EndGame(false);
  ExpectPanelShown(Panel::Fail);
  Frames(45);
  Tap("RestartButton");
  const uint64_t before = manager->GetInstanceID();
  Frames(58);  // 1 s after the tap, less a frame
  EXPECT_GT(fader->color.a, 0.9f);
  EXPECT_EQ(CanvasManager::instance()->GetInstanceID(), before);
  Frames(1);
  EXPECT_NEAR(fader->color.a, 1.0f, 1e-4f);  // 1 s: fully covered; the reload follows
  Frames(2);
  EXPECT_EQ(activeIndex(), 1);
  ASSERT_NE(CanvasManager::instance().Get(), nullptr);
  EXPECT_NE(CanvasManager::instance()->GetInstanceID(), before);  // a new stage, its own manager
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages", -1), 3);
}

TEST_F(CanvasManagerTest, HiddenPanelButtonsLetTouchesThroughToTheTouchSurface) {
  LoadStage();
  PlayUntilLevelStarts();
  Frames(60);
  // The success panel is hidden: its Continue button takes no touch; the surface below does.
  FingerDownOn("ContinueButton");
  Frames(1);
  EXPECT_EQ(InputManager::instance()->touchState, TouchState::Continue);
  engine::Input::InjectFingerUp(1);
  Frames(1);
  EXPECT_EQ(InputManager::instance()->touchState, TouchState::None);  // ended at the input step, cleared at update
  EXPECT_EQ(activeIndex(), 1);
  Frames(70);
  EXPECT_EQ(activeIndex(), 1);
}

TEST_F(CanvasManagerTest, OneEventSystemIsKeptASecondOneMakesOursGo) {
  LoadStage();
  GameObject* ours = GameObject::Find("EventSystem");
  ASSERT_NE(ours, nullptr);
  Frames(1);
  EXPECT_EQ(engine::EventSystem::LiveCount(), 1);
  EXPECT_FALSE(ours->IsDestroyPending());

  // A stage that brings its own event system before the UI's.
  const std::string text = R"({"objects": [
    {"name": "OtherEventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "GameManager", "components": [{"type": "GameManager"}]},
    {"prefab": "prefabs/StageUI.json", "name": "StageUI"}]})";
  scenes().UnloadActiveScene();
  std::string error;
  ASSERT_TRUE(engine::SceneLoader::LoadSceneFromText(PATHFALL_CONTENT_DIR, "TwoEventSystems", text,
                                                     scenes().GetActiveScene(), error))
      << error;
  Frames(1);
  EXPECT_EQ(engine::EventSystem::LiveCount(), 1);
  EXPECT_NE(GameObject::Find("OtherEventSystem"), nullptr);
  EXPECT_EQ(GameObject::Find("StageUI")->transform()->Find("EventSystem"), nullptr);
}

}  // namespace
}  // namespace game
