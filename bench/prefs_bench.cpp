// What a settings write costs the thread that makes it (the frame thread), with the store in a
// folder on disk (the system's temporary folder), three ways:
//   wal:      the store as the game has it (engine::Prefs: write-ahead log, synchronous=NORMAL)
//   rollback: a rollback journal with synchronous=FULL on the calling thread (several syncs a write)
//   writer:   the same rollback store on a writer thread of its own; the caller only queues the
//             write. `writer_until_stored` is the wait until that write has been committed, which
//             is what a caller must wait before it reports a result it may not lose to a crash.
// Prints prefs_set_us_<way>: microseconds per write, the median of the repetitions.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::map<std::string, std::vector<double>> g_microseconds;  // per way, one figure per repetition

/// A fresh folder under the system's temporary folder, removed at the end.
class Folder {
 public:
  Folder() {
    std::string path = (fs::temp_directory_path() / "pathfall-prefs-bench-XXXXXX").string();
    if (mkdtemp(path.data())) path_ = path;
  }
  ~Folder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// One connection with a rollback journal and full syncs, and the game's upsert prepared.
class RollbackStore {
 public:
  explicit RollbackStore(const std::string& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db_, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                 "ivalue INTEGER, fvalue REAL)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO prefs (key, type, ivalue) VALUES (?1, 0, ?2) ON CONFLICT (key) DO UPDATE SET "
                       "type = 0, ivalue = excluded.ivalue",
                       -1, &set_, nullptr);
  }
  ~RollbackStore() {
    sqlite3_finalize(set_);
    sqlite3_close_v2(db_);
  }
  bool Set(const std::string& key, int value) {
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(set_, 2, value);
    const bool ok = sqlite3_step(set_) == SQLITE_DONE;
    sqlite3_reset(set_);
    return ok;
  }
  bool ok() const { return set_ != nullptr; }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
};

/// The rollback store behind a queue drained by a thread of its own.
class WriterThread {
 public:
  explicit WriterThread(const std::string& file) : store_(file), thread_([this] { Run(); }) {}
  ~WriterThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  /// Queues the write; returns its ticket.
  long long Set(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({key, value});
    wake_.notify_all();
    return ++queued_;
  }
  /// Waits until the write `ticket` has been committed.
  void WaitStored(long long ticket) {
    std::unique_lock<std::mutex> lock(mutex_);
    stored_cv_.wait(lock, [&] { return stored_ >= ticket; });
  }
  bool ok() const { return store_.ok() && !failed_; }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      const std::pair<std::string, int> write = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      const bool ok = store_.Set(write.first, write.second);
      lock.lock();
      failed_ = failed_ || !ok;
      ++stored_;
      stored_cv_.notify_all();
    }
  }

  RollbackStore store_;
  std::mutex mutex_;
  std::condition_variable wake_, stored_cv_;
  std::deque<std::pair<std::string, int>> queue_;
  long long queued_ = 0, stored_ = 0;
  bool stop_ = false, failed_ = false;
  std::thread thread_;
};

void Record(benchmark::State& state, const char* way, Clock::duration total, long long writes) {
  const double us = writes > 0 ? std::chrono::duration<double, std::micro>(total).count() / writes : 0;
  state.counters["us_per_write"] = us;
  g_microseconds[way].push_back(us);
}

// Keys as the game writes them: a handful, each rewritten.
const std::string kKeys[] = {"k_cumulativeStages", "k_stageAttempts", "k_bestTime", "k_coins"};

void BM_Wal(benchmark::State& state) {
  Folder folder;
  engine::Engine owner;  // the store and the log are an engine's
  engine::Debug::SetEchoToStdout(false);
  engine::Prefs::Open(folder.path());
  Clock::duration total{};
  long long n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    engine::Prefs::SetInt(kKeys[n % 4], static_cast<int>(n));
    total += Clock::now() - t0;
    ++n;
  }
  if (engine::Prefs::GetInt(kKeys[(n - 1) % 4]) != static_cast<int>(n - 1)) state.SkipWithError("a write was lost");
  engine::Prefs::Close();
  Record(state, "wal", total, n);
}

void BM_Rollback(benchmark::State& state) {
  Folder folder;
  RollbackStore store(folder.path() + "/prefs.sqlite");
  Clock::duration total{};
  long long n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!store.Set(kKeys[n % 4], static_cast<int>(n))) state.SkipWithError("the write failed");
    total += Clock::now() - t0;
    ++n;
  }
  Record(state, "rollback", total, n);
}

// The caller's share only: queueing. Each write finds the writer idle (the wait for it is not
// timed), as the game's few writes a play would.
void BM_Writer(benchmark::State& state) {
  Folder folder;
  WriterThread writer(folder.path() + "/prefs.sqlite");
  Clock::duration total{};
  long long n = 0, ticket = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ticket = writer.Set(kKeys[n % 4], static_cast<int>(n));
    total += Clock::now() - t0;
    ++n;
    writer.WaitStored(ticket);
  }
  if (!writer.ok()) state.SkipWithError("a write failed");
  Record(state, "writer_enqueue", total, n);
}

// Queueing and waiting until the write is committed: what a result that must survive a crash costs.
void BM_WriterUntilStored(benchmark::State& state) {
  Folder folder;
  WriterThread writer(folder.path() + "/prefs.sqlite");
  Clock::duration total{};
  long long n = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    writer.WaitStored(writer.Set(kKeys[n % 4], static_cast<int>(n)));
    total += Clock::now() - t0;
    ++n;
  }
  if (!writer.ok()) state.SkipWithError("a write failed");
  Record(state, "writer_until_stored", total, n);
}

BENCHMARK(BM_Wal)->Iterations(300)->Repetitions(3);
BENCHMARK(BM_Rollback)->Iterations(100)->Repetitions(3);
BENCHMARK(BM_Writer)->Iterations(100)->Repetitions(3);
BENCHMARK(BM_WriterUntilStored)->Iterations(100)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (auto& [way, figures] : g_microseconds) {
    std::sort(figures.begin(), figures.end());
    std::printf("prefs_set_us_%s: %.1f\n", way.c_str(), figures[figures.size() / 2]);
  }
  return 0;
}
