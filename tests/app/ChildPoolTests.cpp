// Children forked after the heap has been moved to huge pages: each sees the memory as the parent
// left it, and what a child writes stays its own.
#include <gtest/gtest.h>
#include <sys/mman.h>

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

}  // namespace
}  // namespace app
