#pragma once
// Debug drawing helpers for the editor view: transform handles made of arrow meshes, wire
// circles, parabolic arcs and a sphere-and-ray marker, plus the cache of the small built-in
// gizmo meshes. Everything draws with the engine's current gizmo colour unless it says otherwise.
#include <map>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace game {

/// The built-in gizmo meshes, found at "GizmoMesh/<name>".
enum class GizmoMesh : int {
  Arrow = 0,
  Circle = 1,
  Disk = 2,
  DottedCircle = 3,
  Exclamation = 4,
  HollowPanel = 5,
  Panel = 6,
  Prism = 7,
  Question = 8,
};

/// The enumeration name ("Arrow", ...); "" for a value outside the enumeration.
const char* GizmoMeshName(GizmoMesh meshType);

class KavriGizmos {
 public:
  /// The current engine's loaded meshes by type; an entry, once made, stays as long as the engine
  /// (a mesh that failed to load stays null).
  static std::map<GizmoMesh, engine::Mesh*>& gizmoMeshes();

  /// The cached mesh for the type, loaded from the built-in resources on first use.
  static engine::Mesh* GetGizmoMesh(GizmoMesh meshType);
  /// The mesh at a world position and rotation, unit scale.
  static void DrawMesh(GizmoMesh meshType, engine::Vector3 position, engine::Quaternion rotation);
  /// The same at the transform's world pose; nothing for a null transform.
  static void DrawMesh(GizmoMesh meshType, const engine::Transform* transform);
  /// Blue, green and red arrows along the transform's forward, up and right axes; the current
  /// colour is restored afterwards. Nothing for a null transform.
  static void DrawTransformHandles(const engine::Transform* transform);
  /// `resolution` segments around `position`, in the plane of the rotated x and z axes, starting
  /// on the rotated forward axis. A resolution below 1 draws nothing.
  static void DrawWireCircle(engine::Vector3 position, engine::Quaternion rotation, float radius, int resolution);
  static void DrawWireCircle(const engine::Transform* transform, float radius, int resolution);
  /// An arc from start to end through KavriUtilities::ParabolicLerp, in `resolution` steps
  /// (the first of zero length) and a closing line to `end`.
  static void DrawParabola(engine::Vector3 start, engine::Vector3 end, float height, int resolution);
  /// A solid sphere at the target and a ray of `rayLength` along its forward axis; nothing for a
  /// null target.
  static void DrawTransformGizmo(const engine::Transform* target, float sphereSize, float rayLength);
};

}  // namespace game
