// Children forked after the heap has been moved to huge pages: each sees the memory as the parent
// left it, and what a child writes stays its own; a crash ends only its child; each place of a pool
// keeps to a core.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <set>
#include <string>

#include "app/ChildPool.h"

namespace app {
namespace {

TEST(ChildPool, ChildrenForkedAfterTheMoveToHugePagesShareNothingTheyWrite) {
  // An area of its own, large enough to hold whole huge pages, all of it written.
  const size_t count = 3u << 20;
  void* area = mmap(nullptr, count * sizeof(unsigned), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(area, MAP_FAILED);
  unsigned* data = static_cast<unsigned*>(area);
  for (size_t i = 0; i < count; ++i) data[i] = static_cast<unsigned>(i + 1);
  // Where the system has huge pages, this area is among those moved.
  const int moved = UseHugePagesBeforeForks();
  EXPECT_GE(moved, 0);
  RecordProperty("areas_moved", moved);

  ChildPool pool(2);
  std::string error;
  for (int id = 0; id < 2; ++id) {
    ASSERT_TRUE(pool.Start(
        id,
        [&] {
          unsigned long long sum = 0;
          for (size_t i = 0; i < count; i += 4096) sum += data[i];
          // Writes into every small page of the copy: the parent and the other child must not see them.
          for (size_t i = 0; i < count; i += 1024) data[i] = 0;
          return std::to_string(sum);
        },
        error))
        << error;
  }
  unsigned long long expected = 0;
  for (size_t i = 0; i < count; i += 4096) expected += data[i];
  for (int n = 0; n < 2; ++n) {
    ChildPool::Done done;
    ASSERT_TRUE(pool.WaitOne(done));
    EXPECT_TRUE(done.ok) << done.note;
    EXPECT_EQ(done.text, std::to_string(expected)) << "child " << done.id;
  }
  for (size_t i = 0; i < count; i += 1024) ASSERT_EQ(data[i], i + 1) << "at " << i;
  munmap(area, count * sizeof(unsigned));
}

// A child that crashes is reported as crashed, with no text; the children beside it end as usual.
TEST(ChildPool, ACrashingChildIsReportedAndTheOthersEnd) {
  ChildPool pool(3);
  std::string error;
  for (int id = 0; id < 3; ++id)
    ASSERT_TRUE(pool.Start(
        id,
        [id] {
          if (id == 1) std::raise(SIGSEGV);
          return "child " + std::to_string(id);
        },
        error))
        << error;
  for (int n = 0; n < 3; ++n) {
    ChildPool::Done done;
    ASSERT_TRUE(pool.WaitOne(done));
    if (done.id == 1) {
      EXPECT_FALSE(done.ok);
      EXPECT_TRUE(done.text.empty());
      // A sanitizer's handler turns the signal into an exit status of its own.
      EXPECT_TRUE(done.note.find("crashed (signal") == 0 || done.note.find("ended with exit status") == 0) << done.note;
    } else {
      EXPECT_TRUE(done.ok) << done.note;
      EXPECT_EQ(done.text, "child " + std::to_string(done.id));
    }
  }
}

// What a child sees of where it may run: "CPUS-ALLOWED CPU-IT-RUNS-ON".
std::string WhereAmI() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  return std::to_string(CPU_COUNT(&set)) + " " + std::to_string(sched_getcpu());
}

int AllowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  return CPU_COUNT(&set);
}

// Each place of the pool keeps to a core of its own while there are cores enough; with more jobs
// than cores the children run where the system puts them.
TEST(ChildPool, EachPlaceKeepsToACoreOfItsOwnWhenThereAreCoresEnough) {
  const int cores = AllowedCores();
  for (const int jobs : {1, std::min(2, cores), cores + 1}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    ChildPool pool(jobs);
    const bool pinned = jobs <= cores;
    ASSERT_EQ(pool.cores().size(), pinned ? static_cast<size_t>(jobs) : 0u);
    EXPECT_EQ(std::set<int>(pool.cores().begin(), pool.cores().end()).size(), pool.cores().size());
    std::string error;
    // Two rounds of the pool full: the second round's children take the places the first left.
    std::set<int> seen;
    for (int round = 0; round < 2; ++round) {
      for (int k = 0; k < jobs; ++k) ASSERT_TRUE(pool.Start(round * jobs + k, WhereAmI, error)) << error;
      for (int k = 0; k < jobs; ++k) {
        ChildPool::Done done;
        ASSERT_TRUE(pool.WaitOne(done));
        ASSERT_TRUE(done.ok) << done.note;
        int allowed = 0, cpu = -1;
        ASSERT_EQ(std::sscanf(done.text.c_str(), "%d %d", &allowed, &cpu), 2) << done.text;
        if (pinned) {
          EXPECT_EQ(allowed, 1);
          EXPECT_NE(std::find(pool.cores().begin(), pool.cores().end(), cpu), pool.cores().end()) << cpu;
          seen.insert(cpu);
        } else {
          EXPECT_EQ(allowed, cores);
        }
      }
    }
    if (pinned) EXPECT_EQ(seen.size(), static_cast<size_t>(jobs));
  }
}

}  // namespace
}  // namespace app
