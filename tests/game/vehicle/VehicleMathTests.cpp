/*
 * Checks the vehicle's physics formulas as plain functions, with no engine or scene running.
 * ComputeStabilizer is tested for its push along the vehicle's down axis and the spin that rights
 * it in the air; ComputePinnerStep for its spring mode, its velocity mode and the way it replaces
 * spin. Expected values are worked out by hand, except where only a property such as turning
 * closer to upright is tested.
 */
#include "game/vehicle/VehicleMath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quaternion.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct StabilizerCase {
  const char* what;
  bool grounded;
  Vector3 up;
  Vector3 acceleration;
  Vector3 angular;
};

TEST(VehicleStabilizer, DownforceAndRightingTorqueFollowTheTable) {
  // The sine of 45 degrees, which makes {s, s, 0} a unit vector tilted halfway between up and +x.
  const float s = std::sqrt(0.5f);
  // In the air the push is half of 10, and the spin is the tilt in degrees times 0.1: 90 gives 9
  // and 45 gives 4.5.
  const float downforce = 10.0f, coeff = 0.1f;
  const StabilizerCase cases[] = {
      {"upright on the ground", true, {0, 1, 0}, {0, -10, 0}, {}},
      {"on its side on the ground: no torque however tilted", true, {1, 0, 0}, {-10, 0, 0}, {}},
      {"upright in the air: half downforce, theta 0", false, {0, 1, 0}, {0, -5, 0}, {}},
      {"on its right side in the air: 90 about +z", false, {1, 0, 0}, {-5, 0, 0}, {0, 0, 9}},
      {"nose down in the air: 90 about +x", false, {0, 0, -1}, {0, 0, 5}, {9, 0, 0}},
      {"tilted 45 in the air", false, {s, s, 0}, {-5 * s, -5 * s, 0}, {0, 0, 4.5f}},
  };
  for (const StabilizerCase& c : cases) {
    SCOPED_TRACE(c.what);
    StabilizerPush p = ComputeStabilizer(c.grounded, c.up, downforce, coeff);
    ExpectNear(p.acceleration, c.acceleration);
    ExpectNear(p.angularVelocityChange, c.angular, 1e-3f);
  }
}

TEST(VehicleStabilizer, RightingSpinTurnsTheVehicleTowardsUpright) {
  // Whatever the tilt, a small turn about the added spin brings the up axis closer to world up.
  const Vector3 tilts[] = {{1, 0.2f, 0}, {-0.3f, 0.5f, 0.8f}, {0, -0.2f, 1}, {0.7f, -0.7f, -0.1f}};
  for (Vector3 t : tilts) {
    Vector3 up = t.normalized();
    // With no downforce and a coefficient of 1, the size of the spin is the tilt angle itself, in
    // degrees.
    StabilizerPush p = ComputeStabilizer(false, up, 0.0f, 1.0f);
    float theta = p.angularVelocityChange.magnitude();
    EXPECT_NEAR(theta, Vector3::Angle(up, Vector3::up()), 1e-2f);
    // One degree is far smaller than these tilts, so the turn cannot overshoot upright.
    Vector3 turned = Quaternion::AngleAxis(1.0f, p.angularVelocityChange.normalized()) * up;
    EXPECT_LT(Vector3::Angle(turned, Vector3::up()), Vector3::Angle(up, Vector3::up()));
  }
}

TEST(VehicleStabilizer, UpsideDownGetsHalfATurnAboutAHorizontalAxis) {
  // Opposite directions have no unique axis between them, so only the size, 180 · 0.5 = 90, and a
  // horizontal axis are checked. The push follows the vehicle's own down, which is world up here:
  // 4 / 2 = 2.
  StabilizerPush p = ComputeStabilizer(false, {0, -1, 0}, 4.0f, 0.5f);
  ExpectNear(p.acceleration, {0, 2, 0});
  EXPECT_NEAR(p.angularVelocityChange.magnitude(), 90.0f, 1e-2f);
  EXPECT_NEAR(p.angularVelocityChange.y, 0.0f, 1e-3f);
}

TEST(PinnerStepFormula, SpringVelocityAndSpinReplacement) {
  // Spring: a = d·force − v·damping; the velocity is left alone.
  PinnerStep spring = ComputePinnerStep(true, 50.0f, 2.0f, 0.0f, {1, 0, 0}, {0, 3, 0}, {1, 2, 3});
  EXPECT_FALSE(spring.setsVelocity);
  // x is 1 · 50 from the offset, y is -3 · 2 from damping the velocity.
  ExpectNear(spring.acceleration, {50, -6, 0});
  ExpectNear(spring.angularVelocity, {0, 0, 0});  // angularDamping 0 stops all spin

  // Velocity mode: one 0.02 s step lands the body on the pin point; force and damping unused.
  PinnerStep snap = ComputePinnerStep(false, 50.0f, 2.0f, 1.0f, {0.1f, 0, -0.2f}, {7, 7, 7}, {1, 2, 3});
  EXPECT_TRUE(snap.setsVelocity);
  // Offset divided by the step: 0.1 / 0.02 = 5 and -0.2 / 0.02 = -10; the old velocity of 7 plays
  // no part.
  ExpectNear(snap.velocity, {5, 0, -10});
  ExpectNear(snap.acceleration, {0, 0, 0});
  ExpectNear(snap.angularVelocity, {-1, -2, -3});  // angularDamping 1: same size, reversed

  PinnerStep half = ComputePinnerStep(true, 0.0f, 0.0f, 0.5f, {}, {}, {4, 0, -2});
  ExpectNear(half.angularVelocity, {-2, 0, 1});
}

}  // namespace
}  // namespace game
