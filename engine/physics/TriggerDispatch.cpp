#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerDispatchInternal.h"
#include "engine/physics/WorldInternal.h"

namespace engine::physics_detail {
namespace {

// When the two shapes' cores overlap they penetrate: report that at once, without measuring how
// deep. The points are the two shapes' origins, so the distance comes out negative (zero when
// the origins coincide, which still counts as touching).
class OverlapOnlyDepthSolver final : public btConvexPenetrationDepthSolver {
 public:
  bool calcPenDepth(btSimplexSolverInterface& /*simplex*/, const btConvexShape* /*a*/, const btConvexShape* /*b*/,
                    const btTransform& transA, const btTransform& transB, btVector3& v, btVector3& pa, btVector3& pb,
                    btIDebugDraw* /*debugDraw*/) override {
    pa = transA.getOrigin();
    pb = transB.getOrigin();
    const btVector3 d = pb - pa;
    v = d.length2() > SIMD_EPSILON ? d : btVector3(0, 1, 0);
    return true;
  }
};

// One fresh contact point per step, the closest one, or none when the shapes are further apart
// than the manifold keeps points.
class TriggerPairAlgorithm final : public btCollisionAlgorithm {
 public:
  TriggerPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                       const btCollisionObjectWrapper* b)
      : btCollisionAlgorithm(ci),
        manifold_(m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject())) {}
  ~TriggerPairAlgorithm() override { m_dispatcher->releaseManifold(manifold_); }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    result->setPersistentManifold(manifold_);
    manifold_->clearManifold();
    if (SameHierarchy(a, b)) return;
    if (PointInsideBox(a, b, result) || PointInsideBox(b, a, result) || RoundAgainstBox(a, b, result) ||
        RoundAgainstBox(b, a, result)) {
      result->refreshContactPoints();
      return;
    }
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    btVoronoiSimplexSolver simplex;
    OverlapOnlyDepthSolver depth;
    btGjkPairDetector gjk(sa, sb, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = a->getWorldTransform();
    in.m_transformB = b->getWorldTransform();
    const btScalar reach = sa->getMargin() + sb->getMargin() + manifold_->getContactBreakingThreshold() +
                           result->m_closestPointDistanceThreshold;
    in.m_maximumDistanceSquared = reach * reach;
    gjk.getClosestPoints(in, *result, info.m_debugDraw);
    result->refreshContactPoints();
  }

  // A point of one shape strictly inside a box overlaps the two: the common case of a trigger box
  // around a whole rider, answered without GJK. The points tried lie in the shape: its origin, a
  // capsule's two end centres, a box's corners. Adds a penetrating point at the first inside.
  static bool PointInsideBox(const btCollisionObjectWrapper* boxWrap, const btCollisionObjectWrapper* otherWrap,
                             btManifoldResult* result) {
    if (boxWrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 half = static_cast<const btBoxShape*>(boxWrap->getCollisionShape())->getHalfExtentsWithMargin();
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btTransform& otherPose = otherWrap->getWorldTransform();
    auto tryPoint = [&](const btVector3& local) {
      const btVector3 world = otherPose * local;
      const btVector3 p = boxPose.invXform(world);
      const btScalar depth =
          std::min({half.x() - std::fabs(p.x()), half.y() - std::fabs(p.y()), half.z() - std::fabs(p.z())});
      if (!(depth > 0)) return false;
      // Any unit normal does: a trigger contact is read for its distance only.
      result->addContactPoint(boxPose.getBasis().getColumn(1), world, -depth);
      return true;
    };
    if (tryPoint(btVector3(0, 0, 0))) return true;
    const btCollisionShape* other = otherWrap->getCollisionShape();
    if (other->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
      const auto* cap = static_cast<const btCapsuleShape*>(other);
      btVector3 end(0, 0, 0);
      end[cap->getUpAxis()] = cap->getHalfHeight();
      return tryPoint(end) || tryPoint(-end);
    }
    if (other->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btVector3 h = static_cast<const btBoxShape*>(other)->getHalfExtentsWithMargin();
      for (int corner = 0; corner < 8; ++corner)
        if (tryPoint(btVector3(corner & 1 ? h.x() : -h.x(), corner & 2 ? h.y() : -h.y(), corner & 4 ? h.z() : -h.z())))
          return true;
    }
    return false;
  }

  // A sphere or a capsule (a segment grown by a radius) against a box: the exact distance, the
  // segment's closest approach to the box less the radius. The distance from a point moving along
  // a line to a convex box is convex in the line parameter, so a golden-section search finds it.
  // Adds the point when it is within the manifold's reach (addContactPoint drops it otherwise).
  static bool RoundAgainstBox(const btCollisionObjectWrapper* boxWrap, const btCollisionObjectWrapper* roundWrap,
                              btManifoldResult* result) {
    if (boxWrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btCollisionShape* round = roundWrap->getCollisionShape();
    btScalar radius = 0;
    btVector3 axis(0, 0, 0);  // half the core segment, in the round shape's frame
    if (round->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      radius = static_cast<const btSphereShape*>(round)->getRadius();
    } else if (round->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
      const auto* cap = static_cast<const btCapsuleShape*>(round);
      radius = cap->getRadius();
      axis[cap->getUpAxis()] = cap->getHalfHeight();
    } else {
      return false;
    }
    const btVector3 half = static_cast<const btBoxShape*>(boxWrap->getCollisionShape())->getHalfExtentsWithMargin();
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btTransform toBox = boxPose.inverseTimes(roundWrap->getWorldTransform());
    const btVector3 centre = toBox.getOrigin();
    const btVector3 dir = toBox.getBasis() * axis;
    auto along = [&](btScalar t) { return centre + dir * t; };
    auto gap2 = [&](btScalar t) {
      const btVector3 p = along(t);
      const btVector3 q(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
                        btClamped(p.z(), -half.z(), half.z()));
      return (p - q).length2();
    };
    btScalar at = 0, best;  // the closest approach: where along the segment, and its squared gap
    if (axis.isZero()) {
      best = gap2(0);
    } else {
      const btScalar k = 0.6180339887f;
      btScalar lo = -1, hi = 1;
      btScalar x1 = hi - k * (hi - lo), x2 = lo + k * (hi - lo);
      btScalar f1 = gap2(x1), f2 = gap2(x2);
      for (int i = 0; i < 40 && f1 > 0 && f2 > 0; ++i) {
        if (f1 <= f2) {
          hi = x2, x2 = x1, f2 = f1;
          x1 = hi - k * (hi - lo), f1 = gap2(x1);
        } else {
          lo = x1, x1 = x2, f1 = f2;
          x2 = lo + k * (hi - lo), f2 = gap2(x2);
        }
      }
      at = f1 <= f2 ? x1 : x2;
      best = f1 <= f2 ? f1 : f2;
      for (const btScalar end : {btScalar(-1), btScalar(1)})
        if (const btScalar g = gap2(end); g < best) at = end, best = g;
    }
    const btScalar distance = btSqrt(best) - radius;
    // Any unit normal does: a trigger contact is read for its distance only.
    result->addContactPoint(boxPose.getBasis().getColumn(1), boxPose * along(at), distance);
    return true;
  }

  // Both objects move with bodies under one root object: a rider's own trigger around its own
  // limbs, say. They overlap for the whole ride and nothing listens for it, so the pair keeps no
  // points (and raises no events); the pair itself stays, so the contact order of the rest does not
  // change.
  static bool SameHierarchy(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    const auto* ia = static_cast<const ObjectInfo*>(a->getCollisionObject()->getUserPointer());
    const auto* ib = static_cast<const ObjectInfo*>(b->getCollisionObject()->getUserPointer());
    if (!ia || !ib || !ia->body || !ib->body) return false;
    auto root = [](const ObjectInfo* i) {
      const Transform* t = i->body->body->transform();
      while (t->parent()) t = t->parent();
      return t;
    };
    return root(ia) == root(ib);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1.0f;  // triggers are never swept
  }

  void getAllContactManifolds(btManifoldArray& out) override { out.push_back(manifold_); }

 private:
  btPersistentManifold* manifold_;
};

bool IsTrigger(const btCollisionObjectWrapper* w) { return !w->getCollisionObject()->hasContactResponse(); }

}  // namespace

btCollisionAlgorithm* ContactDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType) {
  // Compounds reach here once per child, with the child's shape; other shapes keep Bullet's.
  if (queryType == BT_CONTACT_POINT_ALGORITHMS && !sharedManifold && (IsTrigger(body0Wrap) || IsTrigger(body1Wrap)) &&
      body0Wrap->getCollisionShape()->isConvex() && body1Wrap->getCollisionShape()->isConvex()) {
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = this;
    void* mem = allocateCollisionAlgorithm(sizeof(TriggerPairAlgorithm));
    return new (mem) TriggerPairAlgorithm(ci, body0Wrap, body1Wrap);
  }
  return btCollisionDispatcher::findAlgorithm(body0Wrap, body1Wrap, sharedManifold, queryType);
}

}  // namespace engine::physics_detail
