/*
 * Searches a stage for layout mistakes that would spoil play and measures colliders, meshes and
 * interface rectangles to do so. FindStageWarnings first picks out the drawing view, the finish
 * and the start platform in one pass, then runs its checks one after another; a check whose object
 * or camera is absent is skipped. Positions under the interface are compared on the screen, the
 * other overlaps in world units. Nothing is kept between calls, so the answer describes the scene
 * as it stands.
 */
#include "game/devtools/StageWarnings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/StageView.h"
#include "game/flow/FinishLineController.h"
#include "game/obstacles/LaserController.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/Rotater.h"
#include "game/obstacles/SawController.h"
#include "game/obstacles/TNTController.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/VehicleController.h"

namespace game {
namespace {

using engine::Bounds;
using engine::Vector3;

// `any` tells whether `b` holds a real box yet. The first one replaces it, since merging into an
// unset box would pull in a place where nothing lies.
void Grow(Bounds& b, bool& any, const Bounds& more) {
  if (any) {
    b.Encapsulate(more);
  } else {
    b = more;
    any = true;
  }
}

// The vehicle and its rider wait on the start platform by design.
bool IsRiding(const engine::GameObject& go) {
  // The parents are searched as well, so a wheel or a limb counts as part of the vehicle or rider.
  return go.GetComponentInParent<VehicleController>(true) || go.GetComponentInParent<Ragdoller>(true);
}

// A footprint in the track plane: a box's four corners seen from the front (its x and y edges as
// the axes to separate along), else an axis-aligned rectangle.
struct Footprint {
  engine::Vector2 corner[4];
  engine::Vector2 axis[2];
};

// Depth is dropped: two pieces at the same x and y count as overlapping even when they are apart
// in z. The box path keeps the slant of a ramp turned about z, where upright bounds would claim
// the empty corners beside it.
Footprint FootprintOf(const engine::Collider& c) {
  Footprint f;
  const auto* box = dynamic_cast<const engine::BoxCollider*>(&c);
  if (box) {
    const engine::Transform& t = *c.gameObject()->transform();
    const Vector3 h = box->size() * 0.5f;
    const Vector3 at[4] = {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
    for (int i = 0; i < 4; ++i) {
      const Vector3 w = t.TransformPoint(box->center() + at[i]);
      f.corner[i] = {w.x, w.y};
    }
    // An axis with a z part shows that the box is turned out of the track plane. Its corners were
    // taken at the middle depth and would miss part of the outline, so the code below writes the
    // bounds over them.
    const Vector3 ax = t.TransformDirection(Vector3::right()), ay = t.TransformDirection(Vector3::up());
    f.axis[0] = {ax.x, ax.y};
    f.axis[1] = {ay.x, ay.y};
    // A box turned about x or y shows a sheared outline: its bounds stand in for it.
    if (std::fabs(ax.z) < 1e-3f && std::fabs(ay.z) < 1e-3f) return f;
  }
  const Bounds b = ColliderBounds(c);
  f.corner[0] = {b.min().x, b.min().y};
  f.corner[1] = {b.max().x, b.min().y};
  f.corner[2] = {b.max().x, b.max().y};
  f.corner[3] = {b.min().x, b.max().y};
  f.axis[0] = {1, 0};
  f.axis[1] = {0, 1};
  return f;
}

// Whether the footprints overlap by more than `touch` along every separating axis.
bool Overlap(const Footprint& a, const Footprint& b, float touch) {
  // A separating axis test: both shapes are projected on the edge directions of each, and one axis
  // with a small enough overlap proves them apart. Spans 0 to 2 and 1.9 to 4 share 0.1, so a
  // `touch` of 0.2 lets them pass as merely resting against each other.
  for (const Footprint* f : {&a, &b})
    for (const engine::Vector2& axis : f->axis) {
      const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y);
      // An axis that vanishes when seen from the front has no direction to project on.
      if (len < 1e-6f) continue;
      float a0 = 1e30f, a1 = -1e30f, b0 = 1e30f, b1 = -1e30f;
      for (int i = 0; i < 4; ++i) {
        // Dividing by the length keeps the spans in world units, which `touch` is measured in.
        const float pa = (a.corner[i].x * axis.x + a.corner[i].y * axis.y) / len;
        const float pb = (b.corner[i].x * axis.x + b.corner[i].y * axis.y) / len;
        a0 = std::min(a0, pa), a1 = std::max(a1, pa), b0 = std::min(b0, pb), b1 = std::max(b1, pb);
      }
      if (std::min(a1, b1) - std::max(a0, b0) <= touch) return false;
    }
  return true;
}

Bounds MeshBounds(const engine::GameObject& go, bool& any) {
  Bounds b;
  any = false;
  std::vector<engine::MeshRenderer*> renderers;
  go.GetComponentsInChildren(renderers);
  for (const engine::MeshRenderer* r : renderers) Grow(b, any, r->bounds());
  return b;
}

// Falls back from colliders to meshes to a box of no size at the object's position, so a warning
// has a place to be drawn in each case.
Bounds WhereOf(const engine::GameObject& go) {
  Bounds b;
  if (CollidersBounds(go, b)) return b;
  bool any = false;
  b = MeshBounds(go, any);
  return any ? b : Bounds(go.transform()->position(), Vector3::zero());
}

void Add(std::vector<StageWarning>& out, StageWarningKind kind, const engine::GameObject& go, std::string message) {
  out.push_back({kind, go.name, std::move(message), WhereOf(go)});
}

}  // namespace

const char* StageWarningKindName(StageWarningKind kind) {
  switch (kind) {
    case StageWarningKind::FinishOffScreen:
      return "finish-off-screen";
    case StageWarningKind::StartOverlap:
      return "start-overlap";
    case StageWarningKind::HazardUnderHud:
      return "hazard-under-hud";
    case StageWarningKind::OutsideWorld:
      return "outside-world";
  }
  return "";
}

bool IsHazard(const engine::GameObject& go) {
  return go.GetComponent<ObstacleController>() || go.GetComponent<SawController>() || go.GetComponent<Rotater>() ||
         go.GetComponent<LaserController>() || go.GetComponent<TNTController>();
}

// Keeps a hazard built from nested hazard objects from being reported once for each part. Only the
// direct parent is looked at.
bool IsHazardRoot(const engine::GameObject& go) {
  if (!IsHazard(go)) return false;
  const engine::Transform* parent = go.transform()->parent();
  return !parent || !IsHazard(*parent->gameObject());
}

namespace {

// The world box of what `go` draws as meshes, in the track plane.
ScreenBox MeshWorldBox(const engine::GameObject& go) {
  ScreenBox b;
  std::vector<engine::MeshRenderer*> renderers;
  go.GetComponentsInChildren(renderers);
  for (const engine::MeshRenderer* r : renderers) {
    const Bounds w = r->bounds();
    b.x0 = std::min(b.x0, w.center.x - w.extents.x), b.x1 = std::max(b.x1, w.center.x + w.extents.x);
    b.y0 = std::min(b.y0, w.center.y - w.extents.y), b.y1 = std::max(b.y1, w.center.y + w.extents.y);
  }
  return b;
}

// A holder is a solid, visible piece with no rigid body that is not a hazard itself; those
// components are looked for on the piece alone, not on its children. For a hazard whose top is at
// y = 3, the piece's underside must lie from 2.4 to 3.5, and their x spans must overlap by more
// than a shared edge.
bool HoldsUp(const engine::GameObject& piece, const ScreenBox& hazard) {
  const engine::Collider* c = piece.GetComponent<engine::Collider>();
  if (!c || c->isTrigger() || piece.GetComponent<engine::Rigidbody>() || IsHazard(piece)) return false;
  if (!piece.GetComponent<engine::MeshRenderer>()) return false;
  const ScreenBox b = MeshWorldBox(piece);
  // Its underside within half a unit of the hazard's top, and across it.
  return b.x0 < hazard.x1 && hazard.x0 < b.x1 && b.y0 >= hazard.y1 - 0.6f && b.y0 <= hazard.y1 + 0.5f;
}

}  // namespace

bool HoldsHazardUp(const engine::GameObject& go, const engine::GameObject& hazard) {
  return HoldsUp(go, MeshWorldBox(hazard));
}

// Each root hazard is followed by the pieces that hold it up, because a holder hidden from the
// player hides where the hazard hangs. A beam that carries two hazards is found twice, and the
// search through the list keeps it to one entry.
std::vector<const engine::GameObject*> HazardPieces(const engine::Scene& scene) {
  std::vector<const engine::GameObject*> pieces;
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy() || !IsHazardRoot(*o)) continue;
    pieces.push_back(o.get());
    const ScreenBox world = MeshWorldBox(*o);
    for (const auto& piece : scene.objects())
      if (piece->activeInHierarchy() && HoldsUp(*piece, world) &&
          std::find(pieces.begin(), pieces.end(), piece.get()) == pieces.end())
        pieces.push_back(piece.get());
  }
  return pieces;
}

// Projects all eight corners of each renderer's bounds, since under perspective any of them may be
// the outermost. The result encloses the bounds and not the mesh itself, so it can be somewhat
// larger than what is seen.
ScreenBox MeshScreenBox(const engine::GameObject& go, const engine::Camera& camera) {
  ScreenBox b;
  std::vector<engine::MeshRenderer*> renderers;
  go.GetComponentsInChildren(renderers);
  for (const engine::MeshRenderer* r : renderers) {
    const Bounds w = r->bounds();
    for (int k = 0; k < 8; ++k) {
      const Vector3 c = w.center + Vector3((k & 1) ? w.extents.x : -w.extents.x, (k & 2) ? w.extents.y : -w.extents.y,
                                           (k & 4) ? w.extents.z : -w.extents.z);
      const Vector3 s = camera.WorldToScreenPoint(c);
      b.x0 = std::min(b.x0, s.x), b.x1 = std::max(b.x1, s.x);
      b.y0 = std::min(b.y0, s.y), b.y1 = std::max(b.y1, s.y);
    }
  }
  return b;
}

std::vector<std::pair<std::string, ScreenBox>> HudRects(const engine::Scene& scene) {
  std::vector<std::pair<std::string, ScreenBox>> hud;
  for (const auto& o : scene.objects()) {
    // The interface parts are recognised by object name, so renaming one in a scene takes it out
    // of the check.
    if (o->name != "LevelBadge" && o->name != "InkBarBack" && o->name != "TopRetryButton") continue;
    if (!o->activeInHierarchy()) continue;
    const engine::RectTransform* rt = o->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    const engine::UiRect r = rt->GetScreenRect();
    hud.push_back({o->name, {r.xMin, r.yMin, r.xMax, r.yMax}});
  }
  return hud;
}

// The shape is boxed in local space first and the object's matrix is applied last, so position,
// rotation and scale are handled in one place. A mesh without vertices, or a collider of another
// type, keeps the box of no size at its centre.
Bounds ColliderBounds(const engine::Collider& collider) {
  Bounds local(collider.center(), Vector3::zero());
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
    local = Bounds(box->center(), box->size());
  } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
    local = Bounds(sphere->center(), Vector3::one() * (2.0f * sphere->radius()));
  } else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&collider)) {
    Vector3 size = Vector3::one() * (2.0f * capsule->radius());
    const int axis = std::clamp(capsule->direction(), 0, 2);
    // The height includes both caps: radius 0.5, height 2 and direction 1 give a size of (1, 2,
    // 1). A height below the diameter leaves the diameter.
    size[axis] = std::max(size[axis], capsule->height());
    local = Bounds(capsule->center(), size);
  } else if (const auto* mesh = dynamic_cast<const engine::MeshCollider*>(&collider)) {
    if (!mesh->vertices().empty()) {
      // Starts on a vertex and not on the collider's centre, which need not lie within the mesh.
      local = Bounds(mesh->vertices().front(), Vector3::zero());
      for (const Vector3& v : mesh->vertices()) local.Encapsulate(v);
    }
  }
  return local.Transformed(collider.gameObject()->transform()->localToWorldMatrix());
}

// Triggers count too. When there is no collider the result is false and `out` is left untouched,
// so callers must supply their own fallback.
bool CollidersBounds(const engine::GameObject& go, Bounds& out) {
  std::vector<engine::Collider*> colliders;
  go.GetComponentsInChildren(colliders);
  bool any = false;
  for (const engine::Collider* c : colliders) Grow(out, any, ColliderBounds(*c));
  return any;
}

std::vector<StageWarning> FindStageWarnings(const engine::Scene& scene, const engine::Camera* camera) {
  std::vector<StageWarning> out;
  std::vector<engine::GameObject*> roots;
  scene.GetRootGameObjects(roots);
  const DrawingView* view = nullptr;
  const engine::GameObject* start = nullptr;
  const FinishLineController* finish = nullptr;
  // The first active match in the scene's order is used for each of the three.
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    if (!view) view = o->GetComponent<DrawingView>();
    if (!finish) finish = o->GetComponent<FinishLineController>();
    if (!start && o->name == "StartPlatform") start = o.get();
  }

  // The finish: where a limb must go has to be seen while the stroke is planned.
  if (finish && camera) {
    Bounds volume;
    if (!CollidersBounds(*finish->gameObject(), volume))
      volume = Bounds(finish->transform()->position(), Vector3::zero());
    const Vector3 s = camera->WorldToScreenPoint(volume.center);
    const float w = static_cast<float>(camera->pixelWidth()), h = static_cast<float>(camera->pixelHeight());
    // Only the centre of the finish is tested, so one cut by the screen's edge passes while its
    // middle is visible. Depth comes first because a point behind the camera can still project to
    // coordinates within the screen.
    if (s.z <= 0 || s.x < 0 || s.x > w || s.y < 0 || s.y > h)
      Add(out, StageWarningKind::FinishOffScreen, *finish->gameObject(), "the finish is off the screen while drawing");
  }

  // The start platform: a solid piece inside it pushes the waiting vehicle off or traps it.
  if (start) {
    std::vector<engine::Collider*> own, others;
    start->GetComponentsInChildren(own);
    std::vector<Footprint> platform;
    // The platform is measured once, before the loop over the other pieces. Its triggers are left
    // out, as they block nothing.
    for (const engine::Collider* c : own)
      if (!c->isTrigger()) platform.push_back(FootprintOf(*c));
    for (engine::GameObject* root : roots) {
      if (root == start || !root->activeInHierarchy()) continue;
      others.clear();
      root->GetComponentsInChildren(others);
      bool hit = false;
      for (const engine::Collider* c : others) {
        // The last test matters when the platform sits under a larger root: its own colliders then
        // turn up among that root's and would overlap themselves.
        if (c->isTrigger() || IsRiding(*c->gameObject()) || c->gameObject()->transform()->IsChildOf(start->transform()))
          continue;
        const Footprint f = FootprintOf(*c);
        for (const Footprint& p : platform) hit = hit || Overlap(f, p, kStartTouch);
        if (hit) {
          // Said of the piece as placed, whichever of its parts reaches in.
          Add(out, StageWarningKind::StartOverlap, *root, "overlaps the start platform");
          // One warning for each root is enough, however many of its colliders reach in.
          break;
        }
      }
    }
  }

  // The interface: a hazard drawn under it is one the player cannot see coming.
  if (camera) {
    const auto hud = HudRects(scene);
    if (!hud.empty())
      for (const engine::GameObject* o : HazardPieces(scene)) {
        const ScreenBox b = MeshScreenBox(*o, *camera);
        // A hazard that draws no mesh has no area on the screen to compare.
        if (b.empty()) continue;
        for (const auto& [name, rect] : hud)
          if (b.Overlaps(rect)) {
            Add(out, StageWarningKind::HazardUnderHud, *o,
                (IsHazardRoot(*o) ? "a hazard under " : "what holds a hazard up is under ") + name + " while drawing");
            // A piece under two interface parts is reported for the first one only.
            break;
          }
      }
  }

  // The world: a piece beyond the drawing region and the margin is never met.
  if (view) {
    const float x0 = view->regionMin.x - kWorldMargin, x1 = view->regionMax.x + kWorldMargin;
    const float y0 = view->regionMin.y - kWorldMargin, y1 = view->regionMax.y + kWorldMargin;
    for (engine::GameObject* root : roots) {
      if (!root->activeInHierarchy() || IsRiding(*root)) continue;
      Bounds b;
      // A root without colliders, such as a light or a canvas, is no piece of the track and has no
      // bounds to test.
      if (!CollidersBounds(*root, b)) continue;
      // Reported only when the whole box lies beyond one side. With x0 at -10, a piece from -12 to
      // -10.5 is outside, while one from -12 to -9.5 still reaches in.
      if (b.max().x < x0 || b.min().x > x1 || b.max().y < y0 || b.min().y > y1)
        Add(out, StageWarningKind::OutsideWorld, *root, "lies outside the world's bounds");
    }
  }
  return out;
}

}  // namespace game
