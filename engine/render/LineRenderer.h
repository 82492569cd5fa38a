#pragma once
// A line through a list of points, drawn as a flat ribbon that turns to face the main camera
// (lasers, beams). Width and colour run from the start values at the first point to the end
// values at the last.
//   auto* line = go->AddComponent<LineRenderer>();
//   line->SetPositionCount(2);
//   line->SetPosition(0, emitter); line->SetPosition(1, hitPoint);
// In a scene file (all fields optional; shown with their defaults):
//   {"type": "LineRenderer", "positions": [], "useWorldSpace": true, "loop": false,
//    "startWidth": 0.1, "endWidth": 0.1, "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 1],
//    "shader": "Unlit/Color", "color": [1, 1, 1, 1], "renderQueue": -1}
// The material is built from shader and colour (the shader's main colour); the point colours
// multiply it. The ribbon mesh is rebuilt in place each frame, so a steady line allocates nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
  PF_COMPONENT(LineRenderer)

 public:
  /// The points, in world space when useWorldSpace is set, else in this object's local space.
  std::vector<Vector3> positions;
  bool useWorldSpace = true;
  /// Joins the last point back to the first.
  bool loop = false;
  float startWidth = 0.1f;  ///< world units
  float endWidth = 0.1f;    ///< world units
  Color startColor = Color::white();
  Color endColor = Color::white();
  std::string shader = "Unlit/Color";
  Color color = Color::white();
  int renderQueue = -1;

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Grows with points at the origin, or drops the last points.
  void SetPositionCount(int count);
  /// Out-of-range indices are ignored (and read as the origin).
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { positions = points; }

  /// The point in world space.
  Vector3 WorldPoint(int index) const;
  /// The ribbon built by the last Submit (tests, debugging).
  const Mesh& ribbon() const { return ribbon_; }
  /// Rebuilds the ribbon as seen from `viewer` (a world position).
  void BuildRibbon(Vector3 viewer);

  Bounds bounds() const override;
  void Submit(DrawList& list) override;
  void Fields(FieldVisitor& v) override;

 protected:
  void PrepareMaterials() override;

 private:
  Mesh ribbon_;
  bool prepared_ = false;
};

}  // namespace engine
