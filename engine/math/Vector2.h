#pragma once
#include "engine/math/Mathf.h"

namespace engine {

/// Two-component vector of 32-bit floats (screen positions, UI sizes).
struct Vector2 {
  float x = 0.0f, y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  /// Equal when the squared distance is below 1e-10, as engines compare vectors.
  bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
  bool operator!=(Vector2 o) const { return !(*this == o); }

  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace engine
