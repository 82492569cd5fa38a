#include "game/obstacles/HazardMeshes.h"

#include <cmath>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"

namespace game {

namespace {

using engine::Vector3;

// Unshared vertices per triangle: hard, flat-shaded edges that read well with the toon outline.
void AddTri(engine::Mesh& m, Vector3 a, Vector3 b, Vector3 c) {
  const Vector3 n = Vector3::Cross(b - a, c - a).normalized();
  const auto base = static_cast<uint32_t>(m.vertices.size());
  for (Vector3 v : {a, b, c}) {
    m.vertices.push_back(v);
    m.normals.push_back(n);
  }
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2});
}

// A flat star in the xy plane: `teeth` points from `rIn` out to `rOut`, each tip leaning forward
// by `lean` of a tooth's width (a raked saw tooth, or a hooked cutter blade).
std::unique_ptr<engine::Mesh> ToothedDisc(const char* name, int teeth, float rIn, float rOut, float lean,
                                          float thickness) {
  auto m = std::make_unique<engine::Mesh>();
  m->name = name;
  std::vector<Vector3> outline;
  const float step = 2.0f * engine::Mathf::PI / static_cast<float>(teeth);
  for (int k = 0; k < teeth; ++k) {
    const float root = step * static_cast<float>(k);
    const float tip = root + step * lean;
    outline.push_back({rIn * std::cos(root), rIn * std::sin(root), 0});
    outline.push_back({rOut * std::cos(tip), rOut * std::sin(tip), 0});
  }
  const Vector3 front(0, 0, -thickness * 0.5f), back(0, 0, thickness * 0.5f);
  const size_t n = outline.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = outline[i], q = outline[(i + 1) % n];
    AddTri(*m, back, p + back, q + back);     // faces +z
    AddTri(*m, front, q + front, p + front);  // faces −z
    AddTri(*m, p + front, q + front, q + back);
    AddTri(*m, p + front, q + back, p + back);
  }
  m->MarkChanged();
  return m;
}

// A small hash for the rock's lumps: the same boulder every run.
float Lump(int a, int b) {
  uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

std::unique_ptr<engine::Mesh> Rock() {
  auto m = std::make_unique<engine::Mesh>();
  m->name = "Hazard/Rock";
  constexpr int kSegments = 9, kRings = 6;
  auto at = [](int s, int r) {
    const float theta = engine::Mathf::PI * static_cast<float>(r) / kRings;
    const float phi = 2.0f * engine::Mathf::PI * static_cast<float>(s % kSegments) / kSegments;
    // Poles are shared by every segment; the rest bulge in and out by up to a fifth.
    const float bump = (r == 0 || r == kRings) ? 0.9f : 0.82f + 0.22f * Lump(s % kSegments, r);
    const float radius = 0.5f * bump;
    return Vector3(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta) * 0.85f,
                   radius * std::sin(theta) * std::sin(phi));
  };
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const Vector3 a = at(s, r), b = at(s + 1, r), c = at(s + 1, r + 1), d = at(s, r + 1);
      if (r > 0) AddTri(*m, a, b, d);
      if (r < kRings - 1) AddTri(*m, b, c, d);
    }
  m->MarkChanged();
  return m;
}

}  // namespace

const std::vector<std::string>& HazardMeshes::Names() {
  static const std::vector<std::string> names{"Hazard/SawBlade", "Hazard/Cutter", "Hazard/Rock"};
  return names;
}

namespace {
// One engine's hazard meshes: made on its first Register and gone with it (a mesh is an object of
// the engine it was made in, so two engines cannot share one).
struct HazardMeshSet {
  std::unique_ptr<engine::Mesh> saw, cutter, rock;
};
}  // namespace

void HazardMeshes::Register() {
  HazardMeshSet& set = engine::EngineContext::Current().Get<HazardMeshSet>();
  if (!set.saw) {
    set.saw = ToothedDisc("Hazard/SawBlade", 14, 0.4f, 0.58f, 0.8f, 0.05f);
    set.cutter = ToothedDisc("Hazard/Cutter", 4, 0.14f, 0.6f, 0.3f, 0.08f);
    set.rock = Rock();
  }
  // Each under the name it was made with.
  for (engine::Mesh* m : {set.saw.get(), set.cutter.get(), set.rock.get()}) engine::Mesh::RegisterNamed(m->name, m);
}

}  // namespace game
