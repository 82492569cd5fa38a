// Pieces of work on the threads of a worker process: every piece is reported once, and a piece
// that crashes is reported as crashed without taking the others with it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>

#include "app/WorkerThreads.h"

namespace app {
namespace {

std::vector<int> Pieces(int n) {
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) ids.push_back(i);
  return ids;
}

// Piece `crash` crashes its worker: it alone is reported as crashed (when others ran beside it,
// found by playing each of them again alone), and a new worker plays the rest.
TEST(WorkerThreads, ACrashingPieceIsReportedAsCrashedAndTheOthersStillEnd) {
  for (const int crash : {-1, 0, 5, 9}) {
    SCOPED_TRACE("crashing piece " + std::to_string(crash));
    WorkerThreads::Options options;
    options.threads = 3;
    const WorkerThreads::MakeWork makeWork = [crash] {
      return [crash](int id) {
        // The others are still running when the crash comes, except beside the last piece (9),
        // which runs alone.
        std::this_thread::sleep_for(std::chrono::milliseconds(id == crash ? 5 : 40));
        if (id == crash) std::raise(SIGSEGV);
        return "piece " + std::to_string(id);
      };
    };
    std::map<int, ChildPool::Done> reported;
    int reports = 0;
    std::string error;
    ASSERT_TRUE(WorkerThreads::Run(
        Pieces(10), options, makeWork,
        [&](const ChildPool::Done& done) {
          ++reports;
          reported[done.id] = done;
          return true;
        },
        error))
        << error;
    EXPECT_EQ(reports, 10) << "each piece once";
    ASSERT_EQ(reported.size(), 10u);
    for (const auto& [id, done] : reported) {
      if (id == crash) {
        EXPECT_FALSE(done.ok);
        // A sanitizer's handler turns the signal into an exit status of its own.
        EXPECT_TRUE(done.note.find("crashed (signal") == 0 || done.note.find("ended with exit status") == 0)
            << done.note;
      } else {
        EXPECT_TRUE(done.ok) << id << ": " << done.note;
        EXPECT_EQ(done.text, "piece " + std::to_string(id));
      }
    }
  }
}

// Once the caller has had enough, no further piece starts; those already running still end.
TEST(WorkerThreads, NoPieceStartsAfterTheCallerSaysStop) {
  WorkerThreads::Options options;
  options.threads = 2;
  const WorkerThreads::MakeWork makeWork = [] {
    return [](int id) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return std::to_string(id);
    };
  };
  int reports = 0;
  std::string error;
  ASSERT_TRUE(WorkerThreads::Run(
      Pieces(50), options, makeWork, [&](const ChildPool::Done&) { return ++reports < 3; }, error))
      << error;
  // Those running, and those that ended before the parent read the third, still come in: a few,
  // far from all 50.
  EXPECT_GE(reports, 3);
  EXPECT_LT(reports, 25);
}

}  // namespace
}  // namespace app
