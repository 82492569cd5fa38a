#pragma once
// `pathfall solve STAGE`: searches for a winning play of one stage, playing as a person might.
// Strokes are made from the stage's own geometry, within the ink: bridges and ramps from the end
// of the start platform, arcs and bows over the gap, roofs and shields above the vehicle, walls,
// wedges, strokes begun anywhere the drawing allows, and the stage's own solution varied (its
// points moved, drawn faster or slower, its taps earlier or later). Start is tapped anywhere in
// the longest cycle of the stage's moving hazards (lasers, spinning blades), Jump at any time
// of the ride or not at all; every attempt that taps Jump is played again without it. Every attempt
// plays headless from the stage as loaded and settled, and stops once the level is won or lost:
// either in a child process forked from that snapshot (a reset, not a reload), or on a thread
// with a freshly launched engine of its own brought to the same state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/WorkerThreads.h"
#include "engine/input/InputScript.h"

namespace app {

struct SolveOptions {
  std::string contentDir;
  std::string stage;  ///< the stage: its scene name or its build index (1 up)
  /// Or a scene file outside the build (a stage being made), read as `--scene` reads it; its
  /// prefabs come from `contentDir`. Set: `stage` is not looked at.
  std::string sceneFile;
  float seconds = 60.0f;                  ///< the search's time limit, wall-clock seconds
  int attempts = 500;                     ///< at most this many attempts
  int jobs = 1;                           ///< attempts played at once
  Isolation isolation = Isolation::Fork;  ///< how the attempts are kept apart
  std::string outFile;                    ///< the first winning play as an input script; empty: not written
  bool quiet = false;                     ///< no progress lines (verify --difficulty)
  /// Plays without a lesson, to show that a stage needs it: no attempt taps Jump; the stage's
  /// boost pads are switched off, so that no ride gets a boost.
  bool noJump = false;
  bool noBoost = false;
  /// No real stroke: a stray tap whose blob falls away, then Start and Jump at swept times. Wins
  /// only where Jump alone carries the rider from a standstill.
  bool jumpOnly = false;
  /// Every attempt that taps Jump is played a second time without it, for the win rate without
  /// Jump (off: only the attempts as drawn; with `noJump` or `jumpOnly` there is no twin to play).
  bool pairNoJump = true;
  uint32_t seed = 0x5eed5;  ///< the search's attempts follow from it: the same seed, the same attempts
  /// Called on the searching thread as each attempt's end comes in: attempts ended, and won.
  std::function<void(int attempts, int wins)> progress;
  /// Set from anywhere to stop: no further attempt starts (those running still end).
  const std::atomic<bool>* cancel = nullptr;
};

/// A share of `n` trials and its 95% Wilson score interval.
struct Rate {
  int wins = 0, n = 0;
  double share() const { return n > 0 ? static_cast<double>(wins) / n : 0.0; }
  double low() const;
  double high() const;
  /// "23.4% [21.6, 25.3]": percent, with the interval in percent.
  std::string Text() const;
};

struct SolveResult {
  bool ran = false;   ///< the stage loaded and the search ran
  std::string error;  ///< why it did not run
  int buildIndex = -1;
  std::string scene;
  int attempts = 0;  ///< attempts played to their end, as drawn (a twin without Jump not counted)
  int wins = 0;
  Rate noJump;    ///< the same attempts without their Jump tap (the twins, and those that never tap it)
  int plays = 0;  ///< every play: the attempts and their twins without Jump
  /// Attempts and wins by the kind of stroke ("bridge", "arc", "roof", ...).
  std::map<std::string, Rate> byStroke;
  std::map<std::string, int> losses;  ///< the lost attempts by how they ended ("fell", "stalled", ...)
  long long rideFrames = 0;           ///< frames played from Start to each attempt's end, summed
  double wallSeconds = 0;
  double cpuSeconds = 0;  ///< the search's processor time: its own and every child's, user + system
  bool solved() const { return wins > 0; }
  double winRate() const { return attempts > 0 ? static_cast<double>(wins) / attempts : 0.0; }
  engine::InputScript firstWin;  ///< from launch: the events of the first winning attempt
  int firstWinAttempt = -1;
  double firstWinSeconds = 0;  ///< into the search when that attempt's win came in
  int boostPadsOff = 0;        ///< boost pads switched off by `noBoost`
  /// A digest of every attempt's end (won or lost, its frames, the pose hash then), by attempt.
  uint64_t resultsDigest = 0;
};

/// One attempt's input, in stage coordinates: a stroke (world points on the drawing plane), the
/// frames after the lift at which Start is tapped and, if at all, after Start at which Jump is.
struct Attempt {
  std::vector<float> strokeX, strokeY;
  int startDelay = 0;
  int jumpDelay = -1;             ///< −1: no Jump
  const char* stroke = "bridge";  ///< the kind of stroke
};

/// Finds the stage in the build: a scene name or a build index; −1 with `error` if none fits.
int FindStage(const std::string& contentDir, const std::string& stage, std::string& error);
/// Runs the search. A bad stage or content gives ran = false.
SolveResult Solve(const SolveOptions& options);

/// A search of a scene held in memory (the stage editor's live win rate), on a thread of its own:
/// its attempts on threads of a worker process, as `--isolation threads` plays them.
///   SolveJob job(sceneJson, options);  // starts at once
///   job.Progress(attempts, wins);      // any time, from any thread
///   job.Cancel();                      // no further attempt starts
///   const SolveResult& r = job.Wait();
class SolveJob {
 public:
  SolveJob(std::string sceneText, SolveOptions options);
  ~SolveJob();  ///< cancels and waits
  SolveJob(const SolveJob&) = delete;
  SolveJob& operator=(const SolveJob&) = delete;
  void Progress(int& attempts, int& wins) const;
  void Cancel() { cancel_ = true; }
  bool Done() const { return done_; }
  /// Waits for the end; the result stays until the job goes.
  const SolveResult& Wait();

 private:
  std::atomic<bool> cancel_{false}, done_{false};
  std::atomic<int> attempts_{0}, wins_{0};
  SolveResult result_;
  std::string dir_;  // the scene's file, for the time of the search
  std::thread thread_;
};
/// The command: prints attempts, wins and the win rate; exit 0 when solved, 1 when not solved
/// in the time (or the stage does not load), 2 for a stage the build does not have.
int RunSolve(const SolveOptions& options);

}  // namespace app
