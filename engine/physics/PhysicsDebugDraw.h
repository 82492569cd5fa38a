#pragma once
// Debug drawing of the physics world. The renderer implements the sink and asks the physics
// system to draw into it, e.g. once per frame:
//
//   struct GizmoSink : PhysicsDebugDraw { void DrawLine(Vector3 a, Vector3 b, Color c) override; ... };
//   physicsSystem.DrawDebug(sink, PhysicsDebugDraw::Colliders | PhysicsDebugDraw::WheelRays);
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsDebugDraw {
 public:
  enum What : int {
    Colliders = 1,  ///< shape outlines (statics grey, bodies green, sleeping blue, triggers yellow)
    Contacts = 2,   ///< contact points with their normals
    WheelRays = 4,  ///< each wheel's suspension ray and ground hit
    All = 7,
  };
  virtual ~PhysicsDebugDraw() = default;
  virtual void DrawLine(Vector3 from, Vector3 to, Color color) = 0;
  /// Default: three circles made of lines.
  virtual void DrawSphere(Vector3 centre, float radius, Color color);
  /// Default: a short line along the normal.
  virtual void DrawContact(Vector3 point, Vector3 normal, Color color);
};

}  // namespace engine
