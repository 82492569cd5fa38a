#pragma once
// Work run on threads of one worker process: each piece of work makes its own engine (a GameApp
// of its own), so the threads share nothing but the process. A crash (a signal) would end every
// thread at once, so the threads run in a child process of the caller's, which streams each
// finished piece back; when that worker dies, the pieces it was running are reported as crashed
// (each played again alone in a child of its own when several were running, to find which one it
// was) and a new worker takes the rest.
//
//   WorkerThreads::Options options;
//   options.threads = 4;
//   WorkerThreads::Run(ids, options, [] { return [](int id) { return PlayOne(id); }; },
//                      [&](const ChildPool::Done& done) { Report(done); });
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/ChildPool.h"

namespace app {

/// How `verify` and `solve` keep their runs apart: threads of one worker process, each run with
/// an engine of its own, or a child process per run.
enum class Isolation { Threads, Fork };

class WorkerThreads {
 public:
  /// One thread's work: the text of the piece `id`. Made once per thread, on that thread.
  using Work = std::function<std::string(int id)>;
  using MakeWork = std::function<Work()>;
  /// Called in the caller's process as each piece ends (Done::ok false: it crashed); returns
  /// false to start no further piece (those running still end and are reported).
  using OnDone = std::function<bool(const ChildPool::Done&)>;

  struct Options {
    int threads = 1;  ///< pieces run at once
    /// No piece starts after this (the default: no limit).
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  };

  /// Runs the pieces `ids` in order, `threads` at once. False (with `error`) when no worker
  /// process could be made; the pieces reported so far stay reported.
  static bool Run(const std::vector<int>& ids, const Options& options, const MakeWork& makeWork, const OnDone& onDone,
                  std::string& error);
};

}  // namespace app
