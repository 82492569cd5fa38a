#pragma once
// The stage's panels (main menu, game, success, fail), the full-screen fader and the level label.
// Panels follow the level's start and end; Continue and Restart fade the screen out, then ask the
// GameManager for the next stage or the same one again.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "game/base/MonoSingleton.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class StageSignals;

class CanvasManager : public MonoSingleton<CanvasManager> {
  PF_COMPONENT(CanvasManager)

 public:
  /// The panels, also their index in the panel array.
  enum class PanelType : int32_t { MainMenu = 0, Game = 1, Success = 2, Fail = 3 };

  engine::Ref<engine::CanvasGroup> mainMenuCanvasGroup;  ///< the main-menu panel
  engine::Ref<engine::CanvasGroup> gameCanvasGroup;      ///< the in-game panel
  engine::Ref<engine::CanvasGroup> successCanvasGroup;   ///< the success panel
  engine::Ref<engine::CanvasGroup> failCanvasGroup;      ///< the fail panel
  engine::Ref<engine::Image> screenFader;  ///< full-screen image whose colour's alpha makes the screen fades
  engine::Ref<engine::Text> levelText;     ///< "LEVEL n"
  /// The part of the screen the win panel leaves for the stage: while the panel shows, the ride
  /// camera frames the rider and the finish inside it (the panel places the unlock card elsewhere).
  engine::Ref<engine::RectTransform> stageWindow;

  /// Fades `panelId` in and every other panel out.
  void ShowPanel(PanelType panelId);
  /// Fader alpha 0 → 1 over `duration` seconds, then `callback`.
  void FadeOutScreen(std::function<void()> callback, float duration);
  void FadeOutScreen(float duration);
  /// Fader alpha 1 → 0 over `duration` seconds, then `callback`.
  void FadeInScreen(std::function<void()> callback, float duration);
  void FadeInScreen(float duration);
  /// The Restart button: fade out over 1 s, then GameManager.RestartStage.
  void OnTapRestart();
  /// The Continue button: fade out over 1 s, then GameManager.NextStage.
  void OnTapContinue();

  /// A Continue or Restart has begun its fade: this stage is being left, whatever happens in it now.
  bool StageChangeStarted() const { return stageChangeStarted; }

  /// Panel fades take this long (s).
  static constexpr float kPanelFadeTime = 0.75f;
  /// A stage's first frames fade in from the fader this fast (s): short, so a stage opens on the
  /// picture rather than on a dark screen.
  static constexpr float kStageOpenFadeTime = 0.3f;
  /// Continue and Restart fade the screen out over this long (s) before the load.
  static constexpr float kStageChangeFadeTime = 1.0f;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  bool successShown_ = false;
  void FadePanelIn(engine::CanvasGroup* panel);
  void FadePanelOut(engine::CanvasGroup* panel);
  /// Starts the fade-out before a stage change, once: a second tap during the fade is ignored.
  void ChangeStage(void (StageSignals::*change)());

  std::array<engine::Ref<engine::CanvasGroup>, 4> canvasArray;
  bool stageChangeStarted = false;
};

}  // namespace game
