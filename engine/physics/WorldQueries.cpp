/*
 * Answers ray casts, sphere overlaps and closest-point requests against the Bullet world. Raycast
 * and OverlapSphere refuse bad arguments, call Flush so that pending changes count, then run a
 * Bullet query whose callback filters what it reports. Both callbacks go from a Bullet object's
 * user pointer to its ObjectInfo, and from there, with a child index, to the ColliderState that
 * was touched. RayClosest is the shared ray core: it does not flush, and StepWheels also uses it,
 * passing a root whose colliders the ray ignores.
 */
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WorldInternal.h"

namespace engine::physics_detail {
namespace {

const ObjectInfo* InfoOf(const btCollisionObject* o) { return static_cast<const ObjectInfo*>(o->getUserPointer()); }

// The root counts as under itself; a null transform is under nothing.
bool IsUnder(const Transform* t, const Transform* root) {
  for (; t; t = t->parent())
    if (t == root) return true;
  return false;
}

// World transform of the shape a Bullet object carries for `cs` (its own object, or a body child).
btTransform ShapeWorld(const btCollisionObject* o, const ColliderState& cs) {
  if (cs.object && o == cs.object.get()) return o->getWorldTransform();
  const BodyState* b = cs.owner;
  // A body's solids may share one compound, so the child's local pose has to be added to the
  // object's. With no compound or no valid index, the object's own pose is used.
  if (b && b->compound && cs.childIndex >= 0 && cs.childIndex < b->compound->getNumChildShapes())
    return o->getWorldTransform() * b->compound->getChildTransform(cs.childIndex);
  return o->getWorldTransform();
}

// Gives false for non-convex shapes, since the signed distance below needs a convex one.
bool StartsInside(const btVector3& from, const btCollisionObject* o, const ColliderState& cs) {
  if (!cs.shape || !cs.shape->isConvex()) return false;
  const btTransform w = ShapeWorld(o, cs);
  btVector3 lo, hi;
  cs.shape->getAabb(w, lo, hi);
  // A cheap box test spares the costlier GJK run for starts that are clearly outside.
  if (from.x() < lo.x() || from.y() < lo.y() || from.z() < lo.z() || from.x() > hi.x() || from.y() > hi.y() ||
      from.z() > hi.z())
    return false;
  btGjkEpaSolver2::sResults r;
  // With a zero margin the probe is a point; a start exactly on the surface gives 0 and does not
  // count as inside.
  return btGjkEpaSolver2::SignedDistance(from, 0.0f, static_cast<const btConvexShape*>(cs.shape.get()), w, r) < 0.0f;
}

class RayCallback final : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(const World& w, const btVector3& from, const btVector3& to, int mask, const Transform* exclude)
      : world_(w), from_(from), to_(to), mask_(mask), exclude_(exclude) {}

  // Rejects whole objects before any shape test. One object can carry several colliders, so
  // addSingleResult checks layer and exclusion again for the one collider hit.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!(proxy->m_collisionFilterGroup & mask_)) return false;
    const ObjectInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!info || info->trigger) return false;
    return !(exclude_ && info->body && IsUnder(info->body->body->transform(), exclude_));
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const ObjectInfo* info = InfoOf(r.m_collisionObject);
    // For a compound, Bullet puts the child's index in m_triangleIndex. Without shape info, -1
    // leaves ColliderFor to pick the object's own collider or the body's single solid.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* cs = info ? world_.ColliderForQuery(info, child) : nullptr;
    // Returning the unchanged fraction ignores this hit and keeps farther ones eligible. The mask
    // holds one bit per layer: mask 4 accepts layer 2 only.
    if (!cs || cs->info.trigger || !((mask_ >> cs->layer) & 1)) return m_closestHitFraction;
    if (exclude_ && IsUnder(cs->collider->transform(), exclude_)) return m_closestHitFraction;
    // A convex collider that contains the ray's start is skipped, so the ray can still hit what
    // lies beyond it.
    if (StartsInside(from_, r.m_collisionObject, *cs)) return m_closestHitFraction;
    // Lowering the bound makes Bullet discard anything farther, so the last hit accepted is the
    // nearest.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    result.collider = cs;
    result.object = r.m_collisionObject;
    result.fraction = r.m_hitFraction;
    result.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    result.point.setInterpolate3(from_, to_, r.m_hitFraction);
    return r.m_hitFraction;
  }

  RayResult result;

 private:
  const World& world_;
  btVector3 from_, to_;
  int mask_;
  const Transform* exclude_;
};

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const World& w, const btCollisionObject* self, int mask, uint32_t stamp, std::vector<Collider*>& out)
      : world_(w), self_(self), mask_(mask), stamp_(stamp), out_(out) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return (proxy->m_collisionFilterGroup & mask_) != 0; }

  // Bullet calls this once per contact point, so one collider can arrive several times. The stamp
  // lets it into the list once per query. Triggers are reported here, unlike in ray casts.
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    if (cp.getDistance() > 0.0f) return 0;
    const bool selfFirst = w0->getCollisionObject() == self_;
    const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const ObjectInfo* info = InfoOf(other);
    ColliderState* cs = info ? world_.ColliderForQuery(info, selfFirst ? i1 : i0) : nullptr;
    if (!cs || !((mask_ >> cs->layer) & 1) || cs->queryStamp == stamp_) return 0;
    cs->queryStamp = stamp_;
    out_.push_back(cs->collider);
    return 0;
  }

 private:
  const World& world_;
  const btCollisionObject* self_;
  int mask_;
  uint32_t stamp_;
  std::vector<Collider*>& out_;
};

}  // namespace

ColliderState* World::ColliderForQuery(const ObjectInfo* info, int childIndex) const {
  return ColliderFor(info, childIndex);
}

// On a miss `out` is left untouched.
bool World::RayClosest(const btVector3& from, const btVector3& to, int mask, const Transform* excludeRoot,
                       RayResult& out) {
  RayCallback cb(*this, from, to, mask, excludeRoot);
  dynamics_->rayTest(from, to, cb);
  if (!cb.result.collider) return false;
  out = cb.result;
  if (out.normal.length2() > 0.0f) out.normal.normalize();
  return true;
}

bool World::Raycast(Vector3 origin, Vector3 dir, float maxDistance, int mask, RaycastHit* hit) {
  // An infinite maxDistance is allowed because it is cut to the world's reach below; NaN would
  // slip past the <= 0 test.
  if (!IsFinite(origin) || !IsFinite(dir) || std::isnan(maxDistance)) {
    Debug::LogError("Physics.Raycast: refused a ray with a non-finite origin, direction or length");
    return false;
  }
  const float len = dir.magnitude();
  if (len <= 0.0f || maxDistance <= 0.0f) return false;
  Flush();
  const btVector3 from = ToBt(origin);
  const btVector3 d = ToBt(dir) / len;
  // An unlimited ray ends just past the far side of everything in the world, so that the hit
  // fraction keeps its precision.
  btVector3 lo, hi;
  broadphase_->getBroadphaseAabb(lo, hi);
  // Distance to the box's centre, plus half its diagonal, plus 1. For a cube of side 20 seen from
  // 100 away: 100 + 17.3 + 1 = 118.3.
  const float reach = from.distance((lo + hi) * 0.5f) + (hi - lo).length() * 0.5f + 1.0f;
  const float dist = std::min(maxDistance, reach);
  const btVector3 to = from + d * dist;
  RayResult r;
  if (!RayClosest(from, to, mask, nullptr, r)) return false;
  float hitDistance = r.fraction * dist;
  // Bullet's convex ray test converges to a tolerance that grows with the ray's length: refine a
  // far hit with a short ray against that one shape.
  if (hitDistance > 10.0f && r.collider->shape) {
    // d has unit length, so the second ray runs from 1 before the first hit to 1 past it. If it
    // misses, the first result stands; the normal always comes from the first ray.
    const btVector3 a = r.point - d, b = r.point + d;
    btCollisionWorld::ClosestRayResultCallback fine(a, b);
    btTransform ta(btQuaternion::getIdentity(), a), tb(btQuaternion::getIdentity(), b);
    btCollisionObject probe;
    probe.setCollisionShape(r.collider->shape.get());
    probe.setWorldTransform(ShapeWorld(r.object, *r.collider));
    btCollisionWorld::rayTestSingle(ta, tb, &probe, probe.getCollisionShape(), probe.getWorldTransform(), fine);
    if (fine.hasHit()) {
      r.point = fine.m_hitPointWorld;
      hitDistance = (r.point - from).length();
    }
  }
  if (hit) {
    hit->point = FromBt(r.point);
    hit->normal = FromBt(r.normal);
    hit->distance = hitDistance;
    hit->collider = r.collider->collider;
    hit->rigidbody = r.collider->owner ? r.collider->owner->body : nullptr;
  }
  return true;
}

int World::OverlapSphere(Vector3 centre, float radius, int mask, std::vector<Collider*>& out) {
  out.clear();
  if (!IsFinite(centre) || !std::isfinite(radius) || radius < 0.0f) {
    Debug::LogError("Physics.OverlapSphere: refused a sphere with a non-finite centre or a bad radius");
    return 0;
  }
  Flush();
  // A radius of 0 is accepted and raised to a tiny sphere.
  querySphere_.setUnscaledRadius(std::max(radius, 1e-4f));
  queryObject_.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  // A new stamp makes the marks left on colliders by earlier queries stale without clearing them.
  OverlapCallback cb(*this, &queryObject_, mask, ++queryStamp_, out);
  dynamics_->contactTest(&queryObject_, cb);
  // Sorting by serial makes the result independent of the order in which Bullet visits objects.
  std::sort(out.begin(), out.end(),
            [](const Collider* a, const Collider* b) { return a->state_->serial < b->state_->serial; });
  return static_cast<int>(out.size());
}

// Without a convex shape the answer is the collider's centre in world space. A point inside or on
// the surface is returned as it is.
Vector3 World::ClosestPoint(const Collider* c, Vector3 p) {
  const ColliderState* cs = c->state_;
  const Transform* t = c->transform();
  if (!cs || !cs->shape || !cs->shape->isConvex()) return t->TransformPoint(c->center());
  const btTransform w = ColliderPose(*c);
  btGjkEpaSolver2::sResults r;
  const float d =
      btGjkEpaSolver2::SignedDistance(ToBt(p), 0.0f, static_cast<const btConvexShape*>(cs->shape.get()), w, r);
  if (d <= 0.0f) return p;
  return FromBt(r.witnesses[0]);
}

}  // namespace engine::physics_detail
