#pragma once
#include "engine/math/Vector3.h"

namespace engine {

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward();

  constexpr Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
};

}  // namespace engine
