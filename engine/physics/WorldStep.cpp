#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WorldInternal.h"

namespace engine::physics_detail {
namespace {

// A pair starts touching at distance ≤ 0 and keeps touching while within this distance, so
// resting contacts that hover around zero do not flicker between enter and exit.
constexpr float kStayDistance = 0.01f;

const ObjectInfo* InfoOf(const btCollisionObject* o) { return static_cast<const ObjectInfo*>(o->getUserPointer()); }

bool LayersCollide(int a, int b) { return (Physics::GetLayerCollisionMask(a) >> b) & 1; }

void SetPoseKeepingFinite(Transform* t, const btTransform& w) {
  Vector3 oldPos = t->localPosition();
  Quaternion oldRot = t->localRotation();
  t->SetWorldPoseFromPhysics(FromBt(w.getOrigin()), FromBt(w.getRotation()));
  // Under a parent scaled to zero the local pose cannot represent the body: leave it as it was.
  if (!IsFinite(t->localPosition()) || !IsFinite(t->localRotation())) {
    t->SetLocalPosition(oldPos);
    t->SetLocalRotation(oldRot);
  }
}

}  // namespace

bool UnderCollapsedParent(const Transform* t) {
  if (!t->parent()) return false;
  const Vector3 s = t->parent()->lossyScale();
  return std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f || std::fabs(s.z) < 1e-6f;
}

ColliderState* World::ColliderFor(const ObjectInfo* info, int childIndex) const {
  if (info->collider) return info->collider;
  if (!info->body) return nullptr;
  const auto& solids = info->body->solids;
  if (solids.size() == 1) return solids[0];
  if (childIndex >= 0 && childIndex < static_cast<int>(solids.size())) return solids[static_cast<size_t>(childIndex)];
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// One physics step:
//   1. pending world changes (Flush) and transforms moved by code (teleports, kinematic targets);
//   2. wheels: suspension rays and their forces;
//   3. forces: accumulated forces and torques, gravity and drag, integrated into the velocities;
//   4. one Bullet step of dt;
//   5. poses written back to the transforms, parents before children;
//   6. touching pairs diffed against the last step; enter/exit events dispatched.
void World::Step(float dt) {
  Flush();
  SyncFromTransforms();
  StepWheels(dt);
  IntegrateForces(dt);
  dynamics_->stepSimulation(dt, 0, dt);
  WriteBack();
  CollectContacts();
  ++steps_;
  DispatchEvents();
}

void World::SyncFromTransforms() {
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    Transform* t = b.body->transform();
    if (b.hasMove || b.hasRotate) {
      Vector3 p = b.hasMove ? b.movePosition : t->position();
      Quaternion q = b.hasRotate ? b.moveRotation : t->rotation();
      b.hasMove = b.hasRotate = false;
      btTransform w = btTransform(ToBt(q), ToBt(p)) * b.comOffset;
      if (b.body->isKinematic_) {
        b.rb->setWorldTransform(w);
        b.movedKinematic = true;
      } else {
        b.rb->setCenterOfMassTransform(w);
        b.rb->activate(true);
      }
    } else if (t->poseVersion() != b.poseVersion) {
      // A rescaled body (a limb cut by scaling it to zero) gets its shapes rebuilt at the new size.
      for (const ColliderState* cs : b.solids)
        if (!(cs->collider->transform()->lossyScale() == cs->shapeScale)) {
          b.dirty = anyDirty_ = true;
          break;
        }
      if (UnderCollapsedParent(t)) {
        // A parent scaled to zero (a cut limb) pulls this transform onto its origin; that is not
        // a move, and the body stays where the physics has it.
        b.poseVersion = t->poseVersion();
        continue;
      }
      Teleport(b);
      if (b.body->isKinematic_) b.movedKinematic = true;
    }
  }
  for (auto& cp : colliders_) {
    ColliderState& cs = *cp;
    if (LayerOf(cs.collider) != cs.layer) {
      cs.shapeDirty = true;  // re-added with the new layer's group and mask
      structureDirty_ = anyDirty_ = true;
      continue;
    }
    if (cs.owner || !cs.objectInWorld) continue;
    Transform* t = cs.collider->transform();
    if (t->poseVersion() == cs.poseVersion) continue;
    cs.poseVersion = t->poseVersion();
    if (!(t->lossyScale() == cs.shapeScale)) {
      cs.shapeDirty = true;
      anyDirty_ = true;
      continue;
    }
    Vector3 p = t->TransformPoint(cs.collider->center());
    if (!IsFinite(p) || !IsFinite(t->rotation())) {
      Debug::LogError("Physics: " + Describe(cs.collider) + " was moved to a non-finite pose; the move is refused");
      continue;
    }
    cs.object->setWorldTransform(btTransform(ToBt(t->rotation()), ToBt(p)));
    dynamics_->updateSingleAabb(cs.object.get());
  }
  if (anyDirty_) Flush();
}

void World::IntegrateForces(float dt) {
  const btVector3 g = ToBt(Physics::gravity());
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    Rigidbody* rb = b.body;
    btRigidBody& r = *b.rb;
    const bool pushed = !b.force.isZero() || !b.torque.isZero();
    if (rb->isKinematic_ || (!pushed && !r.isActive())) {
      b.stepVelocity = rb->isKinematic_ ? r.getLinearVelocity() : btVector3(0, 0, 0);
      b.stepAngular = rb->isKinematic_ ? r.getAngularVelocity() : btVector3(0, 0, 0);
      b.force.setZero();
      b.torque.setZero();
      continue;
    }
    if (pushed) r.activate(true);
    btVector3 v = r.getLinearVelocity();
    btVector3 w = r.getAngularVelocity();
    // v = (v + (g + F/m)·dt) · max(0, 1 − drag·dt); likewise ω with I⁻¹·T and the angular drag.
    if (rb->useGravity_) v += g * dt;
    v += b.force * (r.getInvMass() * dt);
    w += r.getInvInertiaTensorWorld() * b.torque * dt;
    v *= std::max(0.0f, 1.0f - rb->drag_ * dt);
    w *= std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
    v *= r.getLinearFactor();
    w *= r.getAngularFactor();
    const float wMax = rb->maxAngularVelocity_;
    if (w.length2() > wMax * wMax) w *= wMax / w.length();
    r.setLinearVelocity(v);
    r.setAngularVelocity(w);
    b.stepVelocity = v;
    b.stepAngular = w;
    b.force.setZero();
    b.torque.setZero();
  }
}

void World::WriteBack() {
  for (BodyState* bp : bodiesByDepth_) {
    BodyState& b = *bp;
    if (!b.inWorld) continue;
    const btRigidBody& r = *b.rb;
    if (b.body->isKinematic_) {
      if (!b.movedKinematic) continue;
      b.movedKinematic = false;
    } else if (!r.isActive() && b.depth == 0) {
      continue;  // asleep and nobody above it moved it
    }
    const btTransform& bodyWorld = r.getWorldTransform();
    SetPoseKeepingFinite(b.body->transform(), bodyWorld * b.comOffset.inverse());
    for (ColliderState* t : b.triggers)
      if (t->objectInWorld) t->object->setWorldTransform(bodyWorld * t->localInBody);
  }
  for (auto& b : bodies_) b->poseVersion = b->body->transform()->poseVersion();
}

// ---------------------------------------------------------------------------------------------
// Contacts.

void World::CollectContacts() {
  newPairs_.clear();
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const ObjectInfo* ia = InfoOf(m->getBody0());
    const ObjectInfo* ib = InfoOf(m->getBody1());
    if (!ia || !ib) continue;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kStayDistance) continue;
      ColliderState* ca = ColliderFor(ia, pt.m_index0);
      ColliderState* cb = ColliderFor(ib, pt.m_index1);
      if (!ca || !cb || ca == cb || !LayersCollide(ca->layer, cb->layer)) continue;
      ContactPair p;
      p.distance = pt.getDistance();
      p.trigger = ca->info.trigger || cb->info.trigger;
      // normalWorldOnB points from B towards A.
      if (ca->serial < cb->serial) {
        p.a = ca, p.b = cb;
        p.pointOnB = pt.getPositionWorldOnB();
        p.normalOnB = pt.m_normalWorldOnB;
      } else {
        p.a = cb, p.b = ca;
        p.pointOnB = pt.getPositionWorldOnA();
        p.normalOnB = -pt.m_normalWorldOnB;
      }
      p.key = (uint64_t(p.a->serial) << 32) | p.b->serial;
      newPairs_.push_back(p);
    }
  }
  std::sort(newPairs_.begin(), newPairs_.end(), [](const ContactPair& x, const ContactPair& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  newPairs_.erase(std::unique(newPairs_.begin(), newPairs_.end(),
                              [](const ContactPair& x, const ContactPair& y) { return x.key == y.key; }),
                  newPairs_.end());
  newPairs_.erase(std::remove_if(newPairs_.begin(), newPairs_.end(),
                                 [this](const ContactPair& p) {
                                   if (p.distance <= 0.0f) return false;
                                   return !std::binary_search(pairs_.begin(), pairs_.end(), p);
                                 }),
                  newPairs_.end());

  // Merge the sorted sets: new keys begin, missing keys end.
  size_t i = 0, j = 0;
  auto emit = [this](const ContactPair& p, bool enter) {
    ContactEvent e;
    e.kind = p.trigger ? (enter ? ContactEvent::TriggerEnter : ContactEvent::TriggerExit)
                       : (enter ? ContactEvent::CollisionEnter : ContactEvent::CollisionExit);
    e.a = p.a->collider;
    e.b = p.b->collider;
    e.point = p.pointOnB;
    e.normalOnB = p.normalOnB;
    e.distance = p.distance;
    auto velocityAt = [&e](const ColliderState* cs) {
      const BodyState* b = cs->owner;
      if (!b || !b->inWorld) return btVector3(0, 0, 0);
      return b->stepVelocity + b->stepAngular.cross(e.point - b->rb->getCenterOfMassPosition());
    };
    e.relativeVelocity = velocityAt(p.a) - velocityAt(p.b);
    events_.push_back(e);
  };
  while (i < pairs_.size() || j < newPairs_.size()) {
    if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i].key < newPairs_[j].key)) {
      emit(pairs_[i++], false);
    } else if (i == pairs_.size() || newPairs_[j].key < pairs_[i].key) {
      emit(newPairs_[j++], true);
    } else {
      ++i, ++j;
    }
  }
  pairs_.swap(newPairs_);
}

namespace {

template <class F>
void ForEachComponent(GameObject* go, F&& f) {
  if (!go->activeInHierarchy()) return;
  const auto& list = go->components();
  for (size_t k = 0; k < list.size(); ++k) {  // handlers may add components: index, not iterators
    Component* c = list[k].get();
    if (!c->IsDestroyPending()) f(c);
  }
}

void Send(const ContactEvent& e, Collider* self, Collider* other, bool selfIsA) {
  GameObject* own = self->gameObject();
  GameObject* bodyObject = self->bodyObject();
  auto deliver = [&](auto&& call) {
    ForEachComponent(own, call);
    if (bodyObject != own) ForEachComponent(bodyObject, call);
  };
  switch (e.kind) {
    case ContactEvent::TriggerEnter:
      deliver([other](Component* c) { c->OnTriggerEnter(other); });
      break;
    case ContactEvent::TriggerExit:
      deliver([other](Component* c) { c->OnTriggerExit(other); });
      break;
    case ContactEvent::CollisionEnter:
    case ContactEvent::CollisionExit: {
      Collision col;
      col.collider = other;
      col.rigidbody = other->attachedRigidbody();
      col.gameObject = other->bodyObject();
      col.thisCollider = self;
      if (e.kind == ContactEvent::CollisionEnter) {
        col.contact.point = FromBt(e.point);
        // The stored normal points from b to a; each side sees it pointing at itself.
        col.contact.normal = FromBt(selfIsA ? e.normalOnB : -e.normalOnB);
        col.contact.separation = e.distance;
        col.relativeVelocity = FromBt(selfIsA ? e.relativeVelocity : -e.relativeVelocity);
      }
      if (e.kind == ContactEvent::CollisionEnter) {
        deliver([&col](Component* c) { c->OnCollisionEnter(col); });
      } else {
        deliver([&col](Component* c) { c->OnCollisionExit(col); });
      }
      break;
    }
  }
}

}  // namespace

void World::DispatchEvents() {
  if (dispatching_) return;
  dispatching_ = true;
  for (size_t i = 0; i < events_.size(); ++i) {
    const ContactEvent e = events_[i];
    if (Collider* a = e.a.Get(); a && e.b.Get()) Send(e, a, e.b.Get(), true);
    if (Collider* b = e.b.Get(); b && e.a.Get()) Send(e, b, e.a.Get(), false);
  }
  events_.clear();
  dispatching_ = false;
}

}  // namespace engine::physics_detail
