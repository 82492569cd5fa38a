#pragma once
// A curve through indexed control points, each with a point type, a position, a colour, a normal,
// a size and two tangents. Points are stored in the spline's own space (world, or local to its
// object) and may be set in either; setting point i grows the list to hold it. Sampling reads the
// curve as it stood at the last rebuild: Rebuild() builds it at once, and a spline whose points
// changed rebuilds itself at its next late update otherwise.
//   spline->SetPoint(3, SplinePoint{...}, Space::World);   // points 0..2 appear if missing
//   spline->Rebuild();
//   SplineSample s = spline->Evaluate(0.5);                 // half way along the points
// In a scene file (all fields optional):
//   {"type": "Spline", "space": 1, "splineType": 0, "drawLine": false, "samplesPerSegment": 8,
//    "points": [{"type": 1, "position": [0, 0, 0], "color": [1, 1, 1, 1], "normal": [0, 1, 0],
//                "size": 1, "tangent": [0, 0, 0], "tangent2": [0, 0, 0]}]}
// With drawLine set, each rebuild hands the sampled curve to the LineRenderer on the same object.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class SplinePointType : int {
  Broken = 0,          ///< the two tangents are independent
  SmoothMirrored = 1,  ///< the second tangent mirrors the first
  SmoothFree = 2,      ///< the tangents share a direction, not a length
};

enum class SplineType : int {
  CatmullRom = 0,  ///< through every point; tangents from the neighbours
  Bezier = 1,      ///< through every point; tangents from the points' own handles
  Linear = 2,      ///< straight segments
};

/// One control point. Tangents are handle offsets from the point, in the same space.
struct SplinePoint {
  static constexpr const char* kRecordName = "SplinePoint";

  SplinePointType type = SplinePointType::SmoothMirrored;
  Vector3 position;
  Color color = Color::white();
  Vector3 normal = Vector3::up();  ///< not normalised: its length is kept
  float size = 1.0f;
  Vector3 tangent;   ///< incoming handle
  Vector3 tangent2;  ///< outgoing handle

  void Fields(FieldVisitor& v);
};

/// The curve at one place: world position, unit tangent (zero on a one-point spline), and the
/// point values blended between the two control points around it.
struct SplineSample {
  Vector3 position;
  Vector3 tangent;
  Vector3 normal;
  Color color;
  float size = 0.0f;
};

class Spline final : public Component {
  PF_COMPONENT(Spline)

 public:
  /// World: points are world positions. Self: points are local to this object (they follow it).
  Space space = Space::World;
  SplineType splineType = SplineType::CatmullRom;
  bool drawLine = false;
  /// Samples per segment handed to the line renderer.
  int samplesPerSegment = 8;
  /// The most points a scene file may give a spline: each segment between two is sampled up to
  /// 256 times. Points set at run time are not bounded by it.
  static constexpr int kMaxFilePoints = 1024;

  int pointCount() const { return static_cast<int>(points_.size()); }
  /// Sets point `index` (given in `in` space); the list grows with default points to hold it.
  /// A negative index is refused (false, with a message in `error` when given).
  bool SetPoint(int index, const SplinePoint& point, Space in = Space::World, std::string* error = nullptr);
  /// Point `index` in `in` space; false for an index outside 0..pointCount−1.
  bool GetPoint(int index, SplinePoint& out, Space in = Space::World, std::string* error = nullptr) const;
  /// Every point, in the spline's own space.
  const std::vector<SplinePoint>& points() const { return points_; }

  /// Builds the curve from the points now, so that it can be sampled at once.
  void Rebuild();
  /// True when the points changed since the last rebuild.
  bool dirty() const { return dirty_; }
  /// The built curve at `percent` (0 = first point, 1 = last), clamped to 0..1. False (and `out`
  /// untouched) when the built curve has no points.
  bool Evaluate(double percent, SplineSample& out, std::string* error = nullptr) const;
  /// Length of the built curve, world units (summed over the drawn samples).
  float length() const { return length_; }
  /// Number of points in the built curve.
  int builtPointCount() const { return static_cast<int>(built_.size()); }

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void LateUpdate() override;

 private:
  Vector3 ToOwn(Vector3 p, Space in, bool direction) const;
  Vector3 FromOwn(Vector3 p, Space in, bool direction) const;
  void Draw();

  std::vector<SplinePoint> points_;
  // The curve of the last rebuild, in world space.
  std::vector<SplinePoint> built_;
  std::vector<Vector3> drawn_;
  float length_ = 0.0f;
  bool dirty_ = true;
};

/// Registers Spline with the component registry.
void RegisterSplineComponents();

}  // namespace engine
