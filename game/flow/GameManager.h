#pragma once
// Stage progression: the stored progress, the level's start and end, and the choice and load of
// the next stage. One GameManager lives in every stage scene.
#include <string>

#include "game/base/LevelSignals.h"
#include "game/base/MonoSingleton.h"

namespace game {

/// Whether the scene loaded from a file outside the build is one of the player's own stages (made
/// in the editor or opened from a shared code) rather than a designer's --scene: a player's own
/// stage has no place on the main road, so its pass moves no counter and reports no level.
/// One per engine, set by the host when it sets the loose scene.
struct LooseSceneRole {
  bool playersOwn = false;
};
void SetLooseSceneIsPlayersOwn(bool playersOwn);

class GameManager : public MonoSingleton<GameManager, StageSignals> {
  PF_COMPONENT(GameManager)

 public:
  /// Settings key: build index of the stage to open at the next launch.
  static inline const std::string lastPlayedStageKey = "k_lastPlayedStage";
  /// Settings key: 0 while stages follow in build order, nonzero once they are chosen at random.
  static inline const std::string randomizeStagesKey = "k_randomizeStages";
  /// Settings key: the 1-based stage counter over the whole game (the level number shown).
  static inline const std::string cumulativeStagePlayedKey = "k_cumulativeStages";

  // isLevelActive, isLevelSuccessful and the five level events: StageSignals.

  /// Begins the level and reports its start with the stage counter.
  void StartGame();
  /// Ends the level: LevelEndedEvent, then LevelSuccessEvent or LevelFailedEvent.
  void EndGame(bool success);
  /// Advances the counter, reports the pass once it is stored, and loads the next stage (in
  /// order, or at random).
  /// Only the first NextStage or RestartStage of a stage acts; later ones do nothing.
  void NextStage() override;
  /// Reports a fail and reloads the current stage; the stored progress is unchanged.
  void RestartStage() override;
  /// The stage counter stored under "k_cumulativeStages", 1 when absent.
  int GetTotalStagePlayed() override;

 protected:
  /// Fills in missing progress keys and sets the frame settings.
  void Awake() override;

 private:
  /// A build index from 2..N−1, both inclusive (N = scenes in the build).
  int RandomStage();
  /// True for the first stage change asked of this stage, false for any later one.
  bool BeginStageChange();

  bool stageChangeRequested = false;  // the next scene has been asked for
};

/// Target frame rate 999, no vertical sync, screen never sleeps (stage and entry scene alike).
void ApplyFrameSettings();

}  // namespace game
