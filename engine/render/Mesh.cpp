#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/EngineContext.h"

namespace engine {

namespace {

// The order must match the names in KindOf, whose loop index is cast to this type. kUnknown stays
// last because it doubles as the number of names.
enum Kind { kBox, kSphere, kCapsule, kCylinder, kTorus, kCone, kQuad, kUnknown };

Kind KindOf(const std::string& s) {
  static const char* const names[] = {"Box", "Sphere", "Capsule", "Cylinder", "Torus", "Cone", "Quad"};
  for (int i = 0; i < kUnknown; ++i)
    if (s == names[i]) return static_cast<Kind>(i);
  if (s == "Cube") return kBox;
  return kUnknown;
}

// Appends to the mesh it refers to. Vertex returns the new index, so shapes can be added one after
// another as long as each notes where its own vertices begin.
struct Builder {
  Mesh& m;
  uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<uint32_t>(m.vertices.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { m.triangles.insert(m.triangles.end(), {a, b, c}); }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A (cols+1)×(rows+1) grid of vertices starting at `first`, row-major.
  void Grid(uint32_t first, int cols, int rows) {
    const uint32_t stride = static_cast<uint32_t>(cols + 1);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // With 2 columns the stride is 3, so the first cell joins vertices 0, 1, 4 and 3.
        uint32_t i = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
        Quad(i, i + 1, i + stride + 1, i + stride);
      }
  }
  // A flat disc facing `normal` (±y) at height y.
  void Disc(float radius, float y, int segments, Vector3 normal) {
    uint32_t centre = Vertex({0, y, 0}, normal, {0.5f, 0.5f});
    // The rim repeats its first point at the end, so the last triangle needs no wrap-around: 8
    // segments make 1 centre and 9 rim vertices.
    for (int i = 0; i <= segments; ++i) {
      float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
      Vertex({Mathf::Cos(a) * radius, y, Mathf::Sin(a) * radius}, normal,
             {0.5f + 0.5f * Mathf::Cos(a), 0.5f + 0.5f * Mathf::Sin(a)});
    }
    for (int i = 0; i < segments; ++i)
      Tri(centre, centre + 1 + static_cast<uint32_t>(i), centre + 2 + static_cast<uint32_t>(i));
  }
};

Vector3 Spherical(float theta, float phi) {
  // phi from the +y pole (0) to the −y pole (π), theta around y.
  return {Mathf::Sin(phi) * Mathf::Cos(theta), Mathf::Cos(phi), Mathf::Sin(phi) * Mathf::Sin(theta)};
}

void BuildBox(Builder& b, Vector3 size) {
  const Vector3 h = size * 0.5f;
  const Vector3 axes[6] = {Vector3::right(), Vector3::left(),    Vector3::up(),
                           Vector3::down(),  Vector3::forward(), Vector3::back()};
  for (const Vector3& n : axes) {
    // Two axes spanning the face.
    Vector3 u = Mathf::Abs(n.y) > 0.5f ? Vector3::right() : Vector3::up();
    // The helper axis u must not be parallel to the normal, or this cross product would be zero;
    // hence right for the y faces and up for the others.
    Vector3 v = Vector3::Cross(n, u);
    uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      // A corner of the cube from −1 to 1, then scaled by the half size: for size (2, 4, 6),
      // corner (1, −1, −1) lands at (1, −2, −3). Corners are not shared between faces, which keeps
      // the normals flat.
      Vector3 p = n + u * su[i] + v * sv[i];
      b.Vertex(Vector3::Scale(p, h), n, {(su[i] + 1) * 0.5f, (sv[i] + 1) * 0.5f});
    }
    b.Quad(first, first + 1, first + 2, first + 3);
  }
}

void BuildSphere(Builder& b, float radius, int segments, int rings) {
  uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
    // One column more than there are segments: the seam has two vertices at the same place, with u
    // = 0 and u = 1, so the texture does not run backwards across the last segment.
    for (int s = 0; s <= segments; ++s) {
      float theta = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Vector3 n = Spherical(theta, phi);
      b.Vertex(n * radius, n, {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
    }
  }
  b.Grid(first, segments, rings);
}

void BuildCapsule(Builder& b, float radius, float height, int segments, int rings) {
  const int half = Mathf::Max(2, rings / 2);
  // Half the length of the straight side. Height 2 and radius 0.5 give 0.5; a height below twice
  // the radius gives 0, and the shape becomes a sphere of that radius.
  const float c = Mathf::Max(0.0f, height * 0.5f - radius);
  uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
  // 2·half + 2 rows: the equator appears twice, once per cap, and the band between is the side.
  for (int i = 0; i <= 2 * half + 1; ++i) {
    // Repeats the equator: with 8 rings half is 4, and rows 4 and 5 both use j = 4, the first
    // shifted up by c and the second down. The quads between these two rows form the side.
    const int j = i <= half ? i : i - 1;
    const float phi = Mathf::PI * static_cast<float>(j) / static_cast<float>(2 * half);
    const float offset = i <= half ? c : -c;
    for (int s = 0; s <= segments; ++s) {
      float theta = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Vector3 n = Spherical(theta, phi);
      Vector3 p = n * radius + Vector3(0, offset, 0);
      b.Vertex(p, n, {static_cast<float>(s) / segments, 0.5f + p.y / Mathf::Max(height, 1e-6f)});
    }
  }
  b.Grid(first, segments, 2 * half + 1);
}

void BuildCylinder(Builder& b, float radius, float height, int segments) {
  const float h = height * 0.5f;
  uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
  for (int row = 0; row < 2; ++row)
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Vector3 n{Mathf::Cos(a), 0, Mathf::Sin(a)};
      b.Vertex(n * radius + Vector3(0, row == 0 ? h : -h, 0), n,
               {static_cast<float>(s) / segments, row == 0 ? 1.0f : 0.0f});
    }
  b.Grid(first, segments, 1);
  // The caps get rim vertices of their own, because their normals point along y while those of the
  // side point outwards.
  b.Disc(radius, h, segments, Vector3::up());
  b.Disc(radius, -h, segments, Vector3::down());
}

void BuildCone(Builder& b, float radius, float height, int segments) {
  const float h = height * 0.5f;
  for (int s = 0; s < segments; ++s) {
    float a0 = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    float a1 = 2.0f * Mathf::PI * static_cast<float>(s + 1) / static_cast<float>(segments);
    float am = (a0 + a1) * 0.5f;
    // Slant normal: perpendicular to the side line from the rim to the tip.
    auto slant = [&](float a) { return Vector3(Mathf::Cos(a) * height, radius, Mathf::Sin(a) * height).normalized(); };
    // Every side triangle has its own tip vertex, with the normal of its middle angle, as one
    // shared tip could not face all sides. With radius and height both 1 the normals lean 45
    // degrees upwards.
    uint32_t tip = b.Vertex({0, h, 0}, slant(am), {0.5f, 1});
    uint32_t p0 = b.Vertex({Mathf::Cos(a0) * radius, -h, Mathf::Sin(a0) * radius}, slant(a0), {0, 0});
    uint32_t p1 = b.Vertex({Mathf::Cos(a1) * radius, -h, Mathf::Sin(a1) * radius}, slant(a1), {1, 0});
    b.Tri(tip, p0, p1);
  }
  b.Disc(radius, -h, segments, Vector3::down());
}

void BuildTorus(Builder& b, float radius, float tube, int segments, int tubeSegments) {
  uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
  for (int t = 0; t <= tubeSegments; ++t) {
    float v = 2.0f * Mathf::PI * static_cast<float>(t) / static_cast<float>(tubeSegments);
    for (int s = 0; s <= segments; ++s) {
      float u = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
      Vector3 ring{Mathf::Cos(u), 0, Mathf::Sin(u)};
      // Outward direction on the tube: v turns from the ring's outer edge towards +y, while u goes
      // round the main axis.
      Vector3 n = ring * Mathf::Cos(v) + Vector3::up() * Mathf::Sin(v);
      b.Vertex(ring * radius + n * tube, n, {static_cast<float>(s) / segments, static_cast<float>(t) / tubeSegments});
    }
  }
  b.Grid(first, segments, tubeSegments);
}

// Drops the triangles with two corners at one point (a sphere's or a capsule's rows that meet at
// a pole, a capsule's side when it is all caps): they cover no pixel, but each still costs the
// rasteriser its vertices and its setup.
void DropDegenerateTriangles(Mesh& m) {
  constexpr float kSame = 1e-12f;  // squared distance: a micrometre
  auto same = [&](uint32_t a, uint32_t b) { return (m.vertices[a] - m.vertices[b]).sqrMagnitude() <= kSame; };
  size_t kept = 0;
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    const uint32_t a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
    if (same(a, b) || same(b, c) || same(c, a)) continue;
    // Compacts the list in place. kept never runs ahead of i, so a write cannot land on an index
    // still to be read. The vertices stay, even those no triangle uses any more.
    m.triangles[kept++] = a;
    m.triangles[kept++] = b;
    m.triangles[kept++] = c;
  }
  m.triangles.resize(kept);
}

// Makes every triangle wind clockwise seen from the side its vertex normals face (the front
// faces of the renderer), whatever order the builders above produced.
void OrientToNormals(Mesh& m) {
  for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
    uint32_t a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
    Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
    // Swapping two corners reverses the winding. The quad's triangles are listed so that their
    // cross product points along +z, but its normals face −z, so a, b, c becomes a, c, b.
    if (Vector3::Dot(face, n) < 0.0f) std::swap(m.triangles[i + 1], m.triangles[i + 2]);
  }
}

using CacheKey = std::tuple<int, float, float, float, float, float, float, int, int>;

// The engine's meshes: uids, the ones gone since the backend last asked, the registered names and
// the shared primitives (which live as long as the engine).
struct MeshState {
  uint64_t nextUid = 1;
  std::vector<uint64_t> released;
  std::map<std::string, Mesh*> named;
  std::map<CacheKey, std::unique_ptr<Mesh>> cache;
};

MeshState& State() { return EngineContext::Current().Get<MeshState>(); }
std::map<std::string, Mesh*>& Named() { return State().named; }
std::map<CacheKey, std::unique_ptr<Mesh>>& Cache() { return State().cache; }

}  // namespace

Mesh::Mesh() : uid_(State().nextUid++) {}

Mesh::~Mesh() {
  // The shared primitives go with the engine's mesh state, when there is no list left to join
  // (nor a backend to tell).
  EngineContext* context = EngineContext::TryCurrent();
  if (MeshState* s = context ? context->Find<MeshState>() : nullptr) s->released.push_back(uid_);
}

void TakeReleasedMeshes(std::vector<uint64_t>& out) {
  out.clear();
  out.swap(State().released);
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3::zero());
  if (topology == MeshTopology::Triangles)
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
      // Triangles with an index past the vertices are skipped instead of read.
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      // Left unnormalised on purpose: its length is twice the triangle's area, so larger faces
      // weigh more in a shared vertex's normal.
      Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  // Vertices without a usable triangle, or whose faces cancel out, get up. With another topology
  // that is all of them.
  for (Vector3& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
}

// Must follow any direct edit of the arrays, since this is what refreshes the bounds and moves the
// version on.
void Mesh::MarkChanged() {
  RecalculateBounds();
  ++version_;
}

void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
  MarkChanged();
}

bool Mesh::Build(const std::string& kind, const Params& p, Mesh& out) {
  const Kind k = KindOf(kind);
  // Checked before Clear, so an unknown kind leaves the output mesh untouched.
  if (k == kUnknown) return false;
  out.Clear();
  out.name = kind;
  Builder b{out};
  // Lower counts could not enclose a shape. The torus raises its rings to 3 below, because there
  // they run round the tube.
  const int seg = Mathf::Max(3, p.segments), rings = Mathf::Max(2, p.rings);
  switch (k) {
    case kBox:
      BuildBox(b, p.size);
      break;
    case kSphere:
      BuildSphere(b, p.radius, seg, rings);
      break;
    case kCapsule:
      BuildCapsule(b, p.radius, p.height, seg, rings);
      break;
    case kCylinder:
      BuildCylinder(b, p.radius, p.height, seg);
      break;
    case kTorus:
      BuildTorus(b, p.radius, p.tubeRadius, seg, Mathf::Max(3, p.rings));
      break;
    case kCone:
      BuildCone(b, p.radius, p.height, seg);
      break;
    case kQuad: {
      const float hx = p.size.x * 0.5f, hy = p.size.y * 0.5f;
      const Vector3 n = Vector3::back();
      // The language does not fix the order in which these Vertex calls run, so the numbering may
      // vary, but each index still arrives at its own corner.
      b.Quad(b.Vertex({-hx, -hy, 0}, n, {0, 0}), b.Vertex({hx, -hy, 0}, n, {1, 0}), b.Vertex({hx, hy, 0}, n, {1, 1}),
             b.Vertex({-hx, hy, 0}, n, {0, 1}));
      break;
    }
    case kUnknown:
      break;
  }
  DropDegenerateTriangles(out);
  OrientToNormals(out);
  out.MarkChanged();
  return true;
}

Mesh* Mesh::Primitive(const std::string& kind, const Params& p) {
  const Kind k = KindOf(kind);
  if (k == kUnknown) return nullptr;
  // Only the parameters a kind uses are part of its key, so equal shapes share one mesh.
  const bool flat = k == kBox || k == kQuad;
  const bool ringed = k == kSphere || k == kCapsule || k == kTorus;
  const bool tall = k == kCapsule || k == kCylinder || k == kCone;
  // Unused parameters are keyed as 0: two cylinders that differ only in rings share one mesh. The
  // counts go in as given, before Build raises them to its minimum.
  const CacheKey key{k,
                     flat ? p.size.x : 0,
                     flat ? p.size.y : 0,
                     k == kBox ? p.size.z : 0,
                     flat ? 0 : p.radius,
                     tall ? p.height : 0,
                     k == kTorus ? p.tubeRadius : 0,
                     flat ? 0 : p.segments,
                     ringed ? p.rings : 0};
  auto& cache = Cache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  auto mesh = std::make_unique<Mesh>();
  Build(kind, p, *mesh);
  // The name, parameters and kind are kept so that ForScreenScale can ask for the same shape with
  // fewer segments.
  mesh->resourceName_ = kind;
  mesh->params_ = p;
  mesh->primitiveKind_ = k;
  Mesh* raw = mesh.get();
  cache.emplace(key, std::move(mesh));
  return raw;
}

namespace {

// Segments a circle of `pixels` radius needs so that no chord falls more than a pixel inside it,
// rounded up to a multiple of 4 (fewer distinct meshes), at least 8.
int SegmentsFor(float pixels) {
  constexpr float kSagPixels = 1.0f;
  // Written as a negation so that NaN also ends up here.
  if (!(pixels > kSagPixels)) return 8;
  // A chord of an n-sided polygon falls r(1 − cos(π/n)) inside its circle; this solves for n at
  // one pixel. For 100 pixels it gives about 22.2, which is rounded up to 23 and then to 24.
  const float needed = Mathf::PI / std::acos(1.0f - kSagPixels / pixels);
  // For a huge radius the acos can reach 0 and the quotient infinity, so the cap has to come
  // before the cast to int.
  if (!(needed < 1024.0f)) return 1024;
  return Mathf::Max(8, (static_cast<int>(std::ceil(needed)) + 3) / 4 * 4);
}

}  // namespace

const Mesh* Mesh::ForScreenScale(float pixelsPerUnit) const {
  // Asked for every item drawn, every frame: the kind was noted when the mesh was made.
  const Kind k = primitiveKind_ < 0 ? kUnknown : static_cast<Kind>(primitiveKind_);
  // Boxes and quads have no segments to save, and a mesh not made by Primitive has no parameters
  // to rebuild it from.
  if (k == kUnknown || k == kBox || k == kQuad || !(pixelsPerUnit > 0.0f)) return this;
  const Params& p = params_;
  Params q = p;
  // The minimum means detail is only ever taken away, however close the shape is.
  q.segments = Mathf::Min(p.segments, SegmentsFor(p.radius * pixelsPerUnit));
  switch (k) {
    // Rings shrink in proportion, rounded up: 32 segments and 16 rings cut to 24 segments give (16
    // · 24 + 31) / 32 = 12 rings.
    case kSphere:
    case kCapsule:
      // Pole to pole is half a turn: the rings keep their share of the segments.
      q.rings = Mathf::Min(p.rings, Mathf::Max(4, (p.rings * q.segments + p.segments - 1) / Mathf::Max(1, p.segments)));
      break;
    case kTorus:
      // The outer edge is the largest circle, so it decides the segments; the tube's own radius
      // decides the rings.
      q.segments = Mathf::Min(p.segments, SegmentsFor((p.radius + p.tubeRadius) * pixelsPerUnit));
      q.rings = Mathf::Min(p.rings, SegmentsFor(p.tubeRadius * pixelsPerUnit));
      break;
    default:
      break;
  }
  if (q.segments == p.segments && q.rings == p.rings) return this;
  // Packs both counts into one number, segments in the high 16 bits: 24 and 12 become 1572876.
  const uint32_t key = static_cast<uint32_t>(q.segments) << 16 | static_cast<uint32_t>(q.rings & 0xffff);
  // A short list per mesh answers repeat requests without the string compares and map lookup in
  // Primitive. Its pointers do not own the meshes; the cache does.
  for (const auto& [k2, mesh] : coarser_)
    if (k2 == key) return mesh;
  const Mesh* mesh = Primitive(resourceName_, q);
  if (!mesh) mesh = this;
  coarser_.emplace_back(key, mesh);
  return mesh;
}

void Mesh::BuildDetailLevels(std::vector<const Mesh*>& out) const {
  if (primitiveKind_ < 0 || primitiveKind_ == kBox || primitiveKind_ == kQuad || !(params_.radius > 0.0f)) return;
  // From a size on screen where every circle of the mesh is under a pixel (the fewest segments)
  // upwards in steps of 1%, until this mesh itself is the answer: the levels only grow with the
  // size, and SegmentsFor moves by 4 segments no faster than every 1% below some 400 segments.
  const float largest = params_.radius + (primitiveKind_ == kTorus ? params_.tubeRadius : 0.0f);
  for (float pixelsPerUnit = 0.5f / largest; pixelsPerUnit < 1e7f; pixelsPerUnit *= 1.01f) {
    const Mesh* level = ForScreenScale(pixelsPerUnit);
    if (level == this) break;
    if (std::find(out.begin(), out.end(), level) == out.end()) out.push_back(level);
  }
}

Mesh* Mesh::Box(Vector3 size) { return Primitive("Box", {.size = size}); }

Mesh* Mesh::Sphere(float radius, int segments, int rings) {
  return Primitive("Sphere", {.radius = radius, .segments = segments, .rings = rings});
}

Mesh* Mesh::Capsule(float radius, float height, int segments, int rings) {
  return Primitive("Capsule", {.radius = radius, .height = height, .segments = segments, .rings = rings});
}

Mesh* Mesh::Cylinder(float radius, float height, int segments) {
  return Primitive("Cylinder", {.radius = radius, .height = height, .segments = segments});
}

Mesh* Mesh::Torus(float radius, float tubeRadius, int segments, int tubeSegments) {
  // The segments round the tube travel in the rings parameter.
  return Primitive("Torus", {.radius = radius, .tubeRadius = tubeRadius, .segments = segments, .rings = tubeSegments});
}

Mesh* Mesh::Cone(float radius, float height, int segments) {
  return Primitive("Cone", {.radius = radius, .height = height, .segments = segments});
}

void Mesh::RegisterNamed(const std::string& name, Mesh* mesh) {
  // Stores the pointer without taking ownership, so the mesh must outlive its entry. A later call
  // with the same name replaces it, though the mesh keeps the first resource name it got.
  Named()[name] = mesh;
  if (mesh && mesh->resourceName_.empty()) mesh->resourceName_ = name;
}

Mesh* Mesh::FindNamed(const std::string& name) {
  auto it = Named().find(name);
  // A registered name wins over a built-in kind, even when null was registered. Other names are
  // tried as a primitive with default parameters, which gives null for an unknown kind.
  if (it != Named().end()) return it->second;
  return Primitive(name, Params{});
}

}  // namespace engine
