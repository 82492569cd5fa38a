#pragma once
#include "engine/math/Vector3.h"

namespace engine {

/// Four-component vector of 32-bit floats (shader vector properties).
struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  /// Equal when the squared distance is below 1e-10, as engines compare vectors.
  bool operator==(Vector4 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};

}  // namespace engine
