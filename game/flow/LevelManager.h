#pragma once
// Runs one stage from the drawing to the end of the level: the ink bar follows the drawn nodes,
// the Start button appears once the path is drawn and releases the vehicle, the Jump button
// throws the rider, and the level ends once: its panel comes a beat after the finish (the win is
// watched first) or a second after the crash. A ride that stops getting anywhere makes the retry
// button call for attention.
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/base/LevelSignals.h"
#include "game/base/MonoSingleton.h"
#include "game/flow/StallWatch.h"

namespace engine {
class Image;
}

namespace game {

class CanvasVisibilityController;
class RetryNudge;

class LevelManager : public MonoSingleton<LevelManager, LevelSignals> {
  PF_COMPONENT(LevelManager)

 public:
  /// Set when the end-of-level routine first acts; later runs of the routine do nothing.
  bool doOnce = false;
  /// The ink bar: its fill amount (0..1) is the share of ink still left.
  engine::Ref<engine::Image> inkBar;
  engine::Ref<CanvasVisibilityController> StartButtonCanvas;     ///< the Start button's fading group
  engine::Ref<CanvasVisibilityController> JumpButtonCanvas;      ///< the Jump button's fading group
  engine::Ref<CanvasVisibilityController> TopRetryButtonCanvas;  ///< retry button at the top, hidden at the end
  engine::Ref<CanvasVisibilityController> GameCanvas;            ///< the in-game canvas (scene-driven)
  engine::Ref<CanvasVisibilityController> UnlockScreenCanvas;    ///< the unlock-progress screen

  // StartButtonEvent, JumpButtonEvent and the stage's ink maxNodeCount: LevelSignals.

  /// Start button: releases the active vehicle, raises StartButtonEvent, brings up Jump.
  void OnStartButtonPressed() override;
  /// Jump button: raises JumpButtonEvent and hides the button.
  void OnJumpButtonPressed();
  /// A limb reached the finish line: a won end, its panel and the unlock screen (counters up to
  /// 12) after the win's beat.
  void OnLevelFinished();
  /// The rider crashed: a lost end, unless the stage is already won.
  void OnRagdollCrash() override;
  /// Starts the end-of-level routine with the given outcome (the head was cut off, say).
  void PrepareEndGame(bool isSuccesfull) override;

  /// The ink bar's full scale, copied from maxNodeCount at the first frame.
  int MaxCapacity() const { return maxCapacity; }
  bool InkFinished() const { return inkFinished; }

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Start() override;
  void Update() override;

 private:
  /// Stage counters up to this one bring up the unlock screen on a win.
  static constexpr int kLastUnlockStage = 12;
  /// Below this fill the ink counts as finished (one haptic pulse).
  static constexpr float kInkFinishedFill = 0.075f;
  /// Seconds between the end of the level and the success or fail panel.
  static constexpr float kEndGameDelay = 1.0f;
  /// Seconds a win is watched (the flag's spin, the confetti, the rider) before its panel.
  static constexpr float kWinBeat = 1.6f;

  void OnDrawFinished();
  engine::Routine EndGameRoutine(bool isSuccesfull);
  void UpdateInkBar();
  void ShowInkOut(engine::Image& bar);
  /// Start, Jump and the top retry button fade out.
  void HideRideButtons();
  void HandleDesktopKeys();
  void ShowUnlockScreen();
  /// After Start and until the outcome: the retry button's nudge follows the stall watch.
  void WatchForStall();
  RetryNudge* Nudge() const;

  int maxCapacity = 0;
  bool inkFinished = false;
  bool inkOutShown = false;  // the out-of-ink feedback has played
  /// The bar's colour once the ink is used up, and the seconds its change takes.
  static constexpr engine::Color kInkOutColor{0.95f, 0.2f, 0.15f, 1.0f};
  static constexpr float kInkOutSeconds = 0.15f;
  bool restartRequested = false;  // R was pressed: the restart fade is under way
  bool rideStarted = false;       // Start was pressed
  StallWatch stallWatch;
};

}  // namespace game
