// Routine frames come from a pool that keeps finished frames for the next routine of that size.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

namespace engine {
namespace {

Routine CountTo(int n, int& counter) {
  for (int i = 0; i < n; ++i) {
    ++counter;
    co_await NextFrame{};
  }
}

TEST(RoutineFrameTest, FreedFramesAreReusedAndHeldOnesStayDistinct) {
  constexpr std::size_t kSize = 200;
  void* first = Routine::AllocateFrame(kSize);
  std::memset(first, 0xAB, kSize);  // the whole frame is usable
  const int ready = Routine::PooledFramesFor(kSize);
  Routine::FreeFrame(first, kSize);
  EXPECT_EQ(Routine::PooledFramesFor(kSize), ready + 1);
  void* again = Routine::AllocateFrame(kSize);
  EXPECT_EQ(again, first) << "the frame just freed is handed out next";
  EXPECT_EQ(Routine::PooledFramesFor(kSize), ready);

  // Taking more frames than the class holds makes it grow; every frame is its own.
  std::vector<void*> held;
  for (int i = 0; i < 40; ++i) {
    held.push_back(Routine::AllocateFrame(kSize));
    std::memset(held.back(), i, kSize);
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(static_cast<unsigned char*>(held[static_cast<size_t>(i)])[kSize - 1], i);
  for (void* p : held) Routine::FreeFrame(p, kSize);
  Routine::FreeFrame(again, kSize);
}

TEST(RoutineFrameTest, FramesAboveTheLargestClassComeFromTheHeap) {
  constexpr std::size_t kHuge = 64 * 1024;
  EXPECT_EQ(Routine::PooledFramesFor(kHuge), 0);
  void* p = Routine::AllocateFrame(kHuge);
  std::memset(p, 0, kHuge);
  Routine::FreeFrame(p, kHuge);
  EXPECT_EQ(Routine::PooledFramesFor(kHuge), 0);
}

TEST(RoutineFrameTest, FinishedRoutinesGiveTheirFramesBack) {
  Engine engine;  // a routine's waits read the engine's clock
  int counter = 0;
  // Warm the pool, then note what each class holds; a routine run to its end or destroyed
  // mid-way returns its frame, so the count is the same afterwards.
  { Routine warm = CountTo(1, counter); }
  std::vector<int> before;
  for (std::size_t s = 64; s <= 4096; s += 64) before.push_back(Routine::PooledFramesFor(s));
  for (int round = 0; round < 3; ++round) {
    Routine r = CountTo(2, counter);
    auto h = r.Release();
    while (!Routine::Step(h, 1 << 30, 1e9f)) {
    }
    Routine::DestroyChain(h);
    Routine abandoned = CountTo(5, counter);  // never started: destroyed with its owner
  }
  std::vector<int> after;
  for (std::size_t s = 64; s <= 4096; s += 64) after.push_back(Routine::PooledFramesFor(s));
  EXPECT_EQ(after, before);
  EXPECT_EQ(counter, 6);
}

}  // namespace
}  // namespace engine
