/*
 * Outlines the colliders of a scene by kind and marks the stage's warnings on top of them. One
 * pass over the active objects picks a colour for each enabled collider and hands it to
 * DrawCollider, which chooses the outline by the collider's type. Shapes come before warnings, so
 * the marks are drawn last. Draw looks for warnings on each call, while OnDrawGizmos keeps the
 * last list found before the stroke was finished. Colour is shared state here: it is set just
 * before the helpers run, and they draw in whatever is current.
 */
#include "game/devtools/PhysicsOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/camera/StageView.h"
#include "game/devtools/KavriGizmos.h"
#include "game/drawing/DrawMeshController.h"
#include "game/flow/FinishLineController.h"

namespace game {
namespace {

using engine::Gizmos;
using engine::Vector3;

// One gizmo line is a pixel wide, lost on a phone's screen: each is drawn five times, a little
// apart in the track plane, which makes it about three pixels wide at the stage's own zoom.
constexpr float kLineSpread = 0.012f;

void Line(Vector3 a, Vector3 b) {
  Gizmos::DrawLine(a, b);
  for (const Vector3 d : {Vector3(kLineSpread, 0, 0), Vector3(-kLineSpread, 0, 0), Vector3(0, kLineSpread, 0),
                          Vector3(0, -kLineSpread, 0)})
    Gizmos::DrawLine(a + d, b + d);
}

// A box from its eight corners, bit 0 of the index along x, bit 1 along y, bit 2 along z.
void DrawCorners(const Vector3 (&c)[8]) {
  // An edge joins two corners whose indices differ in one bit. Starting only from the corner where
  // that bit is clear draws each of the twelve edges once: corner 0 goes to 1, 2 and 4, corner 7
  // starts none.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) Line(c[i], c[i | bit]);
}

void DrawAxisBox(Vector3 centre, Vector3 size) {
  const Vector3 h = size * 0.5f;
  Vector3 c[8];
  for (int i = 0; i < 8; ++i) c[i] = centre + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
  DrawCorners(c);
}

// `centre` and `half` are in the object's local space. Each corner goes through the transform by
// itself, so the outline follows the object's rotation and scale.
void DrawOrientedBox(const engine::Transform& t, Vector3 centre, Vector3 half) {
  Vector3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = t.TransformPoint(centre +
                            Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) Line(c[i], c[i | bit]);
}

// Absolute values, because a mirrored object has a negative scale and a radius must not.
float MaxScale(const engine::Transform& t) {
  const Vector3 s = t.lossyScale();
  return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

// A circle of `radius` about `centre` in the plane of the unit vectors `u` and `v`.
void DrawCircle(Vector3 centre, Vector3 u, Vector3 v, float radius) {
  constexpr int kSegments = 24;
  Vector3 last = centre + u * radius;
  for (int i = 1; i <= kSegments; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kSegments;
    const Vector3 p = centre + (u * std::cos(a) + v * std::sin(a)) * radius;
    Line(last, p);
    last = p;
  }
}

// Height follows the scale along the capsule's axis, radius the larger scale of the other two.
// With radius 0.5, height 2, direction 1 and scale (1, 2, 1), the radius stays 0.5 and the cap
// centres lie 2 * 0.5 * 2 - 0.5 = 1.5 from the middle. A capsule shorter than its two caps has
// `half` 0 and becomes a sphere.
void DrawCapsule(const engine::CapsuleCollider& capsule, float grow) {
  const engine::Transform& t = *capsule.gameObject()->transform();
  const int dir = std::clamp(capsule.direction(), 0, 2);
  Vector3 axisLocal;
  axisLocal[dir] = 1;
  const Vector3 s = t.lossyScale();
  const float along = std::fabs(s[dir]);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != dir) across = std::max(across, std::fabs(s[i]));
  // `grow` goes into the radius alone: with the cap centres left in place, the sides and the
  // rounded ends both move out by that much.
  const float r = capsule.radius() * across + grow;
  const float half = std::max(0.0f, capsule.height() * 0.5f * along - capsule.radius() * across);
  const Vector3 centre = t.TransformPoint(capsule.center());
  const Vector3 axis = t.TransformDirection(axisLocal).normalized();
  // Two directions square to the axis, one of them in the track plane where it can be.
  Vector3 u = Vector3::Cross(axis, Vector3::forward());
  // An axis along z gives a cross product near zero, which has no direction to normalize, so up
  // takes the place of forward.
  if (u.magnitude() < 1e-3f) u = Vector3::Cross(axis, Vector3::up());
  u = u.normalized();
  const Vector3 v = Vector3::Cross(axis, u).normalized();
  const Vector3 a = centre + axis * half, b = centre - axis * half;
  for (const Vector3& side : {u, -u, v, -v}) Line(a + side * r, b + side * r);
  // Each end gets a ring around the axis and two full circles through it; the outer half of those
  // two is the cap's outline, the inner half runs inside the body.
  for (const Vector3& end : {a, b}) {
    DrawCircle(end, u, v, r);
    DrawCircle(end, u, axis, r);
    DrawCircle(end, v, axis, r);
  }
}

void DrawFrame(engine::Vector2 lo, engine::Vector2 hi, float z) {
  const Vector3 a(lo.x, lo.y, z), b(hi.x, lo.y, z), c(hi.x, hi.y, z), d(lo.x, hi.y, z);
  Line(a, b);
  Line(b, c);
  Line(c, d);
  Line(d, a);
}

}  // namespace

// The shapes take `grow` in different units. A box is grown in local space, so the amount is
// divided by the scale: 0.04 on an axis of scale 2 becomes 0.02, which the transform doubles
// again. An axis with almost no scale gets no growth, as the division would blow up. Spheres and
// capsules add it to a radius already in world units.
void PhysicsOverlay::DrawCollider(const engine::Collider& collider, float grow) {
  const engine::Transform& t = *collider.gameObject()->transform();
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
    const Vector3 s = t.lossyScale();
    Vector3 half = box->size() * 0.5f;
    // Grown in world units whatever the object's scale.
    for (int i = 0; i < 3; ++i) half[i] += std::fabs(s[i]) > 1e-6f ? grow / std::fabs(s[i]) : 0.0f;
    DrawOrientedBox(t, box->center(), half);
  } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
    const Vector3 c = t.TransformPoint(sphere->center());
    // A sphere stays round under uneven scale, so the largest axis decides its radius.
    const float r = sphere->radius() * MaxScale(t) + grow;
    DrawCircle(c, Vector3::right(), Vector3::up(), r);
    DrawCircle(c, Vector3::right(), Vector3::forward(), r);
    DrawCircle(c, Vector3::up(), Vector3::forward(), r);
  } else if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&collider)) {
    DrawCapsule(*capsule, grow);
  } else {
    // A mesh (a cylinder's hull, say) by its bounds.
    const engine::Bounds b = ColliderBounds(collider);
    // The size spans both sides, so it takes the growth twice.
    DrawAxisBox(b.center, b.size() + Vector3::one() * (2.0f * grow));
  }
}

void PhysicsOverlay::DrawWarning(const StageWarning& warning) {
  Gizmos::color() = WarningColor();
  const engine::Bounds& b = warning.where;
  // Adds 0.1 on each side, which also gives a visible box to a warning whose bounds are a mere
  // point.
  const Vector3 size = b.size() + Vector3(0.2f, 0.2f, 0.2f);
  // Three boxes, each slightly larger in x and y, read as one thick outline.
  for (float grow : {0.0f, 0.025f, 0.05f}) DrawAxisBox(b.center, size + Vector3(grow, grow, 0.0f));
  const Vector3 lo = b.center - size * 0.5f, hi = b.center + size * 0.5f;
  const float z = lo.z;  // on the face towards the camera
  Line({lo.x, lo.y, z}, {hi.x, hi.y, z});
  Line({lo.x, hi.y, z}, {hi.x, lo.y, z});
  // An exclamation mark standing on the box, so that a small piece's warning is seen too.
  Gizmos::DrawMesh(KavriGizmos::GetGizmoMesh(GizmoMesh::Exclamation), {b.center.x, hi.y + 0.05f, z},
                   engine::Quaternion::identity(), Vector3(0.8f, 0.8f, 0.8f));
}

void PhysicsOverlay::DrawShapes(const engine::Scene& scene) {
  const engine::GameObject* finish = nullptr;
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    // Looked up before this object's colliders are visited, so that the finish is already known
    // when they are coloured. The first active one in the scene's order is taken and later ones
    // are ignored.
    if (!finish && o->GetComponent<FinishLineController>()) finish = o.get();
    if (const DrawingView* view = o->GetComponent<DrawingView>()) {
      Gizmos::color() = RegionColor();
      DrawFrame(view->regionMin, view->regionMax, 0.0f);
      // A second frame 0.04 further out makes the border stand out.
      DrawFrame(view->regionMin - engine::Vector2(0.04f, 0.04f), view->regionMax + engine::Vector2(0.04f, 0.04f), 0.0f);
    }
    for (const auto& c : o->components()) {
      const auto* collider = dynamic_cast<const engine::Collider*>(c.get());
      if (!collider || !collider->enabled()) continue;
      const bool inFinish = finish && o->transform()->IsChildOf(finish->transform());
      if (inFinish) {
        Gizmos::color() = FinishColor();
        DrawCollider(*collider, 0.0f);
        DrawCollider(*collider, 0.04f);
        continue;
      }
      // The order of the tests matters: a trigger on a moving body is shown as a trigger. The body
      // is looked for up the parents, so a child's collider takes the colour of the body it
      // belongs to.
      Gizmos::color() = collider->isTrigger()                              ? TriggerColor()
                        : o->GetComponentInParent<engine::Rigidbody>(true) ? BodyColor()
                                                                           : SolidColor();
      DrawCollider(*collider);
    }
  }
}

void PhysicsOverlay::Draw(const engine::Scene& scene, const engine::Camera* camera) {
  DrawShapes(scene);
  for (const StageWarning& w : FindStageWarnings(scene, camera)) DrawWarning(w);
}

void PhysicsOverlay::OnDrawGizmos() {
  const engine::Scene& scene = engine::Engine::Get().sceneManager().GetActiveScene();
  DrawShapes(scene);
  const DrawMeshController* drawing = DrawMeshController::instance().Get();
  // Without a drawing controller there is no finished stroke to wait for, so the search runs on
  // each call. Once the stroke is finished the list is left alone, and the boxes stay where the
  // last search put them.
  if (!drawing || !drawing->isDrawFinished) whileDrawing_ = FindStageWarnings(scene, engine::Camera::main());
  for (const StageWarning& w : whileDrawing_) DrawWarning(w);
}

}  // namespace game
