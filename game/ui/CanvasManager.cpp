/*
 * Shows one of four UI panels at a time, following the stage's started, success and failed events,
 * and covers stage changes with a full-screen fade. Awake fills the panel array and opens on the
 * main menu; Start subscribes ShowPanel to the events. While the success panel is up, LateUpdate
 * passes the stage window's screen rectangle to the camera cues. Restart and continue taps both go
 * through ChangeStage, which fades the screen out before it calls the stage.
 */
#include "game/ui/CanvasManager.h"

#include <string>

#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/base/CameraCues.h"
#include "game/base/LevelSignals.h"
#include "game/base/Logger.h"

namespace game {

using engine::CanvasGroup;

void CanvasManager::Fields(engine::FieldVisitor& v) {
  v("mainMenuCanvasGroup", mainMenuCanvasGroup);
  v("gameCanvasGroup", gameCanvasGroup);
  v("successCanvasGroup", successCanvasGroup);
  v("failCanvasGroup", failCanvasGroup);
  v("screenFader", screenFader);
  v("levelText", levelText);
  v("stageWindow", stageWindow);
}

bool CanvasManager::Validate(std::string& error) {
  // The stage window is left out of this list because it is optional: LateUpdate publishes a
  // default window without it. The check stops at the first unset reference, so the error names
  // just that one.
  const std::pair<const char*, bool> refs[] = {{"mainMenuCanvasGroup", mainMenuCanvasGroup != nullptr},
                                               {"gameCanvasGroup", gameCanvasGroup != nullptr},
                                               {"successCanvasGroup", successCanvasGroup != nullptr},
                                               {"failCanvasGroup", failCanvasGroup != nullptr},
                                               {"screenFader", screenFader != nullptr},
                                               {"levelText", levelText != nullptr}};
  for (const auto& [name, set] : refs)
    if (!set) {
      error = std::string(name) + " must name an object with the right component";
      return false;
    }
  return true;
}

void CanvasManager::Awake() {
  MonoSingleton::Awake();
  // Each panel sits at the index of its enum value; ShowPanel compares the index with the panel
  // type and relies on this.
  canvasArray[static_cast<int>(PanelType::MainMenu)] = mainMenuCanvasGroup;
  canvasArray[static_cast<int>(PanelType::Game)] = gameCanvasGroup;
  canvasArray[static_cast<int>(PanelType::Success)] = successCanvasGroup;
  canvasArray[static_cast<int>(PanelType::Fail)] = failCanvasGroup;
  for (const auto& panel : canvasArray) {
    if (!panel) continue;
    // Panels are kept active and hidden by alpha alone, so showing one later needs no activation.
    panel->gameObject()->SetActive(true);
    panel->alpha = 0.0f;
  }
  FadeInScreen(kStageOpenFadeTime);
  // Besides fading the menu in, this turns off touches on the other three panels.
  ShowPanel(PanelType::MainMenu);

  // The count takes in our own, so 2 means another one is live; ours gives way and the other keeps
  // handling input.
  if (engine::EventSystem::LiveCount() > 1) {
    Logger::Log("There are multiple live EventSystem components. Destroying ours.");
    if (auto* ours = GetComponentInChildren<engine::EventSystem>()) engine::GameObject::Destroy(ours->gameObject());
  }
}

void CanvasManager::Start() {
  StageSignals* gm = StageSignals::instance().Get();
  if (!gm) return;  // a stage always has one; a bare UI scene shows the panels as they are
  if (levelText) levelText->text = "LEVEL " + std::to_string(gm->GetTotalStagePlayed());
  gm->LevelStartedEvent.Subscribe(this, std::function<void()>([this] { ShowPanel(PanelType::Game); }));
  gm->LevelSuccessEvent.Subscribe(this, std::function<void()>([this] { ShowPanel(PanelType::Success); }));
  gm->LevelFailedEvent.Subscribe(this, std::function<void()>([this] { ShowPanel(PanelType::Fail); }));
}

void CanvasManager::LateUpdate() {
  // Each frame while the win panel shows: a window may change size or turn at any time.
  if (!successShown_) return;
  // Without a stage window the default value is published.
  ScreenWindow window;
  if (const engine::RectTransform* rt = stageWindow.Get()) {
    const engine::UiRect r = rt->GetScreenRect();
    window = {r.xMin, r.yMin, r.xMax, r.yMax};
  }
  CameraCues::SetStageWindow(window);
}

void CanvasManager::ShowPanel(PanelType panelId) {
  successShown_ = panelId == PanelType::Success;
  // LateUpdate stops publishing once another panel shows, so the last rectangle has to be reset
  // here or the camera cues would keep it.
  if (!successShown_) CameraCues::SetStageWindow({});
  for (size_t i = 0; i < canvasArray.size(); ++i) {
    CanvasGroup* panel = canvasArray[i].Get();
    if (!panel) continue;
    // Every panel gets a fade, whatever its present state: for Game, index 1 in a menu-first order
    // would go to 1 and the rest to 0.
    if (static_cast<int>(i) == static_cast<int>(panelId))
      FadePanelIn(panel);
    else
      FadePanelOut(panel);
  }
}

void CanvasManager::FadePanelIn(CanvasGroup* panel) {
  // Touches are taken at once, while the panel is still fading in.
  engine::TweenFade(panel, 1.0f, kPanelFadeTime);
  panel->interactable = true;
  panel->blocksRaycasts = true;
}

void CanvasManager::FadePanelOut(CanvasGroup* panel) {
  engine::TweenFade(panel, 0.0f, kPanelFadeTime);
  // Touches are refused at once, so a panel still fading out cannot take a tap meant for the one
  // replacing it.
  panel->interactable = false;
  panel->blocksRaycasts = false;
}

void CanvasManager::FadeOutScreen(std::function<void()> callback, float duration) {
  if (!screenFader) return;
  // Starts from fully clear whatever the fader's present alpha, so the fade runs its whole range.
  engine::Tween t = engine::TweenFade(screenFader.Get(), 1.0f, duration).From(0.0f);
  if (callback) t.OnComplete(std::move(callback));
}

void CanvasManager::FadeOutScreen(float duration) { FadeOutScreen(nullptr, duration); }

void CanvasManager::FadeInScreen(std::function<void()> callback, float duration) {
  if (!screenFader) return;
  engine::Tween t = engine::TweenFade(screenFader.Get(), 0.0f, duration).From(1.0f);
  if (callback) t.OnComplete(std::move(callback));
}

void CanvasManager::FadeInScreen(float duration) { FadeInScreen(nullptr, duration); }

void CanvasManager::ChangeStage(void (StageSignals::*change)()) {
  // The flag is shared by both buttons and is not cleared here, so a second tap during the fade
  // cannot start another change.
  if (stageChangeStarted) return;
  stageChangeStarted = true;
  // The fade outlasts this call, so the callback holds a checked reference and does nothing if the
  // stage has gone by then.
  engine::Ref<StageSignals> gm = StageSignals::instance();
  FadeOutScreen(
      [gm, change] {
        // Runs when the fade completes, so the stage changes behind a covered screen.
        if (StageSignals* g = gm.Get()) (g->*change)();
      },
      kStageChangeFadeTime);
}

void CanvasManager::OnTapRestart() { ChangeStage(&StageSignals::RestartStage); }

void CanvasManager::OnTapContinue() { ChangeStage(&StageSignals::NextStage); }

}  // namespace game
