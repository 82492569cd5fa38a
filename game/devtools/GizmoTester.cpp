/*
 * Puts the debug shapes on show around one object, as a visual check of the drawing helpers.
 * Registration with the gizmo drawer lasts from OnEnable to OnDisable; the two must stay paired,
 * or the drawer would go on holding a disabled component.
 */
#include "game/devtools/GizmoTester.h"

#include "engine/core/Transform.h"

namespace game {

using engine::Color;
using engine::Gizmos;

void GizmoTester::Fields(engine::FieldVisitor& v) {
  v("height", height);
  v("gizmoMesh", gizmoMesh);
  v("resolution", resolution);
  v("radius", radius);
}

void GizmoTester::OnEnable() { engine::GizmoDrawer::Register(this); }
void GizmoTester::OnDisable() { engine::GizmoDrawer::Unregister(this); }

void GizmoTester::OnDrawGizmos() {
  const engine::Transform* t = transform();
  KavriGizmos::DrawTransformHandles(t);
  // Set after the handles, which put back whatever colour was current before them.
  Gizmos::color() = Color(1, 0, 0, 1);
  KavriGizmos::DrawWireCircle(t->position(), t->rotation(), radius, resolution);
  if (t->childCount() < 2) return;
  const engine::Transform* a = t->GetChild(0);
  const engine::Transform* b = t->GetChild(1);
  KavriGizmos::DrawParabola(a->position(), b->position(), height, kParabolaResolution);
  Gizmos::color() = Color(1, 0, 0, 1);
  KavriGizmos::DrawMesh(gizmoMesh, a);
  KavriGizmos::DrawMesh(gizmoMesh, b);
}

}  // namespace game
