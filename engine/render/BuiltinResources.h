#pragma once
// Resources built into the engine, found by path. Today these are the small gizmo meshes used by
// editor-style debug drawing, made procedurally:
//   "GizmoMesh/Arrow"        a unit arrow from the origin along +z (tip at z = 1)
//   "GizmoMesh/Circle"       a thin ring of radius 0.5 in the xz plane
//   "GizmoMesh/Disk"         a flat disk of radius 0.5 in the xz plane
//   "GizmoMesh/DottedCircle" twelve dashes on a ring of radius 0.5 in the xz plane
//   "GizmoMesh/Exclamation"  an upright "!" about one unit tall
//   "GizmoMesh/HollowPanel"  a square frame of side 1 in the xy plane
//   "GizmoMesh/Panel"        a square plate of side 1 in the xy plane
//   "GizmoMesh/Prism"        a triangular prism along y, one unit tall
//   "GizmoMesh/Question"     an upright "?" about one unit tall
// Each engine has its own, living as long as it. RegisterMeshes() also makes them findable through
// Mesh::FindNamed, so scene files can name them in a MeshFilter.
#include <string>
#include <vector>

namespace engine {

class Mesh;

class BuiltinResources {
 public:
  /// The built-in mesh at `path`, or null when there is none. Built on the first request.
  static Mesh* LoadMesh(const std::string& path);
  /// How many times LoadMesh has been asked for `path` (tests check that callers cache).
  static int LoadCount(const std::string& path);
  /// Every built-in mesh path, in a fixed order.
  static const std::vector<std::string>& MeshPaths();
  /// Builds every built-in mesh and registers it under its path with Mesh::RegisterNamed.
  static void RegisterMeshes();
};

}  // namespace engine
