/*
 * Checks colour conversions and 4x4 matrices against hand-worked values, and inverse operations by
 * going there and back. Most comparisons go through the two Near overloads, one for vectors and
 * one for colours, which return an AssertionResult so that a failure prints both values. The
 * matrix tests build up from TRS as scale, rotation and translation to its inverse and to
 * products, then to the two projections. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {
namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
  // Measures the distance between the points, so eps bounds the combined error of the three
  // components.
  if (Vector3::Distance(a, b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

::testing::AssertionResult Near(Color a, Color b, float eps = 1e-4f) {
  if (Mathf::Abs(a.r - b.r) <= eps && Mathf::Abs(a.g - b.g) <= eps && Mathf::Abs(a.b - b.b) <= eps &&
      Mathf::Abs(a.a - b.a) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                       << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

TEST(ColorTest, LinearAndGammaFollowTheSrgbCurve) {
  // Each pair is checked in both directions. 0.04 lies on the straight part near black, where the
  // curve divides by 12.92; 0.5 lies on the power part: ((0.5 + 0.055) / 1.055) ^ 2.4 = 0.214.
  struct Case {
    float gamma, linear;
  } cases[] = {{0.0f, 0.0f}, {0.04f, 0.04f / 12.92f}, {0.5f, 0.214041f}, {0.735357f, 0.5f}, {1.0f, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Color(c.gamma, c.gamma, c.gamma).linear().g, c.linear, 1e-5f) << c.gamma;
    EXPECT_NEAR(Color(c.linear, c.linear, c.linear).gamma().b, c.gamma, 1e-5f) << c.linear;
  }
  Color c{0.2f, 0.6f, 0.9f, 0.3f};
  EXPECT_TRUE(Near(c.linear().gamma(), c));
  EXPECT_FLOAT_EQ(c.linear().a, 0.3f);  // alpha is not a colour channel
  EXPECT_FLOAT_EQ(c.gamma().a, 0.3f);
  EXPECT_GT(Color(2, 2, 2).linear().r, 1.0f);  // HDR values stay above 1
}

TEST(ColorTest, HsvToRgbDoesNotClampTheValue) {
  struct Case {
    // In the last case hue 0.75 * 6 = 4.5 falls halfway through the blue to magenta sector. Blue
    // is the full value 3, green is 3 * (1 - 0.5) = 1.5, and red lies halfway between them at
    // 2.25. Hue 1 wraps round to red.
    float h, s, v;
    Color rgb;
  } cases[] = {
      {0, 1, 1, {1, 0, 0}},
      {1.0f / 3, 1, 1, {0, 1, 0}},
      {2.0f / 3, 1, 1, {0, 0, 1}},
      {1.0f / 6, 1, 1, {1, 1, 0}},
      {0.5f, 0.5f, 0.8f, {0.4f, 0.8f, 0.8f}},
      {0, 0, 0.5f, {0.5f, 0.5f, 0.5f}},
      {1.0f, 1, 1, {1, 0, 0}},
      {0, 1, 2, {2, 0, 0}},
      {1.0f / 6, 1, 2, {2, 2, 0}},
      {0.75f, 0.5f, 3, {2.25f, 1.5f, 3}},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Near(Color::HSVToRGB(c.h, c.s, c.v), c.rgb)) << c.h << " " << c.s << " " << c.v;
  // With the last argument false the same colour is limited to 1.
  EXPECT_TRUE(Near(Color::HSVToRGB(0, 1, 2, false), {1, 0, 0}));
  float h, s, v;
  Color::RGBToHSV({0.4f, 0.8f, 0.8f}, h, s, v);
  EXPECT_NEAR(h, 0.5f, 1e-5f);
  EXPECT_NEAR(s, 0.5f, 1e-5f);
  EXPECT_NEAR(v, 0.8f, 1e-5f);
}

TEST(Matrix4x4Test, TrsMatchesScaleThenRotateThenTranslate) {
  Vector3 t{1, -2, 3}, s{2, 0.5f, -1.5f};
  Quaternion q = Quaternion::Euler(30, 60, -45);
  Matrix4x4 m = Matrix4x4::TRS(t, q, s);
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-4, 0.5f, 7}}) {
    // Points get scale, rotation and translation in that order. MultiplyVector below leaves out
    // the translation, as a direction has no position.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), t + q * Vector3::Scale(s, p)));
    EXPECT_TRUE(Near(m.MultiplyPoint(p), t + q * Vector3::Scale(s, p)));
    EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(s, p)));
  }
}

TEST(Matrix4x4Test, InverseUndoesTrsAndComposes) {
  Matrix4x4 a = Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(30, 60, -45), {2, 0.5f, 1.5f});
  Matrix4x4 b = Matrix4x4::TRS({-5, 0, 2}, Quaternion::Euler(-10, 200, 5), {1, 3, 1});
  Matrix4x4 inv = a.inverse();
  Matrix4x4 id = a * inv;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(id.at(r, c), r == c ? 1.0f : 0.0f, 1e-5f) << r << "," << c;
  Vector3 p{0.3f, -7, 12};
  EXPECT_TRUE(Near(inv.MultiplyPoint(a.MultiplyPoint(p)), p));
  // In a product the right-hand matrix acts first.
  EXPECT_TRUE(Near((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p))));
  // Inverting a product adds up the rounding of both matrices, so this check allows more error.
  EXPECT_TRUE(Near((a * b).inverse().MultiplyPoint((a * b).MultiplyPoint(p)), p, 1e-3f));
  // A scale of 0 flattens the y axis and cannot be undone. The inverse is then the all-zero
  // matrix, not infinities or NaN, and callers can test for that.
  Matrix4x4 singular = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), {1, 0, 1}).inverse();
  for (float v : singular.m) EXPECT_EQ(v, 0.0f);
}

TEST(Matrix4x4Test, PerspectiveMapsNearAndFarOntoTheClipRange) {
  Matrix4x4 p = Matrix4x4::Perspective(60, 0.5f, 0.3f, 100);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);  // the camera looks along +z
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
  // The 60° are the full vertical angle, so at depth 10 the top edge lies at 10 * tan(30°) = 5.77.
  // The aspect of 0.5 puts the right edge at half of that, 2.89; both edges must land on 1.
  float halfHeight = 10 * std::tan(30 * Mathf::Deg2Rad);
  EXPECT_NEAR(p.MultiplyPoint({0, halfHeight, 10}).y, 1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({halfHeight * 0.5f, 0, 10}).x, 1.0f, 1e-4f);
  Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
  // Opposite corners of the box map to opposite corners of the clip cube, with the near plane at
  // -1 and the far plane at +1.
  EXPECT_TRUE(Near(o.MultiplyPoint({2, 1, 10}), {1, 1, 1}));
  EXPECT_TRUE(Near(o.MultiplyPoint({-2, -1, 0}), {-1, -1, -1}));
}

}  // namespace
}  // namespace engine
