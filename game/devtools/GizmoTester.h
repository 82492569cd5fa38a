#pragma once
// Draws every KavriGizmos shape around its own object while debug drawing is on: its transform
// handles, a red wire circle, and (with two children) a parabola between the first two children
// with the chosen gizmo mesh at both ends.
#include "engine/core/Component.h"
#include "engine/render/Gizmos.h"
#include "game/devtools/KavriGizmos.h"

namespace game {

class GizmoTester : public engine::MonoBehaviour, public engine::GizmoDrawer {
  PF_COMPONENT(GizmoTester)

 public:
  float height = 0.0f;                     ///< the parabola's height, world units
  GizmoMesh gizmoMesh = GizmoMesh::Arrow;  ///< drawn at the parabola's ends
  static constexpr int kMaxResolution = 1024;
  int resolution = 0;   ///< segments of the wire circle, up to kMaxResolution
  float radius = 0.0f;  ///< radius of the wire circle, world units

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDrawGizmos() override;

 private:
  static constexpr int kParabolaResolution = 15;
};

}  // namespace game
