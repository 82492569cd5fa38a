#pragma once
// Editor-style debug drawing: lines, rays, wire and solid spheres and meshes in a current colour.
// Shown while GizmoSettings::visible() (F1 in the window, or --gizmos for screenshots).
//
// Components that draw gizmos implement GizmoDrawer and register while enabled; the render step
// asks every registered drawer to draw, then hands the frame's gizmos to the renderer:
//   class Marker : public Component, public GizmoDrawer {
//     void OnEnable() override { GizmoDrawer::Register(this); }
//     void OnDisable() override { GizmoDrawer::Unregister(this); }
//     void OnDrawGizmos() override { Gizmos::color() = Color::red(); Gizmos::DrawWireSphere(pos, 1); }
//   };
// Draw calls made at any other time (from Update, say) join the next frame's gizmos; while gizmos
// are hidden every draw call does nothing. The buffers
// keep their capacity, so a steady frame of gizmos allocates nothing.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Mesh;

class GizmoDrawer {
 public:
  virtual ~GizmoDrawer();
  /// Draws this object's gizmos with the Gizmos functions.
  virtual void OnDrawGizmos() = 0;

  static void Register(GizmoDrawer* drawer);
  static void Unregister(GizmoDrawer* drawer);
};

class Gizmos {
 public:
  /// The colour the next draw calls use (white when the engine starts).
  static Color& color();

  struct Line {
    Vector3 from, to;  ///< world space
    Color color;
  };
  struct MeshDraw {
    const Mesh* mesh;
    Matrix4x4 localToWorld;
    Color color;
    bool wire;  ///< drawn as its triangles' edges
  };

  static void DrawLine(Vector3 from, Vector3 to);
  /// A line from `from` along `direction` (its length included).
  static void DrawRay(Vector3 from, Vector3 direction);
  /// Three great circles (in the xy, yz and zx planes) of 32 segments each.
  static void DrawWireSphere(Vector3 center, float radius);
  static void DrawSphere(Vector3 center, float radius);
  static void DrawWireCube(Vector3 center, Vector3 size);
  /// A mesh at a world pose; null draws nothing.
  static void DrawMesh(const Mesh* mesh, Vector3 position, Quaternion rotation = Quaternion::identity(),
                       Vector3 scale = Vector3::one());
  static void DrawWireMesh(const Mesh* mesh, Vector3 position, Quaternion rotation = Quaternion::identity(),
                           Vector3 scale = Vector3::one());

  /// What has been drawn since the last Clear (the render step clears after handing it over).
  static const std::vector<Line>& lines();
  static const std::vector<MeshDraw>& meshes();
  static void Clear();

  /// Asks every registered drawer to draw into the buffers (what the render step does when
  /// gizmos are visible). Restores `color` afterwards.
  static void CollectFromDrawers();
  /// Makes the current engine's render step draw gizmos (done once at start-up; further calls do
  /// nothing).
  static void Install();
};

}  // namespace engine
