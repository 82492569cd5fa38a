#include "engine/render/Gizmos.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "engine/core/EngineContext.h"
#include "engine/math/Mathf.h"
#include "engine/render/DrawList.h"
#include "engine/render/GizmoSettings.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

constexpr int kSphereSegments = 32;

void Circle(Vector3 center, Vector3 u, Vector3 v, float radius) {
  Vector3 prev = center + u * radius;
  for (int i = 1; i <= kSphereSegments; ++i) {
    float a = 2.0f * Mathf::PI * static_cast<float>(i) / kSphereSegments;
    Vector3 p = center + (u * Mathf::Cos(a) + v * Mathf::Sin(a)) * radius;
    Gizmos::DrawLine(prev, p);
    prev = p;
  }
}

// Hands the frame's gizmos to the renderer: lines as lines, meshes in an unlit colour (solid, or
// the edges of their triangles for wire meshes).
class GizmoSource final : public DrawSource {
 public:
  void Submit(DrawList& list) override {
    if (!GizmoSettings::visible()) {
      Gizmos::Clear();
      return;
    }
    Gizmos::CollectFromDrawers();
    for (const Gizmos::Line& l : Gizmos::lines()) list.AddLine(l.from, l.to, l.color);
    size_t used = 0;
    for (const Gizmos::MeshDraw& d : Gizmos::meshes()) {
      if (d.wire) {
        AddEdges(list, d);
        continue;
      }
      if (used == blocks_.size()) blocks_.emplace_back();  // a deque: earlier blocks never move
      MaterialPropertyBlock& block = blocks_[used++];
      block.Clear();
      block.SetColor(colorId(), d.color);
      list.Add(d.mesh, material(d.color.a < 1.0f), d.localToWorld, &block);
    }
    Gizmos::Clear();
  }

 private:
  static void AddEdges(DrawList& list, const Gizmos::MeshDraw& d) {
    const auto& v = d.mesh->vertices;
    const auto& t = d.mesh->triangles;
    const bool lines = d.mesh->topology == MeshTopology::Lines;
    const size_t stride = lines ? 2 : 3;
    for (size_t i = 0; i + stride <= t.size(); i += stride)
      for (size_t k = 0; k < (lines ? 1u : 3u); ++k) {
        Vector3 a = d.localToWorld.MultiplyPoint3x4(v[t[i + k]]);
        Vector3 b = d.localToWorld.MultiplyPoint3x4(v[t[i + (k + 1) % stride]]);
        list.AddLine(a, b, d.color);
      }
  }
  static int colorId() {
    static const int id = Shader::PropertyToID("_BaseColor");
    return id;
  }
  Material* material(bool transparent) {
    auto& slot = transparent ? transparent_ : opaque_;
    if (!slot) {
      slot = std::make_unique<Material>(Shader::Find(transparent ? "Unlit/Transparent" : "Unlit/Color"));
      slot->name = transparent ? "Gizmos (Transparent)" : "Gizmos";
    }
    return slot.get();
  }

  std::deque<MaterialPropertyBlock> blocks_;
  std::unique_ptr<Material> opaque_, transparent_;
};

// The engine's gizmos: what has been drawn this frame, the drawers, the current colour, whether
// they are shown, and the source that hands them to the renderer (with its materials).
struct GizmoState {
  std::vector<Gizmos::Line> lines;
  std::vector<Gizmos::MeshDraw> meshes;
  std::vector<GizmoDrawer*> drawers;
  Color color = Color::white();
  bool enabled = false;
  bool forced = false;
  std::unique_ptr<GizmoSource> source;
};

GizmoState& State() { return EngineContext::Current().Get<GizmoState>(); }

}  // namespace

// ---- settings ----

bool& GizmoSettings::enabled() { return State().enabled; }
bool& GizmoSettings::forced() { return State().forced; }
bool GizmoSettings::visible() {
  const GizmoState& s = State();
  return s.enabled || s.forced;
}
void GizmoSettings::Toggle() { enabled() = !enabled(); }

// ---- drawers ----

GizmoDrawer::~GizmoDrawer() {
  // A drawer that outlives its engine's gizmos (its engine went first) has nothing to leave.
  EngineContext* context = EngineContext::TryCurrent();
  if (GizmoState* s = context ? context->Find<GizmoState>() : nullptr)
    s->drawers.erase(std::remove(s->drawers.begin(), s->drawers.end(), this), s->drawers.end());
}

void GizmoDrawer::Register(GizmoDrawer* drawer) {
  auto& d = State().drawers;
  if (std::find(d.begin(), d.end(), drawer) == d.end()) d.push_back(drawer);
}

void GizmoDrawer::Unregister(GizmoDrawer* drawer) {
  auto& d = State().drawers;
  d.erase(std::remove(d.begin(), d.end(), drawer), d.end());
}

// ---- drawing ----

// While gizmos are hidden nothing is kept, so calls made every frame cannot pile up in runs that
// never render.
void Gizmos::DrawLine(Vector3 from, Vector3 to) {
  if (GizmoSettings::visible()) State().lines.push_back({from, to, color()});
}

void Gizmos::DrawRay(Vector3 from, Vector3 direction) { DrawLine(from, from + direction); }

void Gizmos::DrawWireSphere(Vector3 center, float radius) {
  Circle(center, Vector3::right(), Vector3::up(), radius);
  Circle(center, Vector3::up(), Vector3::forward(), radius);
  Circle(center, Vector3::forward(), Vector3::right(), radius);
}

void Gizmos::DrawSphere(Vector3 center, float radius) {
  // The shared sphere has radius 0.5: scale it to the diameter.
  DrawMesh(Mesh::Sphere(0.5f), center, Quaternion::identity(), Vector3::one() * (2.0f * radius));
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size) {
  Vector3 h = size * 0.5f;
  auto corner = [&](int i) {
    return center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  };
  // The twelve edges join corners that differ in one bit.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) DrawLine(corner(i), corner(i | bit));
}

void Gizmos::DrawMesh(const Mesh* mesh, Vector3 position, Quaternion rotation, Vector3 scale) {
  if (!mesh || !GizmoSettings::visible()) return;
  State().meshes.push_back({mesh, Matrix4x4::TRS(position, rotation, scale), color(), false});
}

void Gizmos::DrawWireMesh(const Mesh* mesh, Vector3 position, Quaternion rotation, Vector3 scale) {
  if (!mesh || !GizmoSettings::visible()) return;
  State().meshes.push_back({mesh, Matrix4x4::TRS(position, rotation, scale), color(), true});
}

const std::vector<Gizmos::Line>& Gizmos::lines() { return State().lines; }
const std::vector<Gizmos::MeshDraw>& Gizmos::meshes() { return State().meshes; }

void Gizmos::Clear() {
  State().lines.clear();
  State().meshes.clear();
}

Color& Gizmos::color() { return State().color; }

void Gizmos::CollectFromDrawers() {
  GizmoState& s = State();
  const Color saved = s.color;
  // By index: a drawer may register or unregister others while drawing.
  for (size_t i = 0; i < s.drawers.size(); ++i) {
    s.color = Color::white();
    s.drawers[i]->OnDrawGizmos();
  }
  s.color = saved;
}

void Gizmos::Install() {
  GizmoState& s = State();
  if (s.source) return;
  // Its materials go with the engine's gizmo state, before the engine's object table.
  s.source = std::make_unique<GizmoSource>();
  DrawSource::Add(s.source.get());
}

}  // namespace engine
