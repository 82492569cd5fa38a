#include "game/editor/StageOverlay.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/camera/StageView.h"
#include "game/editor/PiecePalette.h"

namespace game {
namespace {

constexpr int kBreakingLayer = 17;

struct GizmoSink final : engine::PhysicsDebugDraw {
  void DrawLine(engine::Vector3 from, engine::Vector3 to, engine::Color color) override {
    engine::Gizmos::color() = color;
    engine::Gizmos::DrawLine(from, to);
  }
};

// A box collider's twelve edges in world space, a little larger so that they show over the
// physics' own outline.
void DrawBox(const engine::Transform& t, engine::Vector3 centre, engine::Vector3 size, engine::Color colour) {
  engine::Gizmos::color() = colour;
  const engine::Vector3 h = size * 0.51f;
  engine::Vector3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = t.TransformPoint(centre + engine::Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) engine::Gizmos::DrawLine(c[i], c[i | bit]);
}

void DrawFrame(engine::Vector2 lo, engine::Vector2 hi, engine::Color colour) {
  engine::Gizmos::color() = colour;
  const engine::Vector3 a(lo.x, lo.y, 0), b(hi.x, lo.y, 0), c(hi.x, hi.y, 0), d(lo.x, hi.y, 0);
  engine::Gizmos::DrawLine(a, b);
  engine::Gizmos::DrawLine(b, c);
  engine::Gizmos::DrawLine(c, d);
  engine::Gizmos::DrawLine(d, a);
}

void Visit(engine::GameObject* go) {
  if (!go || !go->activeInHierarchy()) return;
  if (auto* box = go->GetComponent<engine::BoxCollider>()) {
    if (go->GetComponentByTypeName("FinishLineController"))
      DrawBox(*go->transform(), box->center(), box->size(), engine::Color(1, 0, 1, 1));
    else if (go->layer == kBreakingLayer)
      DrawBox(*go->transform(), box->center(), box->size(), engine::Color(1, 0.1f, 0.1f, 1));
  }
  if (auto* view = go->GetComponent<DrawingView>())
    DrawFrame(view->regionMin, view->regionMax, engine::Color(0, 1, 1, 1));
  for (engine::Transform* child : go->transform()->children()) Visit(child->gameObject());
}

bool KindIn(const nlohmann::ordered_json& o, std::initializer_list<const char*> names) {
  const PieceKind* k = PiecePalette::KindOf(o);
  if (!k) return false;
  for (const char* n : names)
    if (k->name == n) return true;
  return false;
}

// What comes at the rider: a player must see it coming, so it may not hide under any of the HUD.
bool IsMovingHazard(const nlohmann::ordered_json& o) { return KindIn(o, {"Saw", "Rock", "Cutter", "Laser", "TNT"}); }
// What lies in wait (a pit's floor of spikes, lava, water) may lie behind the Start and Jump
// buttons, which come up only once the stroke is drawn, but not under the ink bar.
bool IsHazard(const nlohmann::ordered_json& o) {
  return IsMovingHazard(o) || KindIn(o, {"Spikes", "Lava", "Water"}) || o.value("layer", 0) == kBreakingLayer;
}
// What the start platform must not overlap: solid pieces (a boost pad or a finish on it is meant).
bool IsSolid(const nlohmann::ordered_json& o) {
  return KindIn(o, {"Platform", "Block", "Ramp", "Spikes", "Lava", "Water", "Saw", "Rock", "Cutter", "TNT"});
}

}  // namespace

void StageOverlay::OnDrawGizmos() {
  if (engine::PhysicsSystem* physics = engine::PhysicsSystem::current()) {
    GizmoSink sink;
    physics->DrawDebug(sink, engine::PhysicsDebugDraw::Colliders);
  }
  std::vector<engine::GameObject*> roots;
  engine::Engine::Get().sceneManager().GetActiveScene().GetRootGameObjects(roots);
  for (engine::GameObject* go : roots) Visit(go);
}

std::vector<DocumentWarning> DocumentWarnings(const StageDocument& doc) {
  std::vector<DocumentWarning> out;
  const PlaneBox region = doc.drawingRegion();
  // The HUD's bands: the share of the drawing view the ink bar (top) and the buttons (bottom)
  // take on the reference portrait screen (DrawingView's bands over 1920 pixels).
  const float h = region.max.y - region.min.y;
  const PlaneBox top{{region.min.x, region.max.y - h * (340.0f / 1920.0f)}, region.max};
  const PlaneBox bottom{region.min, {region.max.x, region.min.y + h * (260.0f / 1920.0f)}};
  const int start = doc.Find("StartPlatform");
  const PlaneBox startBox = start >= 0 ? StageDocument::FootprintOf(doc.objects()[start]) : PlaneBox{};
  for (int i = 0; i < doc.objectCount(); ++i) {
    if (i == doc.setupIndex()) continue;
    const nlohmann::ordered_json& o = doc.objects()[i];
    const PlaneBox b = StageDocument::FootprintOf(o);
    const std::string name = o.value("name", std::string("GameObject"));
    const PieceKind* kind = PiecePalette::KindOf(o);
    const bool scenery = (kind && kind->name == "Scenery") || name == "Scenery";
    // The finish's line (where it stands) must be in the drawing region, and its volume seen.
    const engine::Vector3 at = StageDocument::PositionOf(o);
    if (kind && kind->name == "FinishLine" &&
        (at.x < region.min.x || at.x > region.max.x || at.y < region.min.y || at.y > region.max.y ||
         !b.Overlaps(region)))
      out.push_back({i, name + ": the finish is off the screen while drawing", b});
    if (start >= 0 && i != start && IsSolid(o) && name != "StartPlatformShelf" && b.Overlaps(startBox, 0.05f))
      out.push_back({i, name + " overlaps the start platform", b});
    if ((IsHazard(o) && b.Overlaps(top)) || (IsMovingHazard(o) && b.Overlaps(bottom)))
      out.push_back({i, name + ": a hazard under the HUD, where the player cannot see it", b});
    if (!scenery &&
        (b.min.x < -kWorldHalfWidth || b.max.x > kWorldHalfWidth || b.min.y < kWorldBottom || b.max.y > kWorldTop))
      out.push_back({i, name + " is outside the world's bounds", b});
  }
  return out;
}

}  // namespace game
