/*
 * Pins the numeric rules of Vector3 and Mathf with small hand-checkable inputs, many of them at
 * the edges: zero vectors, empty ranges, half turns and steps that would overshoot. Vector results
 * mostly go through Near, which compares by absolute distance, while scalars use the gtest float
 * checks directly. The tests share no state.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {
namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-5f) {
  if (Vector3::Distance(a, b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

TEST(Vector3Test, NormalizedKeepsDirectionAndZeroesTinyVectors) {
  EXPECT_TRUE(Near(Vector3(3, 4, 0).normalized(), {0.6f, 0.8f, 0}));
  EXPECT_NEAR(Vector3(-2, 7, 11).normalized().magnitude(), 1.0f, 1e-6f);
  // A length of 1e-6 still has a direction, yet it counts as zero instead of being scaled up to a
  // unit vector.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
  EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
}

TEST(Vector3Test, CrossFollowsTheLeftHandedAxes) {
  // right × up = forward in a y-up, z-forward, left-handed frame.
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward()));
  EXPECT_TRUE(Near(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right()));
}

TEST(Vector3Test, ProjectOntoNormalsOfAnyLength) {
  // The normal's length must cancel out: the dot product is 10, divided by the squared length 25
  // gives 0.4, and 0.4 times {0, 5, 0} is {0, 2, 0}. A zero normal would make that divisor zero,
  // hence the case two lines below.
  EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, {0, 5, 0}), {0, 2, 0}));
  EXPECT_TRUE(Near(Vector3::Project({1, 1, 0}, {2, 0, 0}), {1, 0, 0}));
  EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, Vector3::zero()), Vector3::zero()));
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 3, 0}), {1, 0, 3}));
}

TEST(Vector3Test, AngleIsUnsignedDegrees) {
  struct Case {
    Vector3 from, to;
    float degrees;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90},
      {{1, 0, 0}, {-1, 0, 0}, 180},
      {{1, 0, 0}, {0, -1, 0}, 90},
      {{1, 1, 0}, {1, 0, 0}, 45},
      {{2, 0, 0}, {5, 0, 0}, 0},
      {{0, 0, 0}, {1, 0, 0}, 0},
      {{0.3f, 0.3f, 0.3f}, {0.3f, 0.3f, 0.3f}, 0},
  };
  // The last row guards against rounding: a cosine slightly above 1 would turn an arc cosine into
  // NaN, and NaN fails EXPECT_NEAR. The tolerance is wide because the arc cosine is steep there:
  // one float step below 1 already means about 0.02 degrees.
  for (const Case& c : cases) EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 0.02f) << c.degrees;
}

TEST(MathfTest, Approximately) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  // The tolerance grows with the operands: 0.5 is accepted at a million, while 0.001 is too much
  // at 1 and 1e-6 is too much next to zero.
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
}

TEST(MathfTest, RepeatAndDeltaAngleWrap) {
  struct Case {
    float t, length, repeated;
  } repeats[] = {{-1, 360, 359}, {725, 360, 5}, {360, 360, 0}, {0, 360, 0}, {-0.5f, 2, 1.5f}, {5.5f, 2, 1.5f}};
  // Repeat wraps negatives upwards, unlike fmod, and the length itself wraps to 0: -1 gives 359
  // and 360 gives 0.
  for (const Case& c : repeats) EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeated, 1e-4f) << c.t;

  struct Delta {
    float current, target, delta;
  } deltas[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 540, 180}, {0, -190, 170}, {720, 45, 45}};
  // The difference is wrapped to the shorter way round, and an exact half turn comes out as +180:
  // from 10 to 350 is 340, hence -20, and 540 reduces to 180.
  for (const Delta& d : deltas) EXPECT_NEAR(Mathf::DeltaAngle(d.current, d.target), d.delta, 1e-3f) << d.target;
}

TEST(MathfTest, InterpolationHelpers) {
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  // A descending range works because both differences change sign: -5 / -10 is 0.5.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(20, 10, 15), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 0), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);  // an empty range must not divide by zero
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
  // The value climbs to 2 and then walks back, so 3 lands on 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1.0f);
  // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);  // the short way round
  EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({30, 40, 0}, 5), {3, 4, 0}));
}

}  // namespace
}  // namespace engine
