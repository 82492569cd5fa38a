#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/WorldInternal.h"

namespace engine::physics_detail {
namespace {

constexpr float kMinSpan = 0.02f;  // radians; Bullet treats smaller cone-twist spans as locked axes

// Joint frame in world space: origin at the anchor, x along the axis, y along `second` made square.
btTransform JointFrame(const Transform* t, Vector3 anchor, Vector3 axis, Vector3 second) {
  btVector3 x = ToBt(t->TransformDirection(axis));
  if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(t->TransformDirection(second));
  y -= x * x.dot(y);
  if (y.length2() < 1e-8f) {
    btVector3 a, b;
    btPlaneSpace1(x, a, b);
    y = a;
  }
  y.normalize();
  btVector3 z = x.cross(y);
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  return btTransform(basis, ToBt(t->TransformPoint(anchor)));
}

}  // namespace

void World::BuildJoint(JointState& js) {
  Joint* j = js.joint;
  Rigidbody* own = j->GetComponent<Rigidbody>();
  if (!own || !own->state_ || !own->state_->inWorld) return;
  Rigidbody* other = j->connectedBody.Get();
  if (other && (!other->state_ || !other->state_->inWorld)) return;  // waits for the other body
  for (BodyState* b : {js.a, js.b})
    if (b) b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), &js), b->joints.end());
  js.a = own->state_;
  js.b = other ? other->state_ : nullptr;
  js.a->joints.push_back(&js);
  if (js.b) js.b->joints.push_back(&js);

  auto* hinge = dynamic_cast<HingeJoint*>(j);
  auto* character = dynamic_cast<CharacterJoint*>(j);
  const Transform* ta = own->transform();
  if (!js.framesKnown) {
    Vector3 second = character ? character->swingAxis : Vector3::up();
    if (hinge)
      second = std::abs(Vector3::Dot(j->axis.normalized(), Vector3::up())) > 0.9f ? Vector3::forward() : Vector3::up();
    btTransform w = JointFrame(ta, j->anchor, j->axis, second);
    js.objFrameA = ObjectWorld(ta).inverse() * w;
    js.objFrameB = other ? ObjectWorld(other->transform()).inverse() * w : w;
    js.framesKnown = true;
  }
  btTransform fa = js.a->comOffset.inverse() * js.objFrameA;
  btTransform fb = js.b ? js.b->comOffset.inverse() * js.objFrameB : js.objFrameB;
  btRigidBody& ra = *js.a->rb;

  if (hinge) {
    // Bullet hinges turn about the frame's z axis; ours is x.
    btTransform toZ(btQuaternion(btVector3(0, 1, 0), -Mathf::PI * 0.5f));
    fa = fa * toZ;
    fb = fb * toZ;
    std::unique_ptr<btHingeConstraint> h =
        js.b ? std::make_unique<btHingeConstraint>(ra, *js.b->rb, fa, fb) : std::make_unique<btHingeConstraint>(ra, fa);
    if (hinge->useLimits)
      h->setLimit(hinge->limits.min * Mathf::Deg2Rad, hinge->limits.max * Mathf::Deg2Rad, 0.9f, 0.3f, 1.0f);
    js.constraint = std::move(h);
  } else {
    float low = character ? character->lowTwistLimit.limit : 0.0f;
    float high = character ? character->highTwistLimit.limit : 0.0f;
    float swing1 = character ? character->swing1Limit.limit : 0.0f;
    float swing2 = character ? character->swing2Limit.limit : 0.0f;
    // Bullet's twist range is symmetric: turn the first frame to the middle of [low, high].
    // Bullet measures the connected body's twist against this one, ours is this body's against
    // the connected one: the opposite sign.
    float mid = 0.5f * (low + high) * Mathf::Deg2Rad;
    fa = fa * btTransform(btQuaternion(btVector3(1, 0, 0), -mid));
    std::unique_ptr<btConeTwistConstraint> c = js.b ? std::make_unique<btConeTwistConstraint>(ra, *js.b->rb, fa, fb)
                                                    : std::make_unique<btConeTwistConstraint>(ra, fa);
    // Spans: index 4 (swingSpan2) turns about the frame's y axis (swingAxis), 5 about z.
    c->setLimit(std::max(kMinSpan, std::abs(swing2) * Mathf::Deg2Rad),
                std::max(kMinSpan, std::abs(swing1) * Mathf::Deg2Rad),
                std::max(kMinSpan, 0.5f * std::abs(high - low) * Mathf::Deg2Rad), 1.0f, 0.3f, 1.0f);
    js.constraint = std::move(c);
  }
  if (std::isfinite(j->breakForce)) js.constraint->setBreakingImpulseThreshold(j->breakForce * 0.02f);
  dynamics_->addConstraint(js.constraint.get(), !j->enableCollision);
}

}  // namespace engine::physics_detail
