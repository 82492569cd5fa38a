#pragma once
// What the subsystems see of the game flow: the events they subscribe to and the few calls they
// make into it. The flow's managers derive from these faces, so the vehicle, the obstacles, the
// drawing, the screens and the cameras are built against the faces alone:
//
//   if (LevelSignals* level = LevelSignals::instance().Get())
//     level->StartButtonEvent.Subscribe(this, &ObstacleController::OnStart);
//
// Each face's `instance()` is filled together with its manager's own slot (MonoSingleton), and reads
// as null once that manager's game object has been destroyed.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/base/InstanceSlot.h"

namespace game {

/// Stage progression (GameManager): the level's start and end, and the change of stage.
class StageSignals : public engine::MonoBehaviour {
 public:
  /// The registered GameManager.
  static engine::Ref<StageSignals>& instance() { return InstanceOf<StageSignals>(); }

  /// True from StartGame until EndGame (runtime state).
  bool isLevelActive = false;
  /// The outcome passed to the last EndGame (runtime state).
  bool isLevelSuccessful = false;

  engine::Event<> LevelStartedEvent;        ///< raised by StartGame
  engine::Event<> LevelEndedEvent;          ///< raised by EndGame, before the outcome event
  engine::Event<> LevelSuccessEvent;        ///< raised by EndGame(true)
  engine::Event<> LevelFailedEvent;         ///< raised by EndGame(false)
  engine::Event<> LevelAboutToChangeEvent;  ///< raised by NextStage and RestartStage before the load

  /// Reports the pass, advances the counter and loads the next stage.
  virtual void NextStage() = 0;
  /// Reports a fail and reloads the current stage.
  virtual void RestartStage() = 0;
  /// The 1-based stage counter over the whole game (the level number shown).
  virtual int GetTotalStagePlayed() = 0;
};

/// The level flow of one stage (LevelManager): its two signals, its ink and the two ways the rider
/// ends the level.
class LevelSignals : public engine::MonoBehaviour {
 public:
  /// The registered LevelManager.
  static engine::Ref<LevelSignals>& instance() { return InstanceOf<LevelSignals>(); }

  engine::Event<> StartButtonEvent;  ///< the player pressed Start
  engine::Event<> JumpButtonEvent;   ///< the player pressed Jump

  /// The most ink a stage may give: the stroke reserves room for every node when it starts, and
  /// the shipped stages give at most 16.
  static constexpr int kMaxNodeCount = 1000;
  /// The stage's ink: the largest number of capsule nodes the drawn path may have (up to kMaxNodeCount).
  int maxNodeCount = 0;
  /// How the level ends, from the moment it is decided (the end panels follow a second later):
  /// 1 won, −1 lost, 0 not decided yet.
  int decidedOutcome = 0;

  /// The Start button's press: releases the active vehicle and raises StartButtonEvent.
  virtual void OnStartButtonPressed() = 0;
  /// The rider crashed: a lost end, unless the stage is already won.
  virtual void OnRagdollCrash() = 0;
  /// Starts the end-of-level routine with the given outcome (the head was cut off, say).
  virtual void PrepareEndGame(bool isSuccesfull) = 0;
};

/// The finish line (FinishLineController): the trigger volume a limb must reach.
class FinishSignals : public engine::MonoBehaviour {
 public:
  /// The registered FinishLineController.
  static engine::Ref<FinishSignals>& instance() { return InstanceOf<FinishSignals>(); }

  /// Raised once, when the stage is won.
  engine::Event<> OnFinishEvent;
  /// Set when a limb has reached the finish line; never cleared within the stage.
  bool isLevelSuccessful = false;
};

}  // namespace game
