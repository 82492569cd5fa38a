#pragma once
// The collision dispatcher of the physics world: Bullet's, except that pairs with a trigger in
// them get a narrowphase that only answers whether the two overlap. Private to engine/physics.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

/// Pairs where either object has no contact response (a trigger) and both shapes are convex are
/// tested with a plain GJK distance each step: a trigger pushes nothing and its contacts are only
/// read as touching or not (distance ≤ 0 to begin, within the stay distance to keep touching),
/// so the penetration depth, the contact point and the points kept from earlier steps are never
/// needed. Deep overlaps (a trigger box around a whole rider) then skip Bullet's costly
/// penetration solver every step. Every other pair goes through Bullet's own algorithms.
class ContactDispatcher final : public btCollisionDispatcher {
 public:
  explicit ContactDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}

  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                      const btCollisionObjectWrapper* body1Wrap, btPersistentManifold* sharedManifold,
                                      ebtDispatcherQueryType queryType) override;
};

}  // namespace engine::physics_detail
