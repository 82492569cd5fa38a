#include "game/flow/LevelManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/services/Haptics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Image.h"
#include "game/base/CameraCues.h"
#include "game/base/GamePause.h"
#include "game/base/Sounds.h"
#include "game/drawing/DrawMeshController.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelVehicles.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/ui/RetryNudge.h"

namespace game {

using engine::Haptics;

void LevelManager::Fields(engine::FieldVisitor& v) {
  v("doOnce", doOnce);
  v("inkBar", inkBar);
  v("StartButtonCanvas", StartButtonCanvas);
  v("JumpButtonCanvas", JumpButtonCanvas);
  v("TopRetryButtonCanvas", TopRetryButtonCanvas);
  v("GameCanvas", GameCanvas);
  v("UnlockScreenCanvas", UnlockScreenCanvas);
  v("maxNodeCount", maxNodeCount, engine::Limit{kMaxNodeCount});
}

bool LevelManager::Validate(std::string& error) {
  // The level flow drives these four; the retry button and the game canvas are scene-driven.
  const char* missing = !inkBar               ? "inkBar"
                        : !StartButtonCanvas  ? "StartButtonCanvas"
                        : !JumpButtonCanvas   ? "JumpButtonCanvas"
                        : !UnlockScreenCanvas ? "UnlockScreenCanvas"
                                              : nullptr;
  if (missing) {
    error = std::string("LevelManager: missing reference \"") + missing + "\"";
    return false;
  }
  return true;
}

void LevelManager::Start() {
  maxCapacity = maxNodeCount;
  if (DrawMeshController* draw = DrawMeshController::instance().Get())
    draw->DrawFinishedEvent.Subscribe(this, &LevelManager::OnDrawFinished);
  if (FinishLineController* finish = FinishLineController::instance().Get())
    finish->OnFinishEvent.Subscribe(this, &LevelManager::OnLevelFinished);
}

void LevelManager::OnDrawFinished() { StartButtonCanvas->Show(); }

void LevelManager::OnStartButtonPressed() {
  level_vehicles::ReleaseActiveVehicle();
  StartButtonCanvas->Hide();
  StartButtonEvent.Raise();
  Haptics::MediumImpact();
  JumpButtonCanvas->Show();
  rideStarted = true;
  stallWatch.Reset();
}

void LevelManager::OnJumpButtonPressed() {
  JumpButtonEvent.Raise();
  JumpButtonCanvas->Hide();
  Haptics::MediumImpact();
}

void LevelManager::OnLevelFinished() { StartCoroutine(EndGameRoutine(true)); }

void LevelManager::ShowUnlockScreen() {
  GameManager* gm = GameManager::instance().Get();
  if (gm && gm->GetTotalStagePlayed() <= kLastUnlockStage) {
    UnlockScreenCanvas->gameObject()->SetActive(true);
    UnlockScreenCanvas->Show();
  }
}

void LevelManager::OnRagdollCrash() {
  FinishLineController* finish = FinishLineController::instance().Get();
  if (finish && finish->isLevelSuccessful) return;  // a crash after the finish does not count
  Haptics::MediumImpact();
  if (!doOnce) engine::Audio::Play(sounds::kCrash);
  CameraCues::HoldFraming();
  StartCoroutine(EndGameRoutine(false));
}

void LevelManager::PrepareEndGame(bool isSuccesfull) {
  if (!isSuccesfull) CameraCues::HoldFraming();
  StartCoroutine(EndGameRoutine(isSuccesfull));
}

engine::Routine LevelManager::EndGameRoutine(bool isSuccesfull) {
  if (doOnce) {
    co_await engine::NextFrame{};
    co_return;  // the first end of the level has decided the outcome
  }
  doOnce = true;
  decidedOutcome = isSuccesfull ? 1 : -1;
  Logger::Log("SSS");
  level_vehicles::StopActiveVehicle();
  // The ride is over: its buttons go, so that none shows through the panels or restarts a won
  // stage.
  HideRideButtons();
  if (RetryNudge* nudge = Nudge()) nudge->Hide();
  Haptics::MediumImpact();
  // A win is seen before it is told: the flag spins and the confetti flies over the open stage
  // for a beat, then the panel and the unlock card come up together.
  co_await engine::WaitForSeconds{isSuccesfull ? kWinBeat : kEndGameDelay};
  // A restart begun meanwhile (R, the top retry) reloads the stage: no panel for an attempt given up.
  if (const CanvasManager* canvases = CanvasManager::instance().Get(); canvases && canvases->StageChangeStarted())
    co_return;
  if (isSuccesfull) ShowUnlockScreen();
  if (GameManager* gm = GameManager::instance().Get()) gm->EndGame(isSuccesfull);
}

RetryNudge* LevelManager::Nudge() const {
  const CanvasVisibilityController* retry = TopRetryButtonCanvas.Get();
  return retry ? retry->GetComponent<RetryNudge>() : nullptr;
}

void LevelManager::WatchForStall() {
  RetryNudge* nudge = Nudge();
  if (!nudge || !rideStarted || decidedOutcome != 0) return;
  engine::Vector3 position;
  if (!level_vehicles::ActiveVehiclePosition(position)) return;
  const bool stalled = stallWatch.Track(position, engine::Time::deltaTime());
  if (stalled && !nudge->Showing()) engine::Debug::Log("The ride has stalled: the retry button calls for attention");
  if (stalled)
    nudge->Show();
  else
    nudge->Hide();
}

void LevelManager::HideRideButtons() {
  for (const auto& canvas : {StartButtonCanvas, JumpButtonCanvas, TopRetryButtonCanvas})
    if (CanvasVisibilityController* c = canvas.Get()) c->Hide();
}

void LevelManager::Update() {
  UpdateInkBar();
  WatchForStall();
  HandleDesktopKeys();
}

void LevelManager::UpdateInkBar() {
  engine::Image* bar = inkBar.Get();
  if (!bar) return;
  // The bar's scale is the stage's ink; a stage without ink (maxNodeCount below 1) has no scale
  // to divide by, so its bar stays as the scene set it.
  if (bar->fillAmount > 0.0f && maxCapacity >= 1) {
    const DrawMeshController* draw = DrawMeshController::instance().Get();
    const int n = draw ? draw->GetNodeCapsulesCount() : 0;
    const float target = 1.0f - static_cast<float>(n) / static_cast<float>(maxCapacity);
    if (n >= maxCapacity && !inkOutShown) ShowInkOut(*bar);
    const float t = engine::Mathf::Clamp01(2.0f * engine::Time::deltaTime());
    bar->fillAmount = bar->fillAmount + (target - bar->fillAmount) * t;
  }
  if (bar->fillAmount < kInkFinishedFill && !inkFinished) {
    inkFinished = true;
    Haptics::MediumImpact();
  }
}

// The last node is down: the bar turns red and shakes, and the player hears it, so a stroke that
// stops short of the far edge reads as out of ink rather than as a fault.
void LevelManager::ShowInkOut(engine::Image& bar) {
  inkOutShown = true;
  engine::TweenColor(&bar, kInkOutColor, kInkOutSeconds);
  engine::TweenPunchScale(bar.transform(), engine::Vector3(0.08f, 0.45f, 0.0f), kInkOutSeconds * 2.0f, 8);
  engine::Audio::Play(sounds::kInkOut);
}

// Desktop play: Space presses whichever of Start and Jump is up, and once a won stage's panel is up
// Space or Enter presses Continue; R restarts through the same screen fade as the Restart button,
// M mutes or unmutes (kept in the settings store), Esc quits. Paused, only M and Esc work: the
// ride's keys wait until the game goes on.
void LevelManager::HandleDesktopKeys() {
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::M)) ToggleMute();
  if (Input::GetKeyDown(KeyCode::Escape)) engine::Application::Quit();
  if (GamePause::paused()) return;
  const GameManager* progress = GameManager::instance().Get();
  const bool wonPanelUp = progress && progress->isLevelSuccessful && decidedOutcome == 1 && !progress->isLevelActive;
  if (wonPanelUp && (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return))) {
    if (CanvasManager* canvases = CanvasManager::instance().Get()) canvases->OnTapContinue();
  } else if (Input::GetKeyDown(KeyCode::Space)) {
    if (StartButtonCanvas && StartButtonCanvas->TargetAlpha() >= 1.0f) {
      OnStartButtonPressed();
    } else if (JumpButtonCanvas && JumpButtonCanvas->TargetAlpha() >= 1.0f) {
      OnJumpButtonPressed();
    }
  }
  // A won stage goes on with Continue; R restarts any other.
  const FinishLineController* finish = FinishLineController::instance().Get();
  if (Input::GetKeyDown(KeyCode::R) && !restartRequested && !(finish && finish->isLevelSuccessful)) {
    restartRequested = true;  // the fade takes a second; a second press would reload twice
    if (CanvasManager* canvases = CanvasManager::instance().Get()) {
      canvases->OnTapRestart();
    } else if (GameManager* gm = GameManager::instance().Get()) {
      gm->RestartStage();
    }
  }
}

}  // namespace game
