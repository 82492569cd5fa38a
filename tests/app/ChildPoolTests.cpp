// Children forked after the heap has been moved to huge pages: each sees the memory as the parent
// left it, and what a child writes stays its own.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "app/ChildPool.h"

namespace app {
namespace {

TEST(ChildPool, ChildrenForkedAfterTheMoveToHugePagesShareNothingTheyWrite) {
  // Large enough to span whole huge pages of its own, wherever the allocator puts it.
  std::vector<unsigned> data(3u << 20);
  std::iota(data.begin(), data.end(), 1u);
  EXPECT_GE(UseHugePagesBeforeForks(), 0);

  ChildPool pool(2);
  std::string error;
  for (int id = 0; id < 2; ++id) {
    ASSERT_TRUE(pool.Start(
        id,
        [&] {
          unsigned long long sum = 0;
          for (size_t i = 0; i < data.size(); i += 4096) sum += data[i];
          // Writes into every small page of the copy: the parent and the other child must not see them.
          for (size_t i = 0; i < data.size(); i += 1024) data[i] = 0;
          return std::to_string(sum);
        },
        error))
        << error;
  }
  unsigned long long expected = 0;
  for (size_t i = 0; i < data.size(); i += 4096) expected += data[i];
  for (int n = 0; n < 2; ++n) {
    ChildPool::Done done;
    ASSERT_TRUE(pool.WaitOne(done));
    EXPECT_TRUE(done.ok) << done.note;
    EXPECT_EQ(done.text, std::to_string(expected)) << "child " << done.id;
  }
  for (size_t i = 0; i < data.size(); i += 1024) ASSERT_EQ(data[i], i + 1) << "at " << i;
}

}  // namespace
}  // namespace app
