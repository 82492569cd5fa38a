// Window frame pacing: the target frame rate, capped by the display's refresh rate.
#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"

namespace {

using engine::FramePacer;

TEST(FramePacerTest, IntervalIsTheSlowerOfTargetAndRefresh) {
  struct Case {
    int target, refresh;
    double fps;
  };
  const Case cases[] = {
      {999, 60, 60},                                // the game's request: capped by the display
      {999, 144, 144}, {30, 60, 30}, {-1, 75, 75},  // platform default: the display's rate
      {0, 120, 120},   {999, 0, 60},                // a display that does not say: 60 Hz
      {45, 0, 45},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(FramePacer::MinFrameInterval(c.target, c.refresh), 1.0 / c.fps)
        << "target " << c.target << ", refresh " << c.refresh;
}

// Frames that take no time run exactly at the interval; the rate never exceeds it.
TEST(FramePacerTest, InstantFramesRunAtTheInterval) {
  FramePacer pacer;
  const double interval = 1.0 / 60.0;
  double now = 10.0;
  int frames = 0;
  while (now < 11.0) {
    now += pacer.WaitAfterFrame(now, interval);
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 1);
}

TEST(FramePacerTest, ALateFrameIsMadeUpButALongStallIsNot) {
  FramePacer pacer;
  const double interval = 0.01;
  EXPECT_NEAR(pacer.WaitAfterFrame(0.0, interval), 0.01, 1e-12);
  // The frame due at 0.01 starts on time but its work ends at 0.025, past the next deadline
  // (0.02): no wait, and the one after is due at 0.03.
  EXPECT_EQ(pacer.WaitAfterFrame(0.025, interval), 0.0);
  EXPECT_NEAR(pacer.WaitAfterFrame(0.026, interval), 0.004, 1e-12);
  // A stall of a second: the schedule restarts from there instead of running frames back to back.
  EXPECT_EQ(pacer.WaitAfterFrame(1.03, interval), 0.0);
  EXPECT_NEAR(pacer.WaitAfterFrame(1.031, interval), 0.009, 1e-12);
}

}  // namespace
