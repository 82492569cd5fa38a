#pragma once
// Stage progression: the stored progress, the level's start and end, and the choice and load of
// the next stage. One GameManager lives in every stage scene.
#include <string>

#include "engine/core/Event.h"
#include "game/base/MonoSingleton.h"

namespace game {

class GameManager : public MonoSingleton<GameManager> {
  PF_COMPONENT(GameManager)

 public:
  /// Settings key: build index of the stage to open at the next launch.
  static inline const std::string lastPlayedStageKey = "k_lastPlayedStage";
  /// Settings key: 0 while stages follow in build order, nonzero once they are chosen at random.
  static inline const std::string randomizeStagesKey = "k_randomizeStages";
  /// Settings key: the 1-based stage counter over the whole game (the level number shown).
  static inline const std::string cumulativeStagePlayedKey = "k_cumulativeStages";

  /// True from StartGame until EndGame (runtime state).
  bool isLevelActive = false;
  /// The outcome passed to the last EndGame (runtime state).
  bool isLevelSuccessful = false;

  engine::Event<> LevelStartedEvent;        ///< raised by StartGame
  engine::Event<> LevelEndedEvent;          ///< raised by EndGame, before the outcome event
  engine::Event<> LevelSuccessEvent;        ///< raised by EndGame(true)
  engine::Event<> LevelFailedEvent;         ///< raised by EndGame(false)
  engine::Event<> LevelAboutToChangeEvent;  ///< raised by NextStage and RestartStage before the load

  /// Begins the level and reports its start with the stage counter.
  void StartGame();
  /// Ends the level: LevelEndedEvent, then LevelSuccessEvent or LevelFailedEvent.
  void EndGame(bool success);
  /// Reports the pass, advances the counter and loads the next stage (in order, or at random).
  void NextStage();
  /// Reports a fail and reloads the current stage; the stored progress is unchanged.
  void RestartStage();
  /// The stage counter stored under "k_cumulativeStages", 1 when absent.
  int GetTotalStagePlayed();

 protected:
  /// Fills in missing progress keys and sets the frame settings.
  void Awake() override;

 private:
  /// A build index from 2..N−1, both inclusive (N = scenes in the build).
  int RandomStage();
};

/// Target frame rate 999, no vertical sync, screen never sleeps (stage and entry scene alike).
void ApplyFrameSettings();

}  // namespace game
