#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/toolkit/KavriUtilities.h"

namespace game {
namespace {

using engine::Color;
using engine::Vector3;

constexpr float kLn2 = 0.69314718f;

void ExpectVector(Vector3 actual, Vector3 expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST(KavriUtilities, DecayCases) {
  struct Case {
    float from, to, lambda, dt, expected;
    bool exact;  // the result must be bit-for-bit `expected` (a snap or a clamped k)
  };
  const float huge = std::numeric_limits<float>::max();
  const Case cases[] = {
      {10, 20, 1, kLn2, 15, false},                // λ·dt = ln 2 halves the distance
      {3, 3, 5, 0.1f, 3, true},                    // equal values
      {0, 0, 5, 0.1f, 0, true},                    // both zero
      {10, 20, 1, 0, 10, true},                    // dt = 0 stands still
      {10, 20, 0, 1, 10, true},                    // λ = 0 stands still
      {10, 20, -3, 0.5f, 10, true},                // negative λ·dt: k clamps to 0
      {10, 20, 1e6f, 1, 20, true},                 // huge λ·dt: k clamps to 1
      {10, 20, huge, huge, 20, true},              // overflowing exponent still lands on the target
      {1.0f, 1.0000005f, 0, 0, 1.0000005f, true},  // within a millionth: snaps even with dt = 0
      {-1.0f, -1.0000005f, 3, 0.2f, -1.0000005f, true},
      {0, 1e-45f, 0, 0, 1e-45f, true},  // near zero: 8 × the smallest float decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " λ=" << c.lambda << " dt=" << c.dt);
    const float got = KavriUtilities::Decay(c.from, c.to, c.lambda, c.dt);
    if (c.exact) {
      EXPECT_EQ(got, c.expected);
    } else {
      EXPECT_FLOAT_EQ(got, c.expected);
    }
  }
}

TEST(KavriUtilities, DecayTwoStepsEqualOneDoubleStep) {
  const float lambda = 7.5f, dt = 1.0f / 60.0f;
  const float twice = KavriUtilities::Decay(KavriUtilities::Decay(-4.0f, 9.0f, lambda, dt), 9.0f, lambda, dt);
  EXPECT_NEAR(twice, KavriUtilities::Decay(-4.0f, 9.0f, lambda, 2 * dt), 1e-5f);
}

TEST(KavriUtilities, VectorDecaySnapsPerComponent) {
  const Vector3 from{1.0f, 10.0f, -2.0f};
  const Vector3 to{1.0000005f, 20.0f, 2.0f};
  const Vector3 got = KavriUtilities::Decay(from, to, 1, kLn2);
  EXPECT_EQ(got.x, 1.0000005f);  // snapped
  EXPECT_FLOAT_EQ(got.y, 15.0f);
  EXPECT_FLOAT_EQ(got.z, 0.0f);
}

TEST(KavriUtilities, ParabolicLerp) {
  struct Case {
    float height, t;
    Vector3 expected;
  };
  const Case cases[] = {
      {4, 0.0f, {0, 0, 0}},   {4, 0.5f, {1, 2, 0}},   // the peak is height / 2
      {4, 1.0f, {2, 0, 0}},   {4, 1.5f, {2, -6, 0}},  // clamped along the line, the arc keeps going down
      {4, -0.5f, {0, -6, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ExpectVector(KavriUtilities::ParabolicLerp({0, 0, 0}, {2, 0, 0}, c.height, c.t), c.expected);
  }
  // Start and end heights are interpolated, the arc is added on top.
  ExpectVector(KavriUtilities::ParabolicLerp({0, 1, 0}, {0, 3, 4}, 2, 0.25f), {0, 1.5f + 0.75f, 1});
}

TEST(KavriUtilities, LerpFromRedToGreen) {
  struct Case {
    float t;
    Color expected;
  };
  const Case cases[] = {
      {-1, {1, 0, 0, 1}}, {0, {1, 0, 0, 1}}, {0.5f, {1, 1, 0, 1}}, {1, {0, 1, 0, 1}}, {2, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const Color got = KavriUtilities::LerpFromRedToGreen(c.t);
    EXPECT_NEAR(got.r, c.expected.r, 1e-5f);
    EXPECT_NEAR(got.g, c.expected.g, 1e-5f);
    EXPECT_NEAR(got.b, c.expected.b, 1e-5f);
    EXPECT_EQ(got.a, 1.0f);
  }
  // A quarter of the way the hue is 1/12 of a turn: red with half green.
  const Color orange = KavriUtilities::LerpFromRedToGreen(0.25f);
  EXPECT_NEAR(orange.r, 1.0f, 1e-5f);
  EXPECT_NEAR(orange.g, 0.5f, 1e-5f);
  EXPECT_NEAR(orange.b, 0.0f, 1e-5f);
}

TEST(KavriUtilities, ClosestPointOnLine) {
  // Zero direction: the origin.
  ExpectVector(KavriUtilities::ClosestPointOnLine({0, 0, 0}, {3, -1, 2}, {7, 7, 7}), {3, -1, 2});
  // Unit direction: the orthogonal projection.
  ExpectVector(KavriUtilities::ClosestPointOnLine({1, 0, 0}, {0, 0, 0}, {1, 5, 0}), {1, 0, 0});
  ExpectVector(KavriUtilities::ClosestPointOnLine({0, 1, 0}, {1, 1, 1}, {4, -2, 9}), {1, -2, 1});
  // A direction of length 2 moves the result 4 times as far.
  ExpectVector(KavriUtilities::ClosestPointOnLine({2, 0, 0}, {0, 0, 0}, {1, 5, 0}), {4, 0, 0});
}

}  // namespace
}  // namespace game
