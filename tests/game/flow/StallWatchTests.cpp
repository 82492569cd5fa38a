// The stall watch over rides given as positions in time: which of them count as stalled, and when.
#include "game/flow/StallWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace game {
namespace {

using engine::Vector3;

struct Ride {
  const char* name;
  std::function<Vector3(float)> at;  // the vehicle's position t seconds into the ride
  float stalledFrom;                 // seconds into the ride it first counts as stalled; < 0: never (in 10 s)
};

class StallRides : public ::testing::TestWithParam<Ride> {};

TEST_P(StallRides, CountAsStalledAfterThreeSecondsWithoutProgressOnly) {
  const Ride& ride = GetParam();
  StallWatch watch;
  const float dt = 1.0f / 60.0f;
  float firstStalled = -1.0f;
  for (int frame = 0; frame <= 600; ++frame) {
    const float t = static_cast<float>(frame) * dt;
    if (watch.Track(ride.at(t), dt) && firstStalled < 0.0f) firstStalled = t;
  }
  if (ride.stalledFrom < 0.0f) {
    EXPECT_LT(firstStalled, 0.0f) << ride.name;
  } else {
    EXPECT_NEAR(firstStalled, ride.stalledFrom, 2.0f * dt) << ride.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rides, StallRides,
    ::testing::Values(Ride{"standing still from the start",
                           [](float) {
                             return Vector3{-2.6f, 0, 0};
                           },
                           3.0f},
                      Ride{"rolling slowly on",
                           [](float t) {
                             return Vector3{0.3f * t, 0, 0};
                           },
                           -1.0f},
                      // Against a lip: back and forth by 0.8 units; past 0.5 once (at 0.61 s), never past 1.0.
                      Ride{"rocking against a lip",
                           [](float t) {
                             return Vector3{0.4f - 0.4f * std::cos(3.0f * t), 0, 0};
                           },
                           3.61f},
                      // Rides on for 2 s, then drops into a pit and sits there: stalled 3 s after the drop.
                      Ride{"stuck after a good start",
                           [](float t) {
                             return t < 2.0f ? Vector3{2.0f * t, 0, 0} : Vector3{4.0f, -2.0f, 0};
                           },
                           5.0f},
                      // Held 2.5 s by a timed obstacle, then on: the hint never comes.
                      Ride{"waiting at a gate",
                           [](float t) {
                             return Vector3{t < 2.5f ? 0.0f : 2.0f * (t - 2.5f), 0, 0};
                           },
                           -1.0f}),
    [](const ::testing::TestParamInfo<Ride>& info) {
      std::string n = info.param.name;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(StallWatch, ProgressAfterAStallClearsItAndResetForgetsTheRide) {
  StallWatch watch;
  for (int i = 0; i < 200; ++i) watch.Track({0, 0, 0}, 0.02f);
  EXPECT_TRUE(watch.Stalled());
  EXPECT_FALSE(watch.Track({1, 0, 0}, 0.02f));
  EXPECT_FALSE(watch.Stalled());
  for (int i = 0; i < 200; ++i) watch.Track({1, 0, 0}, 0.02f);
  EXPECT_TRUE(watch.Stalled());
  watch.Reset();
  EXPECT_FALSE(watch.Stalled());
  EXPECT_FALSE(watch.Track({1, 0, 0}, 0.02f));
}

}  // namespace
}  // namespace game
