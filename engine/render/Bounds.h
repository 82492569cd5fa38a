#pragma once
// Axis-aligned box: a mesh's local bounds or a renderer's world bounds.
//   Bounds b(center, size); b.Encapsulate(p); b.Contains(p);
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Bounds {
  Vector3 center;
  Vector3 extents;  ///< half the size, world units

  constexpr Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 lo, Vector3 hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Bounds& b) { SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max())); }
  /// The box that holds this one after `m` (a local-to-world matrix) is applied.
  Bounds Transformed(const Matrix4x4& m) const {
    // |M| · extents gives the new half sizes (Arvo's method).
    Bounds r;
    r.center = m.MultiplyPoint3x4(center);
    for (int row = 0; row < 3; ++row)
      r.extents[row] = Mathf::Abs(m.at(row, 0)) * extents.x + Mathf::Abs(m.at(row, 1)) * extents.y +
                       Mathf::Abs(m.at(row, 2)) * extents.z;
    return r;
  }
};

}  // namespace engine
