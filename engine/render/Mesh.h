#pragma once
// Triangle meshes. The procedural primitives are made once per engine and set of parameters and
// shared (they live as long as the engine); a mesh you build yourself is yours to own. A mesh
// belongs to the engine current when it is made.
//   Mesh* box = Mesh::Box({1, 0.2f, 3});
//   Mesh* ball = Mesh::Sphere(0.5f);
//   auto strip = std::make_unique<Mesh>();        // dynamic data: rewrite the vectors, then
//   strip->vertices = ...; strip->triangles = ...; strip->MarkChanged();
// Primitives are centred on the origin; the round ones have their axis along +y. The GPU copy
// follows `version()`; rewriting the vectors in place each frame keeps their capacity, so a
// dynamic mesh costs no heap allocation in the steady state.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

namespace engine {

enum class MeshTopology : int { Triangles = 0, Lines = 1 };

class Mesh {
 public:
  Mesh();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;     ///< one per vertex, or empty (then RecalculateNormals is run)
  std::vector<Vector2> uv;          ///< one per vertex, or empty
  std::vector<Color> colors;        ///< one per vertex, or empty (white)
  std::vector<uint32_t> triangles;  ///< three indices per triangle (two per line for Lines)
  MeshTopology topology = MeshTopology::Triangles;

  /// Local bounds, kept by RecalculateBounds (MarkChanged calls it).
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  /// Flat normals per vertex from the triangles they belong to (area weighted).
  void RecalculateNormals();
  /// Call after changing the data: recomputes the bounds and bumps the version.
  void MarkChanged();
  void Clear();
  uint32_t version() const { return version_; }
  /// Unique within its engine (backends key their GPU copies on it; never reused).
  uint64_t uid() const { return uid_; }

  // ---- shared procedural primitives (cached by parameters) ----
  /// An axis-aligned box of `size` (world units), 24 vertices with hard edges.
  static Mesh* Box(Vector3 size = Vector3::one());
  /// A UV sphere of `radius`; `segments` around the axis, `rings` from pole to pole.
  static Mesh* Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
  /// A capsule along y: total `height` including the two caps of `radius`.
  static Mesh* Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 8);
  /// A capped cylinder along y of `height`.
  static Mesh* Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
  /// A ring around y in the xz plane: `radius` to the tube's centre, `tubeRadius` of the tube.
  static Mesh* Torus(float radius = 0.5f, float tubeRadius = 0.15f, int segments = 24, int tubeSegments = 10);
  /// A cone along y with its base (of `radius`) at −height/2 and its tip at +height/2.
  static Mesh* Cone(float radius = 0.5f, float height = 1.0f, int segments = 16);

  /// Builds a primitive into `out` (cleared first); `kind` is "Box", "Sphere", "Capsule",
  /// "Cylinder", "Torus", "Cone" or "Quad". False for an unknown kind.
  struct Params {
    Vector3 size = Vector3::one();  ///< Box; x and y for Quad
    float radius = 0.5f;
    float height = 2.0f;
    float tubeRadius = 0.15f;
    int segments = 16;
    int rings = 10;
  };
  static bool Build(const std::string& kind, const Params& p, Mesh& out);
  /// The shared primitive of that kind and parameters, or null for an unknown kind.
  static Mesh* Primitive(const std::string& kind, const Params& p);

  // ---- named meshes (built-in resources such as "GizmoMesh/Arrow") ----
  /// Makes `mesh` findable by `name` in the current engine; not owned, it must live as long as the engine.
  static void RegisterNamed(const std::string& name, Mesh* mesh);
  /// A registered mesh, else a primitive kind with default parameters, else null.
  static Mesh* FindNamed(const std::string& name);
  /// The name this mesh is found by (a registered name or a primitive kind), or "".
  const std::string& resourceName() const { return resourceName_; }
  /// The parameters a shared primitive was made with.
  const Params& primitiveParams() const { return params_; }
  /// For a shared round primitive (sphere, capsule, cylinder, torus, cone) drawn at
  /// `pixelsPerUnit` screen pixels per unit of its own space: the shared primitive with the fewest
  /// segments (never more than this one's) whose outline stays within a pixel of the true curve
  /// there. This mesh itself for anything else or when no fewer segments would do.
  const Mesh* ForScreenScale(float pixelsPerUnit) const;
  /// Makes every coarser version ForScreenScale can hand out for this mesh, so none is built in
  /// the middle of play, and appends each (this one not included) to `out`.
  void BuildDetailLevels(std::vector<const Mesh*>& out) const;

 private:
  std::string resourceName_;
  Params params_;
  int primitiveKind_ = -1;  // which shared primitive this is, or -1 for any other mesh
  // Coarser versions already looked up: (segments << 16 | rings) → mesh.
  mutable std::vector<std::pair<uint32_t, const Mesh*>> coarser_;
  Bounds bounds_;
  uint32_t version_ = 1;
  uint64_t uid_;
};

/// Meshes destroyed since the last call (backends free their GPU copies).
void TakeReleasedMeshes(std::vector<uint64_t>& out);

}  // namespace engine
