#include "game/flow/GameManager.h"

#include <climits>

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/base/Sounds.h"
#include "game/progress/ProgressRules.h"
#include "game/reporting/Analytics.h"

namespace game {

using engine::Prefs;

namespace {
engine::SceneManager& Scenes() { return engine::Engine::Get().sceneManager(); }
}  // namespace

void ApplyFrameSettings() {
  engine::Application::targetFrameRate() = 999;
  engine::Application::vSyncCount() = 0;
  engine::Application::sleepTimeout() = -1;
}

void SetLooseSceneIsPlayersOwn(bool playersOwn) {
  engine::EngineContext::Current().Get<LooseSceneRole>().playersOwn = playersOwn;
}

void GameManager::Awake() {
  MonoSingleton<GameManager, StageSignals>::Awake();
  // A rejected duplicate still runs this: it writes nothing a registered one would not.
  if (!Prefs::HasKey(cumulativeStagePlayedKey)) Prefs::SetInt(cumulativeStagePlayedKey, 1);
  // A scene opened from its file outside the build (pathfall --scene) is no stage to come back to.
  const int current = Scenes().GetActiveScene().buildIndex();
  if (!Prefs::HasKey(lastPlayedStageKey) && current != Scenes().looseSceneIndex())
    Prefs::SetInt(lastPlayedStageKey, current);
  ApplyFrameSettings();
}

void GameManager::StartGame() {
  isLevelActive = true;
  LevelStartedEvent.Raise();
  Analytics::LevelStarted(GetTotalStagePlayed());
}

void GameManager::EndGame(bool success) {
  isLevelActive = false;
  isLevelSuccessful = success;
  LevelEndedEvent.Raise();
  // The outcome is heard as its panel comes up (with the confetti on a win).
  engine::Audio::Play(success ? sounds::kWin : sounds::kFail);
  if (success) {
    LevelSuccessEvent.Raise();
  } else {
    LevelFailedEvent.Raise();
  }
}

void GameManager::NextStage() {
  if (!BeginStageChange()) return;
  if (progress::SideTripStage() >= 0) {
    // A pass of a stage picked on the map keeps its stars and best, and leaves the main road as it
    // was: no count, no report, and Continue goes back to the stage the main road stands at.
    progress::EndSideTrip();
    const int road = Prefs::GetInt(lastPlayedStageKey, 1);
    LevelAboutToChangeEvent.Raise();
    Scenes().LoadScene(road >= 1 && road < Scenes().sceneCountInBuildSettings() ? road : 1);
    return;
  }
  const int current = Scenes().GetActiveScene().buildIndex();
  const bool loose = current == Scenes().looseSceneIndex();
  if (loose && engine::EngineContext::Current().Get<LooseSceneRole>().playersOwn) {
    // The player's own stage (or a shared one): played again, the main road left as it was.
    LevelAboutToChangeEvent.Raise();
    Scenes().LoadScene(current);
    return;
  }
  const int counter = GetTotalStagePlayed();
  // The pass is stored before anyone hears of it: killed in between, the next launch counts the
  // pass again rather than having reported one it never kept; and a pass the store cannot keep
  // (a full disk) is not reported at all. The counter stops at the int limit.
  bool stored = true;
  if (counter < INT_MAX) {
    stored = Prefs::SetInt(cumulativeStagePlayedKey, counter + 1);
  } else {
    engine::Debug::LogWarning("GameManager: the stage counter is at its limit (" + std::to_string(counter) +
                              ") and stays there");
  }
  if (stored) {
    Analytics::LevelPassed(counter);
  } else {
    engine::Debug::LogError("GameManager: the pass of level " + std::to_string(counter) +
                            " could not be stored, so it is not reported");
  }

  if (loose) {
    // A scene tried from its file has no place in the stage order: play it again (read afresh,
    // with the designer's latest edits), and leave the stored stage order alone.
    LevelAboutToChangeEvent.Raise();
    Scenes().LoadScene(current);
    return;
  }
  int next;
  if (Prefs::GetInt(randomizeStagesKey, 0) != 0) {
    next = RandomStage();
  } else if (current + 1 == Scenes().sceneCountInBuildSettings()) {
    // The last scene of the build has been passed: from now on every pass picks at random.
    next = RandomStage();
    Prefs::SetInt(randomizeStagesKey, 1);
  } else {
    next = current + 1;
  }
  Prefs::SetInt(lastPlayedStageKey, next);

  LevelAboutToChangeEvent.Raise();
  Scenes().LoadScene(next);
}

void GameManager::RestartStage() {
  if (!BeginStageChange()) return;
  Analytics::LevelFailed(GetTotalStagePlayed());
  LevelAboutToChangeEvent.Raise();
  Scenes().LoadScene(Scenes().GetActiveScene().buildIndex());
}

bool GameManager::BeginStageChange() {
  // A vehicle that breaks on several colliders at once asks for its restart from each contact,
  // and a tapped Restart may land in the same frame: the first request loads the scene, the
  // others would report the same attempt again.
  if (stageChangeRequested) return false;
  stageChangeRequested = true;
  return true;
}

int GameManager::GetTotalStagePlayed() { return Prefs::GetInt(cumulativeStagePlayedKey, 1); }

int GameManager::RandomStage() {
  const int sceneCount = Scenes().sceneCountInBuildSettings();
  if (sceneCount < 3) {
    // Start-up refuses such a build; should one get here anyway, replay the first stage rather
    // than draw from an empty range.
    engine::Debug::LogError("GameManager: the build holds " + std::to_string(sceneCount) +
                            " scenes, too few to pick a random stage from build indices 2 and up; "
                            "playing the first stage (build index 1) again");
    return 1;
  }
  return engine::Random::Range(2, sceneCount);  // upper bound exclusive: 2..N−1
}

}  // namespace game
