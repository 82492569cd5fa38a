#include <BulletCollision/NarrowPhaseCollision/btConvexPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/physics/TriggerDispatchInternal.h"

namespace engine::physics_detail {
namespace {

// When the two shapes' cores overlap they penetrate: report that at once, without measuring how
// deep. The points are the two shapes' origins, so the distance comes out negative (zero when
// the origins coincide, which still counts as touching).
class OverlapOnlyDepthSolver final : public btConvexPenetrationDepthSolver {
 public:
  bool calcPenDepth(btSimplexSolverInterface& /*simplex*/, const btConvexShape* /*a*/, const btConvexShape* /*b*/,
                    const btTransform& transA, const btTransform& transB, btVector3& v, btVector3& pa,
                    btVector3& pb, btIDebugDraw* /*debugDraw*/) override {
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
    if (CentreInsideBox(a, b, result) || CentreInsideBox(b, a, result)) {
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

  // A shape whose origin lies strictly inside a box overlaps it (every shape here contains its own
  // origin): the common case of a trigger box around a whole rider, answered without GJK. Adds a
  // penetrating point at that origin.
  static bool CentreInsideBox(const btCollisionObjectWrapper* boxWrap, const btCollisionObjectWrapper* otherWrap,
                              btManifoldResult* result) {
    if (boxWrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 half = static_cast<const btBoxShape*>(boxWrap->getCollisionShape())->getHalfExtentsWithMargin();
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btVector3 centre = otherWrap->getWorldTransform().getOrigin();
    const btVector3 local = boxPose.invXform(centre);
    const btScalar depth = std::min({half.x() - std::fabs(local.x()), half.y() - std::fabs(local.y()),
                                     half.z() - std::fabs(local.z())});
    if (!(depth > 0)) return false;
    // Any unit normal does: a trigger contact is read for its distance only.
    result->addContactPoint(boxPose.getBasis().getColumn(1), centre, -depth);
    return true;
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
