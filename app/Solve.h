#pragma once
// `pathfall solve STAGE`: searches for a winning play of one stage. Strokes are made from the
// stage's own geometry (from the end of the start platform towards the finish side: straight,
// bent, ramps; within the ink), with the Start tap and a Jump tap at chosen times. Every attempt
// plays headless from the stage as loaded and settled, and stops once the level is won or lost:
// either in a child process forked from that snapshot (a reset, not a reload), or on a thread
// with a freshly launched engine of its own brought to the same state.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/WorkerThreads.h"
#include "engine/input/InputScript.h"

namespace app {

struct SolveOptions {
  std::string contentDir;
  std::string stage;                      ///< the stage: its scene name or its build index (1 up)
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
};

struct SolveResult {
  bool ran = false;   ///< the stage loaded and the search ran
  std::string error;  ///< why it did not run
  int buildIndex = -1;
  std::string scene;
  int attempts = 0;  ///< attempts played to their end
  int wins = 0;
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
  int jumpDelay = -1;  ///< −1: no Jump
};

/// Finds the stage in the build: a scene name or a build index; −1 with `error` if none fits.
int FindStage(const std::string& contentDir, const std::string& stage, std::string& error);
/// Runs the search. A bad stage or content gives ran = false.
SolveResult Solve(const SolveOptions& options);
/// The command: prints attempts, wins and the win rate; exit 0 when solved, 1 when not solved
/// in the time (or the stage does not load), 2 for a stage the build does not have.
int RunSolve(const SolveOptions& options);

}  // namespace app
