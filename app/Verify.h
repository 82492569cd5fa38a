#pragma once
// `pathfall verify`: plays every stage's winning script (content/solutions/<SceneName>.json)
// headless, each from a fresh settings store, and prints one row per stage.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/WorkerThreads.h"
#include "engine/core/SceneManager.h"
#include "game/app/GameApp.h"
#include "game/flow/GameManager.h"

namespace app {

/// How one headless stage run ended.
struct StageOutcome {
  int buildIndex = -1;
  std::string scene;
  std::string vehicle = "-";  ///< the stage's VehicleType, by name
  bool ended = false;         ///< the level ended (GameManager.EndGame) on the stage it began on
  bool won = false;
  int frames = 0;     ///< frames run until the level ended (or the run stopped)
  float seconds = 0;  ///< game time at that frame
  uint64_t hash = 0;  ///< engine::PoseHash() at that frame
  std::string note;   ///< why a stage did not end as won (empty when it did)
};

/// Watches a run for the end of the level: the first GameManager.EndGame of the stage, or the
/// stage being left (a restart after a break-apart) before any.
class LevelEndWatcher : public game::RunObserver {
 public:
  void OnFrameDone(int frame, float dt) override;
  bool done() const { return done_; }
  const StageOutcome& outcome() const { return outcome_; }
  /// The build index of the first stage seen (−1 while on the entry scene).
  int stageIndex() const { return stageIndex_; }

 private:
  void OnLevelEnded();
  StageOutcome outcome_;
  int stageIndex_ = -1;
  engine::Ref<game::GameManager> manager_;  // the GameManager subscribed to
  bool hadManager_ = false;
  bool endedThisFrame_ = false;
  bool done_ = false;
};

/// How a headless run's level ended, as its last line: "level: won at frame 412 (6.87 s) on Stage1",
/// "level: lost at frame 300 (5.00 s) on Stage2", "level: lost at frame 250 (4.17 s) on Stage2: the
/// stage was left ...", or "level: not ended in 600 frames" (on the entry scene: "no stage opened").
std::string LevelEndLine(const LevelEndWatcher& watcher, int framesRun);

/// Seeds a fresh settings store in `dataDir` so that launching opens the stage `buildIndex`.
void SeedStore(const std::string& dataDir, int buildIndex);
/// The options of a headless stage run as verify plays it: `scriptFile` on the store in
/// `dataDir`, with a fixed seed, so runs repeat exactly.
game::GameOptions StageRunOptions(const std::string& contentDir, const std::string& dataDir,
                                  const std::string& scriptFile);
/// The debug log's last error line (else its last line): why a run stopped when nothing else says.
std::string LastLogError();
/// A new empty folder under the system's temporary folder.
std::string MakeTempDir(const std::string& prefix);
/// The frame limit of a stage run: the script's last frame plus `graceSeconds` of frames.
int FrameLimit(const engine::InputScript& script, float frameTime, float graceSeconds = 30.0f);

/// Plays `scriptFile` on the stage `buildIndex` in-process, headless, from a fresh store in a
/// temporary folder; the debug log goes only to that folder's log file.
/// The build's scene list of `contentDir` (entry scene first), read without loading a scene.
bool ReadBuildList(const std::string& contentDir, std::vector<engine::BuildScene>& list, std::string& error);
/// The names of the build's scenes, in build order (entry scene first); empty on an error.
bool ReadBuildNames(const std::string& contentDir, std::vector<std::string>& names, std::string& error);

StageOutcome PlayStage(const std::string& contentDir, int buildIndex, const std::string& scriptFile);
/// PlayStage of build index `buildIndex`, or, when `sceneFile` is given, of that scene file
/// outside the build (on a fresh store).
StageOutcome PlayStageRun(const std::string& contentDir, int buildIndex, const std::string& sceneFile,
                          const std::string& scriptFile);

/// PlayStage in a child process, so that no state of one run reaches the next and a crash is
/// reported as a lost stage rather than ending the caller.
StageOutcome PlayStageIsolated(const std::string& contentDir, int buildIndex, const std::string& scriptFile);

/// Plays each (build index, script file) at once, each on a thread of its own in this process with
/// a GameApp of its own; the outcomes in the order given. Nothing isolates the runs but their
/// engines: a check that two engines on two threads never meet.
std::vector<StageOutcome> PlayStagesAtOnce(const std::string& contentDir,
                                           const std::vector<std::pair<int, std::string>>& stages);

struct VerifyOptions {
  std::string contentDir;
  int jobs = 1;  ///< stages played at once
  Isolation isolation =
      Isolation::Fork;           ///< each stage in a child process of its own, or on a thread of a worker process
  bool difficulty = false;       ///< add each stage's win rate from a stroke search
  int difficultyAttempts = 200;  ///< the search's attempts per stage
  float difficultySeconds = 60;  ///< and its time limit per stage, seconds
};

/// The verify command: every stage of the build, the rows in stage order whatever order the
/// stages end in; exit status 0 when all are won, else 1.
int RunVerify(const VerifyOptions& options);

}  // namespace app
