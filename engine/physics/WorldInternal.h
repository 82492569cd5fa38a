#pragma once
// The physics world behind the components: Bullet objects, the bookkeeping that ties them to
// colliders and bodies, and the step. Private to engine/physics.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
class PhysicsDebugDraw;
}

namespace engine::physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
bool IsFinite(Vector3 v);
bool IsFinite(Quaternion q);
/// True when an ancestor has a zero scale on some axis (a cut limb): the transform then sits on
/// that ancestor's origin and no longer says where a body below it is.
bool UnderCollapsedParent(const Transform* t);
/// "'Name' (Type)" for messages.
std::string Describe(const Component* c);
/// World pose of a collider's shape: its object's rotation, at its centre.
btTransform ColliderPose(const Collider& c);
/// The component's object layer, or 0 when it is out of range (refused at load).
int LayerOf(const Component* c);
/// Validate's layer check: false with a message when the object's layer is not 0..31.
bool CheckLayer(const Component* c, std::string& error);
/// Logs and returns false when `v` is not finite or not positive (`positive`) / not ≥ 0.
bool AcceptScalar(const Component* c, const char* what, float v, bool positive);

struct BodyState;
struct ColliderState;

/// What a Bullet collision object stands for (its user pointer).
struct ObjectInfo {
  BodyState* body = nullptr;          // the body it moves with (compound, or a carried trigger)
  ColliderState* collider = nullptr;  // set when the object is one collider (statics, triggers)
  bool trigger = false;
  bool dynamic = false;  // moves under forces (not static, not kinematic)
};

class World;

struct ColliderState {
  World* world = nullptr;  // the world that made this record
  Collider* collider = nullptr;
  uint32_t serial = 0;
  std::unique_ptr<btCollisionShape> shape;  // local shape with the world scale baked in
  Vector3 shapeScale;                       // the scale `shape` was built for
  bool shapeDirty = true;
  BodyState* owner = nullptr;                 // body whose compound holds it, or that carries it
  std::unique_ptr<btCollisionObject> object;  // own object: statics and triggers
  ObjectInfo info;
  btTransform localInBody;  // pose relative to the owner's Bullet frame (triggers)
  int layer = 0;
  int childIndex = -1;       // index in the owner's compound
  uint32_t poseVersion = 0;  // statics: transform version last synced
  uint32_t queryStamp = 0;   // OverlapSphere de-duplication
  bool objectInWorld = false;
};

struct JointState {
  World* world = nullptr;
  Joint* joint = nullptr;
  uint32_t serial = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyState* a = nullptr;
  BodyState* b = nullptr;
  btTransform objFrameA, objFrameB;  // joint frame relative to each object's transform
  bool framesKnown = false;
  bool broken = false;
};

struct BodyState {
  World* world = nullptr;
  Rigidbody* body = nullptr;
  uint32_t serial = 0;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderState*> solids;    // compound children, child index order
  std::vector<ColliderState*> triggers;  // triggers carried along
  std::vector<JointState*> joints;       // joints touching this body
  btTransform comOffset;                 // Bullet frame relative to the object: (principal axes, COM)
  ObjectInfo info;
  btVector3 force{0, 0, 0}, torque{0, 0, 0};  // accumulated for the next step (N, N·m)
  btVector3 inertia{1, 1, 1};
  btVector3 stepVelocity{0, 0, 0}, stepAngular{0, 0, 0};  // velocities entering the last step
  uint32_t poseVersion = 0;
  int depth = 0;           // bodies above it in the hierarchy
  float minExtent = 0.1f;  // smallest half extent of its shapes (CCD)
  bool inWorld = false;
  bool dirty = true;  // shape or mass properties need rebuilding
  bool hasMove = false, hasRotate = false;
  bool movedKinematic = false;  // a kinematic move happened this step
  bool reportedNonFinite = false;
  int groundedWheels = 0;      // wheels on the ground this step (they share its mass)
  bool carriesWheels = false;  // a vehicle: swept against thin geometry
  Vector3 movePosition;
  Quaternion moveRotation;
};

/// A candidate or current touching pair, keyed by the two colliders' serials (low, high).
struct ContactPair {
  uint64_t key = 0;
  ColliderState* a = nullptr;  // lower serial
  ColliderState* b = nullptr;
  float distance = 0.0f;
  btVector3 pointOnB{0, 0, 0};
  btVector3 normalOnB{0, 0, 0};  // from b towards a
  bool trigger = false;
  bool operator<(const ContactPair& o) const { return key < o.key; }
};

struct ContactEvent {
  enum Kind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit } kind;
  Ref<Collider> a, b;
  btVector3 point, normalOnB;
  btVector3 relativeVelocity;  // a's velocity minus b's at the point, entering the step
  float distance;
};

/// The closest ray hit the queries and wheels agree on.
struct RayResult {
  ColliderState* collider = nullptr;
  const btCollisionObject* object = nullptr;
  float fraction = 1.0f;
  btVector3 point{0, 0, 0}, normal{0, 0, 0};
};

struct WheelScratch {
  WheelCollider* wheel = nullptr;
  uint32_t serial = 0;
  BodyState* body = nullptr;
  Transform* assemblyRoot = nullptr;
  bool hit = false;
  float hitDistance = 0.0f;
  btVector3 from, to, point, normal;
  ColliderState* ground = nullptr;
};

class World {
 public:
  World();
  ~World();

  // ---- registration, from the components ----
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void BodyPropertiesChanged(Rigidbody* rb);
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  void AddWheel(WheelCollider* w);
  void RemoveWheel(WheelCollider* w);
  void HierarchyChanged() { structureDirty_ = anyDirty_ = true; }

  /// Applies pending changes: new and removed objects, re-parenting, rebuilt shapes and joints.
  void Flush();
  void Step(float dt);

  // ---- queries ----
  bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, int mask, RaycastHit* hit);
  int OverlapSphere(Vector3 centre, float radius, int mask, std::vector<Collider*>& out);
  Vector3 ClosestPoint(const Collider* c, Vector3 p);

  // ---- body access ----
  void Teleport(BodyState& b);  // body to its transform's pose
  void ApplyImpulse(BodyState& b, btVector3 linear, btVector3 angular);
  btTransform ObjectWorld(const Transform* t) const;

  void DrawDebug(PhysicsDebugDraw& sink, int what);
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }

 private:
  BodyState* FindOwner(Collider* c) const;
  void ResolveOwners();
  void RebuildBody(BodyState& b);
  void RemoveBodyFromWorld(BodyState& b);
  void BuildMassProperties(BodyState& b);
  void AttachStatic(ColliderState& cs);
  void DetachStatic(ColliderState& cs);
  void DestroyJointConstraint(JointState& js);
  void BuildJoint(JointState& js);
  void PurgePairs(const ColliderState* cs);
  int BodyFilterGroup(const BodyState& b, int* mask) const;

  /// Closest non-trigger collider on `mask` from `from` to `to`, skipping colliders the ray starts
  /// inside and, with `excludeRoot`, every collider and body under that transform.
  bool RayClosest(const btVector3& from, const btVector3& to, int mask, const Transform* excludeRoot, RayResult& out);

 public:
  ColliderState* ColliderForQuery(const ObjectInfo* info, int childIndex) const;

 private:
  ColliderState* ColliderFor(const ObjectInfo* info, int childIndex) const;
  void SyncFromTransforms();
  void StepWheels(float dt);
  void IntegrateForces(float dt);
  void WriteBack();
  void CollectContacts();
  void DispatchEvents();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btOverlappingPairCache> pairCache_;  // before the broadphase that uses it
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<BodyState>> bodies_;         // serial order
  std::vector<std::unique_ptr<ColliderState>> colliders_;  // serial order
  std::vector<std::unique_ptr<JointState>> joints_;
  std::vector<WheelScratch> wheels_;
  std::vector<BodyState*> bodiesByDepth_;
  std::vector<ContactPair> pairs_, newPairs_;
  std::vector<ContactEvent> events_;

  btSphereShape querySphere_{1.0f};
  btCollisionObject queryObject_;
  uint32_t queryStamp_ = 0;

  uint32_t nextSerial_ = 1;
  int steps_ = 0;
  bool structureDirty_ = false;
  bool anyDirty_ = false;
  bool dispatching_ = false;
};

/// The world of the current PhysicsSystem, or null.
World* CurrentWorld();

}  // namespace engine::physics_detail
