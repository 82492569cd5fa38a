#pragma once
#include "engine/math/Vector3.h"

namespace engine {

/// Unit quaternion for rotations. Euler angles are in degrees and applied z, then x, then y.
struct Quaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  constexpr Quaternion operator*(Quaternion r) const {
    return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
            w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
  }
  /// Rotates a vector.
  constexpr Vector3 operator*(Vector3 v) const {
    // v' = v + 2w(q×v) + 2q×(q×v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  /// Same rotation when |dot| is within float noise of 1.
  bool operator==(Quaternion o) const { return Dot(*this, o) > 1.0f - 1e-6f; }

  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  Quaternion normalized() const;
  bool IsFinite() const { return Mathf::IsFinite(x) && Mathf::IsFinite(y) && Mathf::IsFinite(z) && Mathf::IsFinite(w); }

  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  /// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  /// Angle in degrees between two rotations.
  static float Angle(Quaternion a, Quaternion b);
  /// Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  void ToAngleAxis(float& degrees, Vector3& axis) const;
};

}  // namespace engine
