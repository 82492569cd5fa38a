/*
 * Turns the physics world into line, sphere and contact calls on a PhysicsDebugDraw sink.
 * World::DrawDebug lends Bullet a temporary Bridge that converts its callbacks for the sink, then
 * draws the wheel rays itself, since those come from wheels_ and not from Bullet.
 */
#include "engine/physics/PhysicsDebugDraw.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/WorldInternal.h"

namespace engine {

void PhysicsDebugDraw::DrawSphere(Vector3 c, float r, Color color) {
  constexpr int kSegments = 16;
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < kSegments; ++i) {
      float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / kSegments;
      float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / kSegments;
      // The angle sweeps the two coordinates other than axis: for axis 0, cosine goes to y and
      // sine to z, giving a circle in the yz plane.
      auto point = [&](float a) {
        Vector3 p;
        p[(axis + 1) % 3] = std::cos(a) * r;
        p[(axis + 2) % 3] = std::sin(a) * r;
        return c + p;
      };
      DrawLine(point(a0), point(a1), color);
    }
  }
}

void PhysicsDebugDraw::DrawContact(Vector3 point, Vector3 normal, Color color) {
  DrawLine(point, point + normal * 0.2f, color);
}

namespace physics_detail {
namespace {

// Bullet's own shape drawing, forwarded to the sink.
class Bridge final : public btIDebugDraw {
 public:
  explicit Bridge(PhysicsDebugDraw& sink) : sink_(sink) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    sink_.DrawLine(FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z()));
  }
  void drawSphere(btScalar radius, const btTransform& t, const btVector3& color) override {
    sink_.DrawSphere(FromBt(t.getOrigin()), radius, Color(color.x(), color.y(), color.z()));
  }
  void drawContactPoint(const btVector3& p, const btVector3& n, btScalar, int, const btVector3& color) override {
    sink_.DrawContact(FromBt(p), FromBt(n), Color(color.x(), color.y(), color.z()));
  }
  // Bullet declares this and draw3dText pure virtual, so both need a body; their text is dropped.
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  PhysicsDebugDraw& sink_;
  int mode_ = 0;
};

}  // namespace

void World::DrawDebug(PhysicsDebugDraw& sink, int what) {
  Bridge bridge(sink);
  int mode = 0;
  if (what & PhysicsDebugDraw::Colliders) mode |= btIDebugDraw::DBG_DrawWireframe;
  if (what & PhysicsDebugDraw::Contacts) mode |= btIDebugDraw::DBG_DrawContactPoints;
  // Bullet asks the drawer for its mode while drawing, so it must be set before debugDrawWorld.
  bridge.setDebugMode(mode);
  dynamics_->setDebugDrawer(&bridge);
  if (mode) dynamics_->debugDrawWorld();
  // The bridge lives on this stack frame; leaving it attached would give the world a dangling
  // pointer.
  dynamics_->setDebugDrawer(nullptr);
  if (what & PhysicsDebugDraw::WheelRays) {
    for (const WheelScratch& s : wheels_) {
      if (!s.body) continue;
      const Color c = s.hit ? Color::green() : Color::red();
      // A hit is drawn green up to the contact point, a miss red over the ray's full length.
      sink.DrawLine(FromBt(s.from), FromBt(s.hit ? s.point : s.to), c);
      if (s.hit) sink.DrawContact(FromBt(s.point), FromBt(s.normal), Color::yellow());
    }
  }
}

}  // namespace physics_detail
}  // namespace engine
