/*
 * Makes small gizmo meshes out of boxes, cylinders, cones, spheres and tori, and hands them out by
 * path. A request goes through LoadMesh to Build, which returns the current engine's cached mesh
 * or runs the builder the table pairs with that path. Builders place their parts with
 * AppendPrimitive, which merges each part into the one target mesh. RegisterMeshes also goes
 * through Build, so registered and loaded meshes are the same objects.
 */
#include "engine/render/BuiltinResources.h"

#include <map>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Adds `part`, moved by `m`, to `out`.
void Append(Mesh& out, const Mesh& part, const Matrix4x4& m) {
  // Taken before any vertex is added, because the part's indices count from its own first vertex.
  // With 24 vertices already in `out`, the part's index 3 becomes 27.
  const uint32_t base = static_cast<uint32_t>(out.vertices.size());
  for (size_t i = 0; i < part.vertices.size(); ++i) {
    out.vertices.push_back(m.MultiplyPoint3x4(part.vertices[i]));
    // Normals take the same matrix as the points, which is right for the turns and moves used
    // here; an uneven scale would tilt them off the surface.
    Vector3 n = i < part.normals.size() ? m.MultiplyVector(part.normals[i]).normalized() : Vector3::up();
    out.normals.push_back(n);
    out.uv.push_back(i < part.uv.size() ? part.uv[i] : Vector2::zero());
  }
  for (uint32_t t : part.triangles) out.triangles.push_back(base + t);
}

void AppendPrimitive(Mesh& out, const std::string& kind, const Mesh::Params& p, Vector3 position,
                     Quaternion rotation = Quaternion::identity(), Vector3 scale = Vector3::one()) {
  Mesh part;
  Mesh::Build(kind, p, part);
  // Append would give each vertex without a normal a plain up vector, so incomplete normals are
  // recomputed first.
  if (part.normals.size() != part.vertices.size()) part.RecalculateNormals();
  Append(out, part, Matrix4x4::TRS(position, rotation, scale));
}

Mesh::Params BoxOf(Vector3 size) {
  Mesh::Params p;
  p.size = size;
  return p;
}

Mesh::Params RoundOf(float radius, float height, int segments) {
  Mesh::Params p;
  p.radius = radius;
  p.height = height;
  p.segments = segments;
  p.rings = 8;
  return p;
}

// Short boxes laid along an arc of `radius` in the xy plane, from `fromDeg` to `toDeg`
// (0° = +x, counter-clockwise), centred at `centre`.
void AppendArc(Mesh& out, Vector3 centre, float radius, float fromDeg, float toDeg, int pieces, float thickness) {
  // Negative when the arc runs clockwise, hence the Abs in the length. From 180 to -90 in 10
  // pieces the step is -27 degrees; at radius 0.2 each box is about 0.108 long and the first is
  // centred at 166.5 degrees. `pieces` must not be 0.
  const float step = (toDeg - fromDeg) / static_cast<float>(pieces);
  const float length = radius * Mathf::Abs(step) * Mathf::Deg2Rad * 1.15f;  // a little overlap
  for (int i = 0; i < pieces; ++i) {
    float a = fromDeg + step * (static_cast<float>(i) + 0.5f);
    Vector3 p = centre + Vector3(Mathf::Cos(a * Mathf::Deg2Rad), Mathf::Sin(a * Mathf::Deg2Rad), 0) * radius;
    // The box is long in y, and turning it by `a` about z lays that side along the circle's
    // tangent at `a`.
    AppendPrimitive(out, "Box", BoxOf({thickness, length, thickness}), p, Quaternion::Euler(0, 0, a));
  }
}

void BuildArrow(Mesh& m) {
  // Shaft and head are built along y, then turned onto +z.
  const Quaternion toForward = Quaternion::Euler(90, 0, 0);
  // Each part is centred at half its own length: the shaft covers z 0 to 0.75 and the head 0.75 to
  // 1. A change to one height must move both centres.
  AppendPrimitive(m, "Cylinder", RoundOf(0.025f, 0.75f, 10), {0, 0, 0.375f}, toForward);
  AppendPrimitive(m, "Cone", RoundOf(0.08f, 0.25f, 12), {0, 0, 0.875f}, toForward);
}

void BuildCircle(Mesh& m) {
  Mesh::Params p;
  p.radius = 0.5f;
  p.tubeRadius = 0.015f;
  p.segments = 40;
  p.rings = 6;
  AppendPrimitive(m, "Torus", p, Vector3::zero());
}

void BuildDisk(Mesh& m) { AppendPrimitive(m, "Cylinder", RoundOf(0.5f, 0.01f, 32), Vector3::zero()); }

void BuildDottedCircle(Mesh& m) {
  const int dashes = 12;
  for (int i = 0; i < dashes; ++i) {
    // Dashes sit 30 degrees apart, starting on +z; dash 3 is at 90 degrees, centred at (0.5, 0,
    // 0).
    float deg = 360.0f * static_cast<float>(i) / dashes;
    float rad = deg * Mathf::Deg2Rad;
    // A dash along the circle's tangent: the box's x axis turned by −deg about y.
    AppendPrimitive(m, "Box", BoxOf({0.13f, 0.02f, 0.03f}), {Mathf::Sin(rad) * 0.5f, 0, Mathf::Cos(rad) * 0.5f},
                    Quaternion::Euler(0, deg, 0));
  }
}

void BuildExclamation(Mesh& m) {
  // The bar spans y 0.26 to 0.88 and the dot 0 to 0.18, which leaves a gap of 0.08 between them.
  AppendPrimitive(m, "Box", BoxOf({0.14f, 0.62f, 0.14f}), {0, 0.57f, 0});
  AppendPrimitive(m, "Sphere", RoundOf(0.09f, 0, 10), {0, 0.09f, 0});
}

void BuildHollowPanel(Mesh& m) {
  const float side = 1.0f, bar = 0.1f, depth = 0.02f;
  // Puts the outer edge of each bar on the square's edge: the centre is at 0.45 and half a bar
  // adds 0.05.
  const float off = (side - bar) * 0.5f;
  AppendPrimitive(m, "Box", BoxOf({side, bar, depth}), {0, off, 0});
  AppendPrimitive(m, "Box", BoxOf({side, bar, depth}), {0, -off, 0});
  // The upright bars are 0.8 long, so they fit between the top and bottom bars without overlapping
  // faces.
  AppendPrimitive(m, "Box", BoxOf({bar, side - 2 * bar, depth}), {off, 0, 0});
  AppendPrimitive(m, "Box", BoxOf({bar, side - 2 * bar, depth}), {-off, 0, 0});
}

void BuildPanel(Mesh& m) { AppendPrimitive(m, "Box", BoxOf({1.0f, 1.0f, 0.02f}), Vector3::zero()); }

// Three segments turn the round cylinder into a triangular one.
void BuildPrism(Mesh& m) { AppendPrimitive(m, "Cylinder", RoundOf(0.5f, 1.0f, 3), Vector3::zero()); }

void BuildQuestion(Mesh& m) {
  // The hook: three quarters of a circle opening to the lower left, then a short stem and a dot.
  AppendArc(m, {0, 0.72f, 0}, 0.2f, 180.0f, -90.0f, 10, 0.12f);
  // The stem spans y 0.32 to 0.52, and 0.52 is where the hook's centre line ends (0.72 - 0.2).
  AppendPrimitive(m, "Box", BoxOf({0.12f, 0.2f, 0.12f}), {0, 0.42f, 0});
  AppendPrimitive(m, "Sphere", RoundOf(0.08f, 0, 10), {0, 0.1f, 0});
}

struct Entry {
  const char* path;
  void (*build)(Mesh&);
};

// The one list of built-in meshes: Build, MeshPaths and RegisterMeshes all walk it, so a new mesh
// needs only a builder and a row here.
const Entry kMeshes[] = {
    {"GizmoMesh/Arrow", BuildArrow},
    {"GizmoMesh/Circle", BuildCircle},
    {"GizmoMesh/Disk", BuildDisk},
    {"GizmoMesh/DottedCircle", BuildDottedCircle},
    {"GizmoMesh/Exclamation", BuildExclamation},
    {"GizmoMesh/HollowPanel", BuildHollowPanel},
    {"GizmoMesh/Panel", BuildPanel},
    {"GizmoMesh/Prism", BuildPrism},
    {"GizmoMesh/Question", BuildQuestion},
};

// The engine's built-in meshes (made on the first request, living as long as the engine), how
// often each was asked for, and whether they are findable by name yet.
struct BuiltinState {
  // Owns the meshes; callers get plain pointers, which stay valid as more entries are added.
  std::map<std::string, std::unique_ptr<Mesh>> meshes;
  std::map<std::string, int> counts;
  bool registered = false;
};

BuiltinState& State() { return EngineContext::Current().Get<BuiltinState>(); }
std::map<std::string, std::unique_ptr<Mesh>>& Built() { return State().meshes; }
std::map<std::string, int>& Counts() { return State().counts; }

// An unknown path gives null and leaves no entry in the cache.
Mesh* Build(const std::string& path) {
  auto& built = Built();
  auto it = built.find(path);
  if (it != built.end()) return it->second.get();
  for (const Entry& e : kMeshes) {
    if (path != e.path) continue;
    auto mesh = std::make_unique<Mesh>();
    mesh->name = path;
    e.build(*mesh);
    mesh->MarkChanged();
    // Taken before the move, which leaves `mesh` empty.
    Mesh* raw = mesh.get();
    built.emplace(path, std::move(mesh));
    return raw;
  }
  return nullptr;
}

}  // namespace

Mesh* BuiltinResources::LoadMesh(const std::string& path) {
  // Counts every request, including cached and unknown paths. RegisterMeshes calls Build directly
  // and so does not raise the count.
  ++Counts()[path];
  return Build(path);
}

int BuiltinResources::LoadCount(const std::string& path) {
  // Uses find, since indexing the map would insert a zero entry for each path merely asked about.
  auto it = Counts().find(path);
  return it == Counts().end() ? 0 : it->second;
}

const std::vector<std::string>& BuiltinResources::MeshPaths() {
  // Shared by all engines, as it depends only on the constant table; filled on the first call.
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> p;
    for (const Entry& e : kMeshes) p.emplace_back(e.path);
    return p;
  }();
  return paths;
}

void BuiltinResources::RegisterMeshes() {
  bool& registered = State().registered;  // an engine may register its components more than once
  if (registered) return;
  registered = true;
  for (const Entry& e : kMeshes) Mesh::RegisterNamed(e.path, Build(e.path));
}

}  // namespace engine
