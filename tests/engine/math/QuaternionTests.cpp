/*
 * Checks Quaternion through its effects: most tests turn known vectors or compare two rotations,
 * so they pin behaviour and not stored components. The two helpers carry the comparisons: Near
 * measures the distance between vectors, and SameRotation measures the angle between rotations,
 * which lets q and -q count as equal. The expected values assume a left-handed frame with y up and
 * z forward, in which a positive yaw turns forward to the right. Each test builds its own values,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"

namespace engine {
namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
  // A NaN distance compares false here, so a non-finite vector lands in the failure branch instead
  // of passing unnoticed.
  if (Vector3::Distance(a, b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Same rotation (q and -q alike), within `degrees`.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float degrees = 0.01f) {
  float angle = Quaternion::Angle(a, b);
  if (angle <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  // In a product the rightmost factor acts first, so the z turn stands last and the y turn first.
  EXPECT_TRUE(SameRotation(Quaternion::Euler(20, 30, 40), Quaternion::AngleAxis(30, Vector3::up()) *
                                                              Quaternion::AngleAxis(20, Vector3::right()) *
                                                              Quaternion::AngleAxis(40, Vector3::forward())));
  // The single-axis rows fix the sign of each turn, and the last two fix the order. With y before
  // x, the {90, 90, 0} row would yaw forward to right, and the pitch about that same axis would
  // leave it there instead of down. With y before z, the {0, 90, 90} row would end at left instead
  // of forward.
  struct Case {
    Vector3 euler, v, expected;
  } cases[] = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},  // yaw right
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},   // pitch down
      {{0, 0, 90}, Vector3::right(), Vector3::up()},       // roll
      {{90, 90, 0}, Vector3::forward(), Vector3::down()},  // x before y: forward pitches down, yaw keeps it
      {{0, 90, 90}, Vector3::up(), Vector3::forward()},    // z before y: up rolls left, yaw turns left forward
  };
  for (const Case& c : cases)
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.v, c.expected))
        << c.euler.x << " " << c.euler.y << " " << c.euler.z;
}

TEST(QuaternionTest, EulerAnglesRoundTripInto0To360) {
  const Vector3 cases[] = {{10, 20, 30},    {350, 45, 10},  {80, 200, 300}, {0, 0, 0},   {270.5f, 10, 5},
                           {-30, -60, -90}, {45, 359, 180}, {89, 10, 20},   {0, 180, 0}, {1, 0.5f, 359.5f}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    // The angles need not equal the input, since different triples can describe one rotation: -30
    // returns as 330. The loop therefore checks the range of each angle and compares the rotation
    // rebuilt from them.
    Vector3 back = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      // The strict bound matters for angles just below zero: adding 360 to -1e-6f rounds to
      // exactly 360.0f in float, which must not be returned.
      EXPECT_LT(back[i], 360.0f);
    }
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 0.05f)) << e.x << " " << e.y << " " << e.z;
  }
  // Angles already in range come back as they went in (away from the gimbal poles).
  EXPECT_TRUE(Near(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f));
  EXPECT_TRUE(Near(Quaternion::Euler(-30, -60, -90).eulerAngles(), {330, 300, 270}, 1e-3f));
}

TEST(QuaternionTest, EulerAnglesAtTheGimbalPoles) {
  for (float x : {90.0f, 270.0f}) {
    // With x at 90 or 270 the y and z turns share one line, so only their combination survives:
    // Euler(90, 30, 20) is the same rotation as Euler(90, 10, 0). The test therefore expects x
    // back but leaves the split between y and z open, checking it only through the rebuilt
    // rotation.
    Quaternion q = Quaternion::Euler(x, 30, 20);
    Vector3 e = q.eulerAngles();
    EXPECT_NEAR(e.x, x, 0.05f);
    EXPECT_TRUE(e.IsFinite());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f)) << x;
  }
}

TEST(QuaternionTest, AngleAxisTurnsAboutTheAxis) {
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right()));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, {0, 5, 0}) * Vector3::forward(), Vector3::right()));  // any length
  EXPECT_TRUE(Near(Quaternion::AngleAxis(-90, Vector3::up()) * Vector3::forward(), Vector3::left()));
  // A zero axis gives no direction to turn about. The result must be no turn at all, not a NaN
  // from dividing by its length.
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::zero()) * Vector3::forward(), Vector3::forward()));
  float degrees;
  Vector3 axis;
  // The axis goes in with length 1.414 and must come out with length 1, paired with a positive
  // angle. The pair -70 and the negated axis is the same rotation but would fail here.
  Quaternion::AngleAxis(70, Vector3(1, 1, 0)).ToAngleAxis(degrees, axis);
  EXPECT_NEAR(degrees, 70.0f, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).normalized()));
}

TEST(QuaternionTest, LookRotationPointsForwardWithUpAsCloseAsPossible) {
  struct Case {
    Vector3 forward, up;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 1}, {0, 1, 0}},  {{-3, -2, 0.5f}, {0, 1, 0}},
      {{0, 0, 1}, {1, 1, 0}}, {{0, 0, -1}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    Vector3 f = c.forward.normalized();
    EXPECT_TRUE(Near(q * Vector3::forward(), f));
    // Forward is met exactly and up gives way. For forward {0, 1, 1} and up {0, 1, 0}, removing
    // the part along forward leaves {0, 0.5, -0.5}, which normalizes to about {0, 0.707, -0.707}.
    Vector3 upWanted = Vector3::ProjectOnPlane(c.up, f).normalized();
    EXPECT_TRUE(Near(q * Vector3::up(), upWanted));
    EXPECT_TRUE(Near(q * Vector3::right(), Vector3::Cross(upWanted, f)));  // left-handed: right = up × forward
  }
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity()));
  // Up parallel to forward still gives a finite rotation that looks the right way.
  Quaternion straightUp = Quaternion::LookRotation(Vector3::up(), Vector3::up());
  EXPECT_TRUE(straightUp.IsFinite());
  EXPECT_TRUE(Near(straightUp * Vector3::forward(), Vector3::up()));
}

TEST(QuaternionTest, FromToRotationIncludingOppositeVectors) {
  struct Case {
    Vector3 from, to;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}},     {{0, 0, 1}, {0, 0, -1}},
      {{0, 1, 0}, {0, -1, 0}},    {{1, 0, 0}, {-1, 0, 0}},
      {{1, 2, 3}, {-2, 0.5f, 1}}, {{2, 0, 0}, {3, 0, 0}},
      {{1, 1, 1}, {-1, -1, -1}},  {{0.3f, -0.2f, 0.9f}, {-0.3f, 0.2f, -0.9f}},
  };
  for (const Case& c : cases) {
    // For opposite vectors the cross product is zero, so the axis must come from elsewhere, and
    // every axis perpendicular to the input is correct. The checks therefore ask only for a finite
    // unit quaternion that carries one direction onto the other.
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    EXPECT_TRUE(q.IsFinite());
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << c.to.x << " " << c.to.y << " " << c.to.z;
  }
  EXPECT_TRUE(SameRotation(Quaternion::FromToRotation({0, 2, 0}, {0, 1, 0}), Quaternion::identity()));
}

TEST(QuaternionTest, SlerpTakesTheShortArcAndClamps) {
  Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};  // the same rotation: must not go the long way round
  // Without flipping the sign, the path from a to negB covers 270 degrees the other way, and its
  // midpoint would be a yaw of -135 instead of 45.
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
  // The third argument is a limit in degrees, not a fraction: 30 of the 90 degrees are covered
  // here, while 120 on the next line must stop at b without overshooting.
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 30, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 120), b));
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 50, 0)), 40.0f, 1e-2f);
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
  Quaternion q = Quaternion::Euler(33, -71, 128);
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(q) * q, Quaternion::identity()));
  Vector3 v{1.5f, -2, 0.25f};
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
  // Composition applies the right-hand rotation first.
  Quaternion yaw = Quaternion::Euler(0, 90, 0), pitch = Quaternion::Euler(90, 0, 0);
  // Both sides give down, because yaw leaves a downward vector alone. The swapped product pitch *
  // yaw would give right, so this line can tell the two orders apart.
  EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward(), yaw * (pitch * Vector3::forward())));
}

}  // namespace
}  // namespace engine
