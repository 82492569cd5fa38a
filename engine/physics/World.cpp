/*
 * Mirrors the engine's bodies, colliders, joints and wheels in a Bullet dynamics world. An Add
 * call makes a record for the component and raises the dirty flags; Flush turns those flags into
 * work in a fixed order: body depths, owners, bodies, unowned colliders, joints. A collider under
 * a body becomes part of that body's shape or a trigger object carried with it, and one without a
 * body becomes a static object. Bullet holds raw pointers to what the records own, so things leave
 * the Bullet world before their record is freed.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ShapesInternal.h"
#include "engine/physics/TriggerDispatchInternal.h"
#include "engine/physics/WorldInternal.h"

namespace engine::physics_detail {
namespace {

// Relies on the user pointer being null or an ObjectInfo; AddBody, AttachStatic and RebuildBody
// set it.
ObjectInfo* InfoOf(const btCollisionObject* o) { return static_cast<ObjectInfo*>(o->getUserPointer()); }

// Broadphase pairs: the layer matrix (group/mask both ways), never two parts of one body, never two
// static things, and kinematic-with-static only where a trigger is involved.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const ObjectInfo* a = InfoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ObjectInfo* b = InfoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    // An object without info is filtered by its layers alone.
    if (!a || !b) return true;
    // A carried trigger has the same info.body as its body's solids, so a body does not set off
    // its own triggers.
    if (a->body && a->body == b->body) return false;
    if (!a->body && !b->body) return false;
    // Carried triggers are marked not dynamic, so it is their trigger flag that lets them meet
    // static colliders. A kinematic body against a static solid fails all four tests.
    return a->dynamic || b->dynamic || a->trigger || b->trigger;
  }
};

// Bullet's deterministic pair order sorts the pairs into a fresh array every step; this cache
// keeps that array between steps, so a steady step allocates nothing.
class DeterministicPairCache final : public btHashedOverlappingPairCache {
 public:
  // Room for the pairs of a busy stage, so that pairs appearing mid-ride do not grow the list.
  DeterministicPairCache() { order_.reserve(2048); }

  void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                  const btDispatcherInfo& info) override {
    if (!info.m_deterministicOverlappingPairs) {
      btHashedOverlappingPairCache::processAllOverlappingPairs(callback, dispatcher);
      return;
    }
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // Sorted again only when a pair came or went (a removal moves the last pair into its place).
    if (!OrderHolds(pairs)) {
      order_.clear();
      for (int i = 0; i < pairs.size(); ++i) order_.push_back({Uid(pairs[i].m_pProxy0), Uid(pairs[i].m_pProxy1), i});
      // Sorts by the first id, then the second: pairs (5,9), (2,7), (5,3) at indices 0, 1, 2 are
      // visited as (2,7), (5,3), (5,9), that is at indices 1, 2, 0. Bullet's own array is not
      // reordered.
      std::sort(order_.begin(), order_.end(),
                [](const Entry& a, const Entry& b) { return a.uid0 != b.uid0 ? a.uid0 < b.uid0 : a.uid1 < b.uid1; });
    }
    for (const Entry& e : order_) {
      btBroadphasePair& pair = pairs[e.index];
      // The dispatcher's callback never asks for removal; a callback that does gets the plain pass.
      if (callback->processOverlap(pair)) {
        // The removal changes the pair array, so the stored indices can no longer be trusted and
        // the loop must end here.
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        btHashedOverlappingPairCache::processAllOverlappingPairs(callback, dispatcher);
        return;
      }
    }
  }

 private:
  struct Entry {
    int uid0, uid1, index;
  };
  static int Uid(const btBroadphaseProxy* p) { return p ? p->m_uniqueId : -1; }
  // True while every entry still names the pair at its index: the same pairs, so the same order.
  bool OrderHolds(const btBroadphasePairArray& pairs) const {
    // Equal sizes also keep the stored indices in range below, since they were numbered from an
    // array of this length.
    if (order_.size() != static_cast<size_t>(pairs.size())) return false;
    for (const Entry& e : order_) {
      const btBroadphasePair& p = pairs[e.index];
      if (Uid(p.m_pProxy0) != e.uid0 || Uid(p.m_pProxy1) != e.uid1) return false;
    }
    return true;
  }
  std::vector<Entry> order_;
};

// Destroys the record, so other pointers to it must be cleared first. The remaining records keep
// their creation order.
template <class T>
void EraseState(std::vector<std::unique_ptr<T>>& v, const T* s) {
  v.erase(std::remove_if(v.begin(), v.end(), [s](const std::unique_ptr<T>& p) { return p.get() == s; }), v.end());
}

// Counts the active bodies above this object, not its own: a root body gets 0, a body on a child
// of it gets 1. Flush sorts by this to put parents before children.
int Depth(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent())
    if (auto* rb = p->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) ++d;
  return d;
}

// The collider's shape, rebuilt when its settings or its object's world scale changed.
void EnsureShape(ColliderState& cs) {
  const Vector3 scale = cs.collider->transform()->lossyScale();
  if (cs.shape && !cs.shapeDirty && cs.shapeScale == scale) return;
  // Replaces the shape while a Bullet object may still point to the old one, so callers take that
  // object out of the world first and set the new shape before adding it again.
  cs.shape = BuildShape(*cs.collider, scale);
  cs.shapeScale = scale;
  cs.shapeDirty = false;
}

}  // namespace

// A btTransform carries no scale: here the scale only moves the centre, while the size goes into
// the shape through EnsureShape.
btTransform ColliderPose(const Collider& c) {
  const Transform* t = c.transform();
  return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(c.center())));
}

// Falls back to layer 0 when out of range, so that 1 << layer stays a valid 32-bit group;
// CheckLayer is the variant that reports the error.
int LayerOf(const Component* c) {
  int layer = c->gameObject()->layer;
  return (layer >= 0 && layer < Physics::kLayerCount) ? layer : 0;
}

bool CheckLayer(const Component* c, std::string& error) {
  int layer = c->gameObject()->layer;
  if (layer >= 0 && layer < Physics::kLayerCount) return true;
  error = "layer " + std::to_string(layer) + " is out of range 0..31";
  return false;
}

// Logs and returns false instead of clamping. Zero passes only when positive is false; NaN and
// infinity fail either way.
bool AcceptScalar(const Component* c, const char* what, float v, bool positive) {
  if (std::isfinite(v) && (positive ? v > 0.0f : v >= 0.0f)) return true;
  Debug::LogError("Physics: " + Describe(c) + " refused " + what + " " + std::to_string(v) +
                  (positive ? " (must be positive and finite)" : " (must be zero or more and finite)"));
  return false;
}

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
std::string Describe(const Component* c) {
  // Appended piece by piece: GCC 12 misreads a chain of + on a temporary as overlapping copies.
  std::string text = "'";
  text += c->gameObject() ? c->gameObject()->name : std::string("?");
  text += "' (";
  text += c->TypeName();
  text += ")";
  return text;
}

// The Bullet parts are built in the order they depend on each other. The dynamics world keeps
// plain pointers to the others and does not own them, so they must outlive it.
World::World() {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<ContactDispatcher>(config_.get());
  pairCache_ = std::make_unique<DeterministicPairCache>();
  broadphase_ = std::make_unique<btDbvtBroadphase>(pairCache_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(btVector3(0, 0, 0));  // gravity and drag are integrated before each step
  // Sends the pair cache down its sorted path; without it the pairs are visited in Bullet's own
  // order.
  dynamics_->getDispatchInfo().m_deterministicOverlappingPairs = true;
  filter_ = std::make_unique<PairFilter>();
  dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
  queryObject_.setCollisionShape(&querySphere_);
  pairs_.reserve(256);
  newPairs_.reserve(256);
  events_.reserve(64);
}

// Constraints go before the bodies they join, and everything leaves while the dynamics world still
// exists. Clearing the back pointers makes a component that is disabled later return early instead
// of reaching a freed record.
World::~World() {
  for (auto& j : joints_) {
    DestroyJointConstraint(*j);
    j->joint->state_ = nullptr;
  }
  for (auto& b : bodies_) {
    RemoveBodyFromWorld(*b);
    b->body->state_ = nullptr;
  }
  for (auto& c : colliders_) {
    DetachStatic(*c);
    c->collider->state_ = nullptr;
  }
  for (auto& w : wheels_) w.wheel->registered_ = false;
}

btTransform World::ObjectWorld(const Transform* t) const {
  return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

// ---------------------------------------------------------------------------------------------
// Registration. Additions only record the component; it joins the Bullet world at the next Flush
// (the start of the next step, or a query), so objects made during a step join after it.
// Removals take effect at once: the component may be gone by the next step.

void World::AddBody(Rigidbody* rb) {
  // A second registration is ignored, so a body has one record at most.
  if (rb->state_) return;
  auto b = std::make_unique<BodyState>();
  b->world = this;
  b->body = rb;
  b->serial = nextSerial_++;
  b->info.body = b.get();
  btRigidBody::btRigidBodyConstructionInfo ci(rb->mass_, nullptr, &b->empty, btVector3(1, 1, 1));
  b->rb = std::make_unique<btRigidBody>(ci);
  b->rb->setUserPointer(&b->info);
  b->rb->setDamping(0, 0);
  b->rb->setFlags(b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->rb->setGravity(btVector3(0, 0, 0));
  b->rb->setSleepingThresholds(0.1f, 0.1f);
  // Picks up the speeds that RemoveBody stored, so a dynamic body that is removed and added again
  // keeps moving.
  b->rb->setLinearVelocity(ToBt(rb->velocity_));
  b->rb->setAngularVelocity(ToBt(rb->angularVelocity_));
  rb->state_ = b.get();
  bodies_.push_back(std::move(b));
  structureDirty_ = anyDirty_ = true;
}

void World::RemoveBody(Rigidbody* rb) {
  BodyState* b = rb->state_;
  if (!b || b->world != this) return;
  // Must be read before EraseState destroys the Bullet body.
  rb->velocity_ = FromBt(b->rb->getLinearVelocity());
  rb->angularVelocity_ = FromBt(b->rb->getAngularVelocity());
  // The joints outlive the body: they lose their constraint and this end but stay in joints_,
  // where the next Flush tries to build them again.
  for (JointState* j : b->joints) {
    DestroyJointConstraint(*j);
    if (j->a == b) j->a = nullptr;
    if (j->b == b) j->b = nullptr;
  }
  b->joints.clear();
  RemoveBodyFromWorld(*b);
  // Colliders outlive their body too. With no owner and no object in the world they fail the skip
  // test in ResolveOwners, so the next Flush gives them a new body or makes them static.
  for (auto& c : colliders_) {
    if (c->owner != b) continue;
    if (c->object && c->objectInWorld) {
      dynamics_->removeCollisionObject(c->object.get());
      c->objectInWorld = false;
    }
    c->owner = nullptr;
    c->info.body = nullptr;
    c->childIndex = -1;
  }
  for (auto& w : wheels_)
    if (w.body == b) w.body = nullptr;
  rb->state_ = nullptr;
  // This list holds plain pointers, so the entry must go before the record does.
  bodiesByDepth_.erase(std::remove(bodiesByDepth_.begin(), bodiesByDepth_.end(), b), bodiesByDepth_.end());
  EraseState(bodies_, b);
  structureDirty_ = anyDirty_ = true;
}

// Raises only anyDirty_: mass, constraints and the like change neither depth nor ownership, so
// Flush rebuilds this body without resolving the owners again.
void World::BodyPropertiesChanged(Rigidbody* rb) {
  if (!rb->state_ || rb->state_->world != this) return;
  rb->state_->dirty = true;
  anyDirty_ = true;
}

void World::AddCollider(Collider* c) {
  if (c->state_) return;
  auto cs = std::make_unique<ColliderState>();
  cs->world = this;
  cs->collider = c;
  cs->serial = nextSerial_++;
  cs->info.collider = cs.get();
  cs->layer = LayerOf(c);
  c->state_ = cs.get();
  colliders_.push_back(std::move(cs));
  structureDirty_ = anyDirty_ = true;
}

void World::RemoveCollider(Collider* c) {
  ColliderState* cs = c->state_;
  if (!cs || cs->world != this) return;
  // Pairs point to the record, which is freed at the end of this method.
  PurgePairs(cs);
  // Queued events stay in the list and only lose their reference, so no entry shifts and no reader
  // gets the removed collider.
  for (auto& e : events_) {
    if (e.a == c) e.a.Reset();
    if (e.b == c) e.b.Reset();
  }
  DetachStatic(*cs);
  if (BodyState* owner = cs->owner) {
    // Has to be asked before the erase below; removing a trigger leaves the compound unchanged and
    // needs no rebuild.
    const bool solid = std::find(owner->solids.begin(), owner->solids.end(), cs) != owner->solids.end();
    owner->solids.erase(std::remove(owner->solids.begin(), owner->solids.end(), cs), owner->solids.end());
    owner->triggers.erase(std::remove(owner->triggers.begin(), owner->triggers.end(), cs), owner->triggers.end());
    // The compound refers to this collider's shape, which goes now: rebuild the body at once.
    if (solid) {
      owner->dirty = anyDirty_ = true;
      if (owner->inWorld) RebuildBody(*owner);
    }
  }
  // The wheel may have been standing on this collider.
  for (auto& w : wheels_)
    if (w.ground == cs) w.ground = nullptr;
  c->state_ = nullptr;
  EraseState(colliders_, cs);
  anyDirty_ = true;
}

void World::ColliderChanged(Collider* c) {
  ColliderState* cs = c->state_;
  if (!cs || cs->world != this) return;
  cs->shapeDirty = true;
  structureDirty_ = anyDirty_ = true;  // a trigger flag change moves it between compound and own object
}

void World::AddJoint(Joint* j) {
  if (j->state_) return;
  auto js = std::make_unique<JointState>();
  js->world = this;
  js->joint = j;
  js->serial = nextSerial_++;
  j->state_ = js.get();
  joints_.push_back(std::move(js));
  // The new record has no constraint, which is what makes Flush build one; owners do not depend on
  // joints, so structureDirty_ stays as it is.
  anyDirty_ = true;
}

void World::RemoveJoint(Joint* j) {
  JointState* js = j->state_;
  if (!js || js->world != this) return;
  DestroyJointConstraint(*js);
  // Either end may be null, after its body was removed for example.
  for (BodyState* b : {js->a, js->b})
    if (b) b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), js), b->joints.end());
  j->state_ = nullptr;
  EraseState(joints_, js);
}

void World::AddWheel(WheelCollider* w) {
  if (w->registered_) return;
  // Wheel records are stored by value and move when the vector grows, so the wheel keeps a flag
  // rather than a pointer to its record.
  w->registered_ = true;
  WheelScratch s;
  s.wheel = w;
  s.serial = nextSerial_++;
  wheels_.push_back(s);
  structureDirty_ = anyDirty_ = true;
}

void World::RemoveWheel(WheelCollider* w) {
  if (!w->registered_) return;
  w->registered_ = false;
  // Makes GetGroundHit return false while the wheel is off, instead of the last contact.
  w->grounded_ = false;
  wheels_.erase(std::remove_if(wheels_.begin(), wheels_.end(), [w](const WheelScratch& s) { return s.wheel == w; }),
                wheels_.end());
}

void World::PurgePairs(const ColliderState* cs) {
  pairs_.erase(
      std::remove_if(pairs_.begin(), pairs_.end(), [cs](const ContactPair& p) { return p.a == cs || p.b == cs; }),
      pairs_.end());
}

// ---------------------------------------------------------------------------------------------
// Flush: owners, shapes, bodies, joints.

BodyState* World::FindOwner(Collider* c) const {
  // Starts at the collider's own object, so the nearest registered body wins: a collider under a
  // rider who sits under a bike belongs to the rider when both have bodies.
  for (Transform* t = c->transform(); t; t = t->parent())
    if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->state_) return rb->state_;
  return nullptr;
}

void World::ResolveOwners() {
  for (auto& csp : colliders_) {
    ColliderState& cs = *csp;
    BodyState* owner = FindOwner(cs.collider);
    const bool trigger = cs.collider->isTrigger();
    const bool wasTrigger = cs.info.trigger;
    // Skips a collider only when nothing changed and it already has its place: an owner, or its
    // own object in the world. A new static collider matches on owner and trigger flag (null and
    // false) but is not in the world yet, so it goes on to AttachStatic.
    if (owner == cs.owner && trigger == wasTrigger && !cs.shapeDirty && (owner || cs.objectInWorld)) continue;
    // The old owner may be the same body, when only the shape or the trigger flag changed. Leaving
    // both lists first prevents a double entry, and the dirty mark makes the body rebuild its
    // shape.
    if (BodyState* old = cs.owner) {
      old->solids.erase(std::remove(old->solids.begin(), old->solids.end(), &cs), old->solids.end());
      old->triggers.erase(std::remove(old->triggers.begin(), old->triggers.end(), &cs), old->triggers.end());
      old->dirty = true;
    }
    // An object must come out before it goes back in, because Bullet reads its layer group and
    // mask only when it is added.
    DetachStatic(cs);
    cs.owner = owner;
    cs.info.trigger = trigger;
    if (owner) {
      (trigger ? owner->triggers : owner->solids).push_back(&cs);
      owner->dirty = true;
    } else {
      cs.info.body = nullptr;
      cs.info.dynamic = false;
      AttachStatic(cs);
    }
  }
  for (auto& w : wheels_) {
    w.body = nullptr;
    w.assemblyRoot = nullptr;
    if (Rigidbody* rb = w.wheel->GetComponentInParent<Rigidbody>(); rb && rb->state_) w.body = rb->state_;
    // The loop does not stop at the first match, so the topmost registered body wins; w.body above
    // is the nearest one instead.
    for (Transform* t = w.wheel->transform(); t; t = t->parent())
      if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->state_) w.assemblyRoot = t;
    // Being dirty makes RebuildBody run again, which turns on the sweep for vehicles.
    if (w.body && !w.body->carriesWheels) {
      w.body->carriesWheels = true;
      w.body->dirty = true;
    }
  }
}

void World::Flush() {
  if (!anyDirty_) return;
  // Cleared before the work, because RebuildBody raises it again for a body with joints and
  // clearing it last would lose that request.
  anyDirty_ = false;
  // Depths and owners are worked out again only when a body, collider, wheel or parent link may
  // have changed; a property change skips straight to the rebuilds.
  if (structureDirty_) {
    structureDirty_ = false;
    for (auto& b : bodies_) {
      int d = Depth(b->body->transform());
      if (d != b->depth) b->depth = d;
    }
    bodiesByDepth_.clear();
    for (auto& b : bodies_) bodiesByDepth_.push_back(b.get());
    // Stable, so bodies of equal depth keep their registration order: A, B, C with depths 1, 0, 1
    // become B, A, C.
    std::stable_sort(bodiesByDepth_.begin(), bodiesByDepth_.end(),
                     [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
    ResolveOwners();
    for (auto& b : bodies_) {
      // Compound children in collider serial order, so rebuilds are repeatable.
      auto bySerial = [](const ColliderState* x, const ColliderState* y) { return x->serial < y->serial; };
      std::sort(b->solids.begin(), b->solids.end(), bySerial);
      std::sort(b->triggers.begin(), b->triggers.end(), bySerial);
    }
  }
  // A body refused for a non-finite pose is no longer dirty but also not in the world, so it is
  // tried again at each Flush that has work.
  for (auto& b : bodies_)
    if (b->dirty || !b->inWorld) RebuildBody(*b);
  // ResolveOwners has attached most static colliders by now; this picks up those still outside,
  // such as one whose position was not finite earlier.
  for (auto& c : colliders_)
    if (!c->owner && (c->shapeDirty || !c->objectInWorld)) {
      DetachStatic(*c);
      AttachStatic(*c);
    }
  // Comes last because a constraint needs its bodies built and placed, and RebuildBody destroys
  // the constraints of the bodies it touches. Broken joints stay broken.
  for (auto& j : joints_)
    if (!j->constraint && !j->broken) BuildJoint(*j);
}

// ---------------------------------------------------------------------------------------------
// Statics and triggers: one Bullet object per collider.

void World::AttachStatic(ColliderState& cs) {
  Collider* c = cs.collider;
  Transform* t = c->transform();
  EnsureShape(cs);
  if (cs.owner) return;  // carried triggers get their object when the body is rebuilt
  Vector3 p = t->TransformPoint(c->center());
  if (!IsFinite(p) || !IsFinite(t->rotation())) {
    Debug::LogError("Physics: " + Describe(c) + " has a non-finite position; it stays out of the world");
    return;
  }
  // The object is kept between stays in the world and may have served as a carried trigger before,
  // so its shape, pose and flags are all set anew below.
  if (!cs.object) cs.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *cs.object;
  o.setCollisionShape(cs.shape.get());
  o.setWorldTransform(btTransform(ToBt(t->rotation()), ToBt(p)));
  o.setUserPointer(&cs.info);
  o.setFriction(c->friction());
  o.setRestitution(c->bounciness());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.forceActivationState(ISLAND_SLEEPING);  // statics never need testing against each other
  cs.layer = LayerOf(c);
  // The group is a single bit, so layer 3 gives 8; the mask holds the layers it may meet.
  dynamics_->addCollisionObject(&o, 1 << cs.layer, Physics::GetLayerCollisionMask(cs.layer));
  cs.objectInWorld = true;
  // Lets a later move of the transform be noticed by comparing versions.
  cs.poseVersion = t->poseVersion();
}

// May be called at any time: a collider with no object, or one already out, is left alone. The
// object itself is kept for reuse.
void World::DetachStatic(ColliderState& cs) {
  if (cs.object && cs.objectInWorld) dynamics_->removeCollisionObject(cs.object.get());
  cs.objectInWorld = false;
}

// ---------------------------------------------------------------------------------------------
// Bodies.

int World::BodyFilterGroup(const BodyState& b, int* mask) const {
  // A compound's parts may sit on different layers; the body collides as the union of them.
  int group = 0, m = 0;
  // Solids on layers 2 and 5 give group 4 | 32 = 36. The stored layers must be current, so
  // RebuildBody refreshes them first.
  for (const ColliderState* cs : b.solids) {
    group |= 1 << cs->layer;
    m |= Physics::GetLayerCollisionMask(cs->layer);
  }
  // A body without solids uses the layer of its own object.
  if (group == 0) {
    int layer = LayerOf(b.body);
    group = 1 << layer;
    m = Physics::GetLayerCollisionMask(layer);
  }
  *mask = m;
  return group;
}

// Constraints go first, as they refer to the Bullet body. The joint records stay in b.joints, so
// Flush can build the constraints again.
void World::RemoveBodyFromWorld(BodyState& b) {
  for (JointState* j : b.joints) DestroyJointConstraint(*j);
  if (b.inWorld) dynamics_->removeRigidBody(b.rb.get());
  b.inWorld = false;
  for (ColliderState* t : b.triggers)
    if (t->object && t->objectInWorld) {
      dynamics_->removeCollisionObject(t->object.get());
      t->objectInWorld = false;
    }
}

void World::RebuildBody(BodyState& b) {
  const bool wasInWorld = b.inWorld;
  // The Bullet body sits at the centre of mass, so the object's pose is the body pose with the
  // offset undone: a body at y = 2.5 with an offset of 0.5 up means an object at y = 2. Taken
  // first, while the offset still belongs to this pose.
  const btTransform oldObjectPose = b.rb->getWorldTransform() * b.comOffset.inverse();
  RemoveBodyFromWorld(b);
  Rigidbody* rb = b.body;
  Transform* t = rb->transform();
  const btTransform objWorld = ObjectWorld(t);
  if (!IsFinite(t->position()) || !IsFinite(t->rotation())) {
    Debug::LogError("Physics: " + Describe(rb) + " has a non-finite position; it stays out of the world");
    b.dirty = false;
    return;
  }
  const btTransform objInv = objWorld.inverse();
  for (ColliderState* cs : b.solids) {
    cs->layer = LayerOf(cs->collider);
    EnsureShape(*cs);
  }
  BuildMassProperties(b);

  // Shape: the single child itself when it sits exactly on the body frame, else a compound.
  const btTransform frameInv = b.comOffset.inverse();
  // Goes from world to object space, then to the frame at the centre of mass, which is where
  // Bullet expects child poses.
  auto childLocal = [&](const ColliderState* cs) { return frameInv * (objInv * ColliderPose(*cs->collider)); };
  btCollisionShape* shape = &b.empty;
  b.compound.reset();
  if (b.solids.size() == 1) {
    btTransform local = childLocal(b.solids[0]);
    // The origin may be off by up to a millionth of a unit. The outer fabs is for rounding and the
    // inner one because q and −q are the same rotation, so w near −1 also means no turn.
    if (local.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(local.getRotation().w()) - 1.0f) < 1e-7f) {
      shape = b.solids[0]->shape.get();
      b.solids[0]->childIndex = 0;
    }
  }
  // Still the empty shape here means several solids, or a single one that is off the body frame.
  if (shape == &b.empty && !b.solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
      // The compound only points to the child shapes; the collider records own them and must keep
      // them alive as long as it is in use.
      b.compound->addChildShape(childLocal(b.solids[i]), b.solids[i]->shape.get());
      b.solids[i]->childIndex = static_cast<int>(i);
    }
    shape = b.compound.get();
  }
  float friction = 0.0f, restitution = 0.0f;
  b.minExtent = 1e9f;
  for (ColliderState* cs : b.solids) {
    cs->info.body = &b;
    // Bullet has one friction and one restitution per body, so the parts are averaged: 0.4 and 0.8
    // give 0.6.
    friction += cs->collider->friction();
    restitution += cs->collider->bounciness();
    b.minExtent = std::min(b.minExtent, ShapeMinExtent(*cs->shape));
  }
  // Without solids the averages would divide by zero and the extent would stay at 1e9.
  if (b.solids.empty()) {
    friction = 0.6f;
    b.minExtent = 0.1f;
  } else {
    friction /= static_cast<float>(b.solids.size());
    restitution /= static_cast<float>(b.solids.size());
  }

  btRigidBody& body = *b.rb;
  body.setCollisionShape(shape);
  body.setFriction(friction);
  body.setRestitution(restitution);
  const bool kinematic = rb->isKinematic_;
  b.info.dynamic = !kinematic;
  // Both bits are cleared first, so a body that switches between kinematic and dynamic does not
  // keep its old kind.
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.setMassProps(kinematic ? 0.0f : rb->mass_, kinematic ? btVector3(0, 0, 0) : b.inertia);
  body.updateInertiaTensor();
  // Under a parent scaled to zero the transform no longer says where the body is: it stays put.
  const bool keepPose = wasInWorld && UnderCollapsedParent(t);
  // A body entering the world has no earlier pose to keep, so it takes the transform's even under
  // a collapsed parent.
  body.setCenterOfMassTransform((keepPose ? oldObjectPose : objWorld) * b.comOffset);
  // Bullet derives a kinematic body's velocity from its last pose, which for a body (re)entering
  // the world is wherever it was before (the origin when new): placing it is not a move.
  body.setInterpolationWorldTransform(body.getWorldTransform());
  // Bits 2, 4 and 8 lock movement along x, y and z, and 16, 32 and 64 lock turning about them. A
  // value of 10 (2 + 8) gives the linear factor (0, 1, 0), so the body moves only along y.
  auto bits = static_cast<int>(rb->constraints_);
  body.setLinearFactor(btVector3(bits & 2 ? 0.0f : 1.0f, bits & 4 ? 0.0f : 1.0f, bits & 8 ? 0.0f : 1.0f));
  body.setAngularFactor(btVector3(bits & 16 ? 0.0f : 1.0f, bits & 32 ? 0.0f : 1.0f, bits & 64 ? 0.0f : 1.0f));
  if (kinematic) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    // The factors limit later impulses, not speed the body already has, so motion along a newly
    // locked axis has to be removed here.
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
  }
  // Sweep fast bodies against thin geometry (continuous bodies and vehicles, the bodies that carry
  // wheels): Bullet's CCD starts when a step moves the body further than the threshold and sweeps
  // a sphere of the given radius.
  const bool swept = !kinematic && (rb->ccdMode_ != CollisionDetectionMode::Discrete || b.carriesWheels);
  // A threshold of 0 turns the sweep off. With a smallest extent of 0.2, a swept body starts
  // sweeping once a step moves it more than 0.1, with a sphere of radius 0.16.
  body.setCcdMotionThreshold(swept ? b.minExtent * 0.5f : 0.0f);
  body.setCcdSweptSphereRadius(b.minExtent * 0.8f);
  int mask = 0;
  int group = BodyFilterGroup(b, &mask);
  // Bullet takes group and mask only here, so a layer change needs the body removed and added
  // again.
  dynamics_->addRigidBody(&body, group, mask);
  b.inWorld = true;
  b.dirty = false;
  b.poseVersion = t->poseVersion();

  // Carried triggers: their own objects, moved with the body after every step.
  const btTransform bodyWorld = objWorld * b.comOffset;
  for (ColliderState* cs : b.triggers) {
    Collider* c = cs->collider;
    cs->info.body = &b;
    cs->info.dynamic = false;
    cs->layer = LayerOf(c);
    EnsureShape(*cs);
    const btTransform w = ColliderPose(*c);
    // Stores the trigger's pose relative to the body, so its world pose can be had later as body
    // pose times localInBody.
    cs->localInBody = bodyWorld.inverse() * w;
    if (!cs->object) cs->object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *cs->object;
    o.setCollisionShape(cs->shape.get());
    o.setWorldTransform(w);
    o.setUserPointer(&cs->info);
    // Kinematic because the engine moves it, and without contact response so that it pushes
    // nothing and the dispatcher gives it the cheap overlap test.
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o.forceActivationState(DISABLE_DEACTIVATION);
    dynamics_->addCollisionObject(&o, 1 << cs->layer, Physics::GetLayerCollisionMask(cs->layer));
    cs->objectInWorld = true;
  }
  if (!b.joints.empty()) anyDirty_ = true;  // the joints are rebuilt at the end of the next Flush
}

void World::Teleport(BodyState& b) {
  Transform* t = b.body->transform();
  if (!IsFinite(t->position()) || !IsFinite(t->rotation())) {
    Debug::LogError("Physics: " + Describe(b.body) + " was moved to a non-finite pose; the move is refused");
    // Undoes the move by writing the pose Bullet still has, converted back from the centre of
    // mass, into the transform.
    btTransform w = b.rb->getWorldTransform() * b.comOffset.inverse();
    t->SetWorldPoseFromPhysics(FromBt(w.getOrigin()), FromBt(w.getRotation()));
    // Read after the write, so this correction is not taken for another move.
    b.poseVersion = t->poseVersion();
    return;
  }
  btTransform w = ObjectWorld(t) * b.comOffset;
  if (b.body->isKinematic_) {
    b.rb->setWorldTransform(w);  // Bullet derives the kinematic velocity from the move
  } else {
    // Unlike the plain setter this also moves the interpolation pose, so the jump is not blended
    // over. The velocity is kept, and waking the body lets it react to its new surroundings.
    b.rb->setCenterOfMassTransform(w);
    b.rb->activate(true);
  }
  b.poseVersion = t->poseVersion();
}

// The amounts are changes of velocity, added without dividing by mass: a linear 3 adds 3 units per
// second to a light and a heavy body alike. Locked axes take nothing, and kinematic bodies ignore
// the call.
void World::ApplyImpulse(BodyState& b, btVector3 linear, btVector3 angular) {
  btRigidBody& r = *b.rb;
  if (b.body->isKinematic_) return;
  // A sleeping body would not move with its new velocity.
  r.activate(true);
  r.setLinearVelocity(r.getLinearVelocity() + linear * r.getLinearFactor());
  r.setAngularVelocity(r.getAngularVelocity() + angular * r.getAngularFactor());
}

// ---------------------------------------------------------------------------------------------
// Joints.

void World::DestroyJointConstraint(JointState& js) {
  // Several paths may reach the same joint, such as removing the joint and then its body, so a
  // missing constraint is fine.
  if (!js.constraint) return;
  // The world must let go of the constraint before it is freed. The joint's ends and the bodies'
  // joint lists are left to the caller, so callers can loop over b.joints while calling this.
  dynamics_->removeConstraint(js.constraint.get());
  js.constraint.reset();
}

}  // namespace engine::physics_detail
