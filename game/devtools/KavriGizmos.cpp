/*
 * Builds debug shapes out of the engine's gizmo lines, rays, spheres and a few small meshes. The
 * mesh calls all end in one place that fetches the mesh from a cache kept in the engine's context,
 * so each type is loaded once per engine. The overloads that take a transform check it for null,
 * then pass its world pose on to the plain versions.
 */
#include "game/devtools/KavriGizmos.h"

#include <string>

#include "engine/core/EngineContext.h"
#include "engine/render/BuiltinResources.h"
#include "engine/render/Gizmos.h"
#include "game/toolkit/KavriUtilities.h"

namespace game {

using engine::Color;
using engine::Gizmos;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

const char* GizmoMeshName(GizmoMesh meshType) {
  switch (meshType) {
    case GizmoMesh::Arrow:
      return "Arrow";
    case GizmoMesh::Circle:
      return "Circle";
    case GizmoMesh::Disk:
      return "Disk";
    case GizmoMesh::DottedCircle:
      return "DottedCircle";
    case GizmoMesh::Exclamation:
      return "Exclamation";
    case GizmoMesh::HollowPanel:
      return "HollowPanel";
    case GizmoMesh::Panel:
      return "Panel";
    case GizmoMesh::Prism:
      return "Prism";
    case GizmoMesh::Question:
      return "Question";
  }
  return "";
}

namespace {
struct GizmoMeshCache {
  std::map<GizmoMesh, engine::Mesh*> meshes;  // the current engine's meshes
};
}  // namespace

std::map<GizmoMesh, engine::Mesh*>& KavriGizmos::gizmoMeshes() {
  return engine::EngineContext::Current().Get<GizmoMeshCache>().meshes;
}

// The result of the load is stored even when it is null, so a missing mesh is not looked for again
// on each frame.
engine::Mesh* KavriGizmos::GetGizmoMesh(GizmoMesh meshType) {
  auto& meshes = gizmoMeshes();
  auto it = meshes.find(meshType);
  if (it == meshes.end())
    it = meshes
             .emplace(meshType, engine::BuiltinResources::LoadMesh(std::string("GizmoMesh/") + GizmoMeshName(meshType)))
             .first;
  return it->second;
}

void KavriGizmos::DrawMesh(GizmoMesh meshType, Vector3 position, Quaternion rotation) {
  Gizmos::DrawMesh(GetGizmoMesh(meshType), position, rotation, Vector3::one());
}

void KavriGizmos::DrawMesh(GizmoMesh meshType, const Transform* transform) {
  if (!transform) return;
  DrawMesh(meshType, transform->position(), transform->rotation());
}

// The arrow mesh points along forward, so the unturned one is the forward handle. Turning by -90
// degrees about right takes forward to up, and by 90 about up takes it to right. The turns are
// about world axes, so they multiply the object's rotation from the left.
void KavriGizmos::DrawTransformHandles(const Transform* transform) {
  if (!transform) return;
  const Color saved = Gizmos::color();
  const Quaternion r = transform->rotation();
  const Vector3 p = transform->position();
  Gizmos::color() = Color(0, 0, 1, 1);
  DrawMesh(GizmoMesh::Arrow, p, r);
  Gizmos::color() = Color(0, 1, 0, 1);
  DrawMesh(GizmoMesh::Arrow, p, Quaternion::AngleAxis(-90.0f, transform->right()) * r);
  Gizmos::color() = Color(1, 0, 0, 1);
  DrawMesh(GizmoMesh::Arrow, p, Quaternion::AngleAxis(90.0f, transform->up()) * r);
  Gizmos::color() = saved;
}

void KavriGizmos::DrawWireCircle(Vector3 position, Quaternion rotation, float radius, int resolution) {
  if (resolution < 1) return;
  Vector3 v = rotation * Vector3(0, 0, radius);
  // The turn from one point to the next: a resolution of 4 gives 90 degrees, hence a square. The
  // guard above keeps the division away from zero.
  const Quaternion step = Quaternion::AngleAxis(360.0f / static_cast<float>(resolution), rotation * Vector3::up());
  for (int i = 0; i < resolution; ++i) {
    Vector3 next = step * v;
    Gizmos::DrawLine(position + v, position + next);
    v = next;
  }
}

void KavriGizmos::DrawWireCircle(const Transform* transform, float radius, int resolution) {
  if (!transform) return;
  DrawWireCircle(transform->position(), transform->rotation(), radius, resolution);
}

// With a resolution of 4 the curve is sampled at t = 0, 0.25, 0.5 and 0.75, and the closing line
// covers the rest, so the arc ends exactly on `end` whatever rounding t has gathered. A resolution
// of 0 or less skips the loop and leaves a straight line.
void KavriGizmos::DrawParabola(Vector3 start, Vector3 end, float height, int resolution) {
  Vector3 prev = start;
  float t = 0.0f;
  for (int i = 0; i < resolution; ++i) {
    Vector3 q = KavriUtilities::ParabolicLerp(start, end, height, t);
    Gizmos::DrawLine(prev, q);
    prev = q;
    t += 1.0f / static_cast<float>(resolution);
  }
  Gizmos::DrawLine(prev, end);
}

void KavriGizmos::DrawTransformGizmo(const Transform* target, float sphereSize, float rayLength) {
  if (!target) return;
  Gizmos::DrawSphere(target->position(), sphereSize);
  Gizmos::DrawRay(target->position(), target->forward() * rayLength);
}

}  // namespace game
