/*
 * Creates rotations from axes, angles, directions or pairs of vectors, turns them back into
 * angles, and interpolates between them. LookRotation builds an orthonormal basis for FromBasis
 * and falls back on FromToRotation when that basis is undefined; Slerp and RotateTowards both go
 * through SlerpUnclamped. Degenerate input, such as a zero vector, mostly yields the identity
 * instead of a division by zero. Since q and -q are the same rotation, several functions flip or
 * ignore the sign.
 */
#include "engine/math/Quaternion.h"

namespace engine {
namespace {

// Quaternion from an orthonormal basis given as the columns of a rotation matrix.
Quaternion FromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
  float m00 = xAxis.x, m10 = xAxis.y, m20 = xAxis.z;
  float m01 = yAxis.x, m11 = yAxis.y, m21 = yAxis.z;
  float m02 = zAxis.x, m12 = zAxis.y, m22 = zAxis.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch takes the root for a component that is safely away from zero and divides by s,
  // which is four times that component. The identity has trace 3, so s = 4 and w = 1; half a turn
  // about x has trace -1 and goes to the next branch, where s = 4 and x = 1.
  if (trace > 0.0f) {
    float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float WrapDegrees(float deg) {
  float r = Mathf::Repeat(deg, 360.0f);
  // Repeat can return 360 itself, for instance for a tiny negative angle, and callers are promised
  // less than 360. An angle of -90 gives 270.
  return r >= 360.0f ? 0.0f : r;
}

}  // namespace

Quaternion Quaternion::normalized() const {
  float m = Mathf::Sqrt(Dot(*this, *this));
  // Epsilon is the smallest positive float, so this catches just a length of exactly 0.
  if (m < Mathf::Epsilon) return identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  // A quaternion holds half the angle: 90° about y gives y and w of about 0.707 each.
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = Mathf::Sin(half);
  return {n.x * s, n.y * s, n.z * s, Mathf::Cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  Quaternion qx = AngleAxis(xDeg, Vector3::right());
  Quaternion qy = AngleAxis(yDeg, Vector3::up());
  Quaternion qz = AngleAxis(zDeg, Vector3::forward());
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix R = Ry * Rx * Rz; m12 = -sin(x), m10/m11 give z, m02/m22 give y.
  Quaternion q = normalized();
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  // Rounding can push the sine slightly past ±1.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  // cos(x) = |(m10, m11)|; atan2(sin, cos) stays accurate near ±90° where asin does not.
  float cx = Mathf::Sqrt(m10 * m10 + m11 * m11);
  float ex, ey, ez;
  // Within about 0.006° of straight up or down, the cells that give y and z are too close to zero
  // for atan2 to be reliable.
  if (cx > 1e-4f) {
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    ex = std::atan2(sx, cx);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: put all of the turn about the vertical into y.
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    ex = sx > 0 ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
    // Here y and z turn about the same line, so just their combination can be recovered: Euler(90,
    // 30, 10) reads back as (90, 20, 0).
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // The cross product also vanishes for a zero up vector, which takes the same route.
  if (r.sqrMagnitude() < 1e-12f) {
    // Up is parallel to forward: turn from +z straight onto forward.
    return FromToRotation(Vector3::forward(), f);
  }
  r = r.normalized();
  // Recomputed from the other two axes, so the up passed in need not be perpendicular to forward.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float d = Vector3::Dot(a, b);
  // Near opposite directions both the cross product and 1 + d approach zero, leaving nothing
  // reliable to normalise.
  if (d < -0.999999f) {
    // Opposite vectors: half a turn about any axis perpendicular to `from`.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    // The first cross product vanishes when `from` lies along x, so y is used instead.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(θ) and w is 1 + cos(θ); normalising the pair gives the
  // half-angle form without trigonometry. At 90° both are 1 and become about 0.707.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float cosom = Dot(a, b);
  // Negating b keeps its rotation but makes the path take the shorter way round.
  if (cosom < 0.0f) {
    cosom = -cosom;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float s0, s1;
  // For nearly equal rotations sinom approaches zero, so a straight blend replaces the division;
  // the final normalisation restores unit length.
  if (cosom > 0.9999f) {
    s0 = 1.0f - t;
    s1 = t;
  } else {
    float omega = std::acos(cosom);
    float sinom = Mathf::Sin(omega);
    s0 = Mathf::Sin((1.0f - t) * omega) / sinom;
    s1 = Mathf::Sin(t * omega) / sinom;
  }
  return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  // Differences below about 0.16° report 0, as acos is too coarse that close to 1.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // Avoids dividing by zero below and lands exactly on the target.
  if (angle == 0.0f) return to;
  // The cap at 1 prevents overshoot: 90° apart with a limit of 30 gives t = 1/3.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = normalized();
  // A non-negative w keeps the reported angle within 0..180.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  float s = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
  // With almost no turn the axis is undefined, so x stands in and the division by a tiny s is
  // avoided.
  axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

}  // namespace engine
