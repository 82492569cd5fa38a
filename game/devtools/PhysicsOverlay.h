#pragma once
// What the physics sees, drawn over any run while debug drawing is on (F1, or --gizmos): each
// collider's outline by its shape (box, sphere, capsule; a mesh by its bounds), solid ones white,
// moving bodies green, triggers yellow; the finish volume in magenta, drawn twice a little apart
// so that it stands out; the drawing view's region as a cyan frame on the track plane; and every
// StageWarning as a red box round its object with a cross through it and an exclamation mark on top.
//
// One lives in each engine's context; the game's host registers it once:
//   GizmoDrawer::Register(&EngineContext::Current().Get<PhysicsOverlay>());
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Gizmos.h"
#include "game/devtools/StageWarnings.h"

namespace engine {
class Collider;
class Scene;
}  // namespace engine

namespace game {

class PhysicsOverlay final : public engine::GizmoDrawer {
 public:
  static engine::Color SolidColor() { return {1.0f, 1.0f, 1.0f, 1}; }
  static engine::Color BodyColor() { return {0.2f, 1.0f, 0.3f, 1}; }
  static engine::Color TriggerColor() { return {1.0f, 0.9f, 0.1f, 1}; }
  static engine::Color FinishColor() { return {1.0f, 0.1f, 1.0f, 1}; }
  static engine::Color RegionColor() { return {0.1f, 0.95f, 1.0f, 1}; }
  static engine::Color WarningColor() { return {1.0f, 0.1f, 0.1f, 1}; }

  /// Draws the active scene's overlay as the main camera shows it. The warnings are those of the
  /// stage while drawing: once the stroke is finished (the ride's camera moves, the stroke and
  /// the vehicle leave their places) the last ones found stay up until the stage is drawn again.
  void OnDrawGizmos() override;
  /// Draws `scene`'s overlay; the warnings come from FindStageWarnings with `camera`.
  static void Draw(const engine::Scene& scene, const engine::Camera* camera);
  /// One collider's outline in the current gizmo colour, grown by `grow` world units.
  static void DrawCollider(const engine::Collider& collider, float grow = 0.0f);
  /// A warning's mark: its box in red with a cross through it and an exclamation mark on top.
  static void DrawWarning(const StageWarning& warning);

 private:
  /// Draws everything but the warnings.
  static void DrawShapes(const engine::Scene& scene);
  std::vector<StageWarning> whileDrawing_;
};

}  // namespace game
