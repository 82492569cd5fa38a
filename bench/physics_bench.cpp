// The physics layer against bare Bullet on the same game-like scene: a drawn path (a compound of
// 40 children on a 500 kg body), a two-wheeled vehicle, an 11-body ragdoll held to it by pinners
// and 60 loose bodies. Prints
//   physics_overhead_ratio   time per step through our layer / the same bodies in bare Bullet
//   physics_allocs_per_step  heap allocations per step in the steady state (operator new and Bullet's)
//   query_overhead_ratio     Raycast + OverlapSphere through our layer / bare Bullet queries
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/StandardEngine.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WorldInternal.h"  // the contact count, for the report

// ---- every heap allocation of the program is counted, Bullet's own included ----
#include "bench/CountingAllocator.h"

namespace {

using namespace engine;
// Ours passes this as the length of an engine frame, Bare as the length of a Bullet step, so both
// scenes cover the same time per Step().
constexpr float kStep = 0.02f;
constexpr int kPathNodes = 20;  // 20 capsules + 20 boxes
constexpr int kLoose = 60;
// Bare turns these layer numbers into collision bits: 9 becomes 1 << 9 = 512 and 10 becomes 1 <<
// 10 = 1024.
constexpr int kVehicleLayer = 9, kRiderLayer = 10;
constexpr float kMotorTorque = 6.0f;

// ---- the scene's numbers, shared by both builds ----
struct Part {
  const char* name;
  int parent;      // index in kRagdoll, −1 for the pelvis
  Vector3 offset;  // from the pelvis
  Vector3 size;
  float mass;
};
// A parent must stand before its children: both builds look the parent up among the parts already
// made. LowerArmL, for one, names index 3, UpperArmL, made one turn earlier.
const Part kRagdoll[11] = {
    {"Pelvis", -1, {0, 0, 0}, {0.35f, 0.2f, 0.2f}, 10},
    {"Chest", 0, {0, 0.35f, 0}, {0.4f, 0.4f, 0.2f}, 12},
    {"Head", 1, {0, 0.72f, 0}, {0.22f, 0.25f, 0.22f}, 4},
    {"UpperArmL", 1, {-0.38f, 0.45f, 0}, {0.3f, 0.1f, 0.1f}, 2},
    {"LowerArmL", 3, {-0.7f, 0.45f, 0}, {0.3f, 0.09f, 0.09f}, 1.5f},
    {"UpperArmR", 1, {0.38f, 0.45f, 0}, {0.3f, 0.1f, 0.1f}, 2},
    {"LowerArmR", 5, {0.7f, 0.45f, 0}, {0.3f, 0.09f, 0.09f}, 1.5f},
    {"ThighL", 0, {-0.1f, -0.32f, 0}, {0.14f, 0.4f, 0.14f}, 6},
    {"ShinL", 7, {-0.1f, -0.75f, 0}, {0.12f, 0.4f, 0.12f}, 4},
    {"ThighR", 0, {0.1f, -0.32f, 0}, {0.14f, 0.4f, 0.14f}, 6},
    {"ShinR", 9, {0.1f, -0.75f, 0}, {0.12f, 0.4f, 0.12f}, 4},
};
// Indexes into kRagdoll: the lower arms (4, 6) and the shins (8, 10) bend about one axis; the
// other parts with a parent get a cone joint.
bool IsHinge(int i) { return i == 4 || i == 6 || i == 8 || i == 10; }
const Vector3 kCart{-3, 1.2f, 0};
const Vector3 kPelvis{-3, 2.3f, 0};
// Nodes lie half a unit apart along x, centred on zero: i = 0 gives -4.75, i = 19 gives 4.75.
Vector3 PathNode(int i) { return {-4.75f + 0.5f * static_cast<float>(i), 1.5f, 0}; }
// Ten columns and, for 60 bodies, six rows, with z cycling through -1, 0 and 1. Body 25 is in
// column 5, row 2: x = 16, y = 2.9, z = 0.
Vector3 LoosePosition(int i) {
  return {10.0f + static_cast<float>(i % 10) * 1.2f, 0.5f + static_cast<float>(i / 10) * 1.2f,
          static_cast<float>(i % 3) - 1.0f};
}
// Pinner: F = k·(target − p) − c·v, per kg.
constexpr float kPinK = 400.0f, kPinC = 40.0f;

// ---------------------------------------------------------------------------------------------
// Through our layer.

class Pinner : public Component {
  PF_COMPONENT(Pinner)
 public:
  Rigidbody* body = nullptr;
  Transform* anchor = nullptr;
  // In the anchor's local space, so the target moves and turns with the anchor.
  Vector3 offset;
  void FixedUpdate() override {
    Vector3 target = anchor->TransformPoint(offset);
    // Scaling both terms by the mass gives a head of 4 kg and a chest of 12 kg the same
    // acceleration for the same error. With 400 and 40 the damping is critical for a free body,
    // 2·sqrt(400) = 40, so a change to one constant calls for a change to the other. Bare::Step
    // applies the same formula.
    body->AddForce((target - body->position()) * (kPinK * body->mass()) - body->velocity() * (kPinC * body->mass()));
  }
};

struct Ours {
  std::unique_ptr<StandardEngine> host;
  Engine* engine = nullptr;  // host's engine
  // Kept between calls, so an overlap query can reuse its storage.
  std::vector<Collider*> scratch;

  Ours() {
    host = std::make_unique<StandardEngine>(StandardEngine::kPhysics);
    engine = &host->engine();
    Debug::SetEchoToStdout(false);
    // The rider is held to the cart by forces alone, without contacts between the two; Bare gets
    // the same from its group masks.
    Physics::IgnoreLayerCollision(kVehicleLayer, kRiderLayer);
    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 20});

    GameObject* holder = GameObject::Create("PathHolder");
    // Each node is a capsule lying along z plus a box a quarter unit further on, filling the half
    // unit to the next node. All 40 hang under one holder, which carries the single body.
    for (int i = 0; i < kPathNodes; ++i) {
      GameObject* n = GameObject::Create("Node");
      n->transform()->SetPosition(PathNode(i));
      auto* c = n->AddComponent<CapsuleCollider>();
      c->SetRadius(0.15f);
      c->SetHeight(1.0f);
      c->SetDirection(2);
      GameObject* b = GameObject::Create("Segment");
      b->transform()->SetPosition(PathNode(i) + Vector3{0.25f, 0, 0});
      b->AddComponent<BoxCollider>()->SetSize({0.5f, 0.3f, 1});
      n->transform()->SetParent(holder->transform());
      b->transform()->SetParent(holder->transform());
    }
    auto* path = holder->AddComponent<Rigidbody>();
    path->SetMass(500);
    path->SetConstraints(48);

    GameObject* cart = GameObject::Create("Cart");
    cart->layer = kVehicleLayer;
    cart->transform()->SetPosition(kCart);
    // The quarter turn points the cart's local z along world x, so the wheels at z = ±0.45 below
    // sit one behind the other along the path.
    cart->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    cart->AddComponent<BoxCollider>()->SetSize({0.4f, 0.2f, 1.0f});
    auto* body = cart->AddComponent<Rigidbody>();
    body->SetMass(20);
    // Keeps the cart in the x-y plane: it may move along x and y and turn about z. Bare states the
    // same with its linear and angular factors.
    body->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY |
                         RigidbodyConstraints::FreezePositionZ);
    for (float z : {0.45f, -0.45f}) {
      GameObject* w = GameObject::Create("Wheel", cart->transform());
      w->layer = kVehicleLayer;
      w->transform()->SetLocalPosition({0, -0.1f, z});
      auto* wc = w->AddComponent<WheelCollider>();
      // Bare::Step repeats these wheel numbers as literals: its ray of 0.35 is radius 0.2 plus
      // travel 0.15, and its 0.045 is 0.3 of that travel. Change them in both places or the ratio
      // compares different vehicles.
      wc->radius = 0.2f;
      wc->suspensionDistance = 0.15f;
      wc->suspensionSpring = {4000.0f, 300.0f, 0.3f};
      wc->motorTorque = kMotorTorque;
    }

    std::vector<Rigidbody*> parts;
    for (const Part& p : kRagdoll) {
      GameObject* go =
          GameObject::Create(p.name, p.parent < 0 ? nullptr : parts[static_cast<size_t>(p.parent)]->transform());
      go->layer = kRiderLayer;
      // A world position, set after parenting: the offsets in kRagdoll are from the pelvis, not
      // from the parent part.
      go->transform()->SetPosition(kPelvis + p.offset);
      go->AddComponent<BoxCollider>()->SetSize(p.size);
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetMass(p.mass);
      if (p.parent >= 0) {
        // The part joins the list only at the end of the turn, so the list's size here is the
        // part's own index: 4 at LowerArmL, hence a hinge.
        Joint* j = IsHinge(static_cast<int>(parts.size())) ? static_cast<Joint*>(go->AddComponent<HingeJoint>())
                                                           : go->AddComponent<CharacterJoint>();
        j->connectedBody = parts[static_cast<size_t>(p.parent)];
        // Halfway to the parent, in the part's own frame; this works because the parts start
        // unrotated. For the head it is (0.35 - 0.72) / 2 = -0.185 along y.
        j->anchor = (kRagdoll[p.parent].offset - p.offset) * 0.5f;
      }
      auto* pin = go->AddComponent<Pinner>();
      pin->body = rb;
      pin->anchor = cart->transform();
      // Taken from the starting pose, so at the start each pin is at its target and pulls with no
      // force.
      pin->offset = cart->transform()->InverseTransformPoint(kPelvis + p.offset);
      parts.push_back(rb);
    }
    for (int i = 0; i < kLoose; ++i) {
      GameObject* go = GameObject::Create("Loose");
      go->transform()->SetPosition(LoosePosition(i));
      if (i % 2) {
        go->AddComponent<SphereCollider>()->SetRadius(0.25f);
      } else {
        go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
      }
      go->AddComponent<Rigidbody>()->SetMass(1);
    }
    scratch.reserve(64);
  }
  ~Ours() { host.reset(); }
  // A whole engine frame, so the time includes the pinners' FixedUpdate and the engine's own work
  // around the physics.
  void Step() { engine->Frame(kStep); }
  int Ray(Vector3 o) {
    RaycastHit hit;
    return Physics::Raycast(o, {0, -1, 0}, hit, 20.0f) ? 1 : 0;
  }
  int Overlap(Vector3 c) { return Physics::OverlapSphereNonAlloc(c, 1.0f, scratch); }
};

// ---------------------------------------------------------------------------------------------
// The same bodies in bare Bullet.

struct Bare {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // The world keeps pointers to the four objects above, which are declared first and so outlive
  // it. Shapes, bodies and joints are declared after it and are destroyed before it, which is why
  // the destructor takes them out by hand.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  btRigidBody* cart = nullptr;
  btRigidBody* ragdoll[11] = {};
  btVector3 pinOffset[11];  // in the cart's frame
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
  std::vector<const btCollisionObject*> scratch;

  // Mass 0 makes a static body, whose inertia stays zero. The default group and mask let a body
  // collide with everything whose own mask admits group 1.
  btRigidBody* Add(btCollisionShape* shape, const btTransform& t, float mass, int group = 1, int mask = -1) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_startWorldTransform = t;
    bodies.push_back(std::make_unique<btRigidBody>(ci));
    bodies.back()->setSleepingThresholds(0.1f, 0.1f);  // as our layer sets them
    world.addRigidBody(bodies.back().get(), group, mask);
    return bodies.back().get();
  }
  // The shape is owned by the list and the caller gets a plain pointer, which stays valid when the
  // list grows. Bullet's bodies and compounds do not own their shapes.
  template <class S, class... A>
  S* Shape(A... a) {
    shapes.push_back(std::make_unique<S>(a...));
    return static_cast<S*>(shapes.back().get());
  }

  Bare() {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Bullet's boxes take half extents: the ground of 200×1×20 becomes 100, 0.5, 10, with its top
    // at y = 0.
    Add(Shape<btBoxShape>(btVector3(100, 0.5f, 10)), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)),
        0);
    auto* compound = Shape<btCompoundShape>();
    for (int i = 0; i < kPathNodes; ++i) {
      Vector3 p = PathNode(i);
      // Bullet measures a capsule between the centres of its caps: a full height of 1.0 less two
      // radii of 0.15 leaves 0.7. The height of 1.5 is in the body's transform, so the children
      // have y = 0.
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(p.x, 0, 0)),
                              Shape<btCapsuleShapeZ>(0.15f, 0.7f));
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(p.x + 0.25f, 0, 0)),
                              Shape<btBoxShape>(btVector3(0.25f, 0.15f, 0.5f)));
    }
    btRigidBody* path = Add(compound, btTransform(btQuaternion::getIdentity(), btVector3(0, 1.5f, 0)), 500);
    path->setAngularFactor(btVector3(0, 0, 1));

    const int vehicleGroup = 1 << kVehicleLayer, riderGroup = 1 << kRiderLayer;
    cart = Add(Shape<btBoxShape>(btVector3(0.2f, 0.1f, 0.5f)),
               btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(kCart.x, kCart.y, kCart.z)), 20,
               vehicleGroup, ~riderGroup);
    cart->setAngularFactor(btVector3(0, 0, 1));
    cart->setLinearFactor(btVector3(1, 1, 0));
    // Applying a force does not wake a sleeping body in Bullet, so a cart at rest would otherwise
    // stop answering its wheels.
    cart->setActivationState(DISABLE_DEACTIVATION);
    for (int i = 0; i < 11; ++i) {
      const Part& p = kRagdoll[i];
      Vector3 at = kPelvis + p.offset;
      ragdoll[i] =
          Add(Shape<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f),
              btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)), p.mass, riderGroup, ~vehicleGroup);
      // Set before the parent check, because the pelvis has no joint but is pinned like the rest.
      pinOffset[i] = cart->getWorldTransform().inverse() * btVector3(at.x, at.y, at.z);
      if (p.parent < 0) continue;
      Vector3 pivot = (kRagdoll[p.parent].offset - p.offset) * 0.5f;
      btTransform fa(btQuaternion::getIdentity(), btVector3(pivot.x, pivot.y, pivot.z));
      // The same joint frame seen from the parent: out of the part's space into the world, then
      // into the parent's. Both frames coincide at the start, so the joint begins without error.
      btTransform fb = ragdoll[p.parent]->getWorldTransform().inverse() * ragdoll[i]->getWorldTransform() * fa;
      if (IsHinge(i)) {
        auto h = std::make_unique<btHingeConstraint>(*ragdoll[i], *ragdoll[p.parent], fa, fb);
        h->setLimit(-2.0f, 0.0f);
        joints.push_back(std::move(h));
      } else {
        auto c = std::make_unique<btConeTwistConstraint>(*ragdoll[i], *ragdoll[p.parent], fa, fb);
        c->setLimit(0.7f, 0.7f, 0.8f);
        joints.push_back(std::move(c));
      }
      // The flag turns off collisions between the two linked bodies.
      world.addConstraint(joints.back().get(), true);
    }
    for (int i = 0; i < kLoose; ++i) {
      Vector3 p = LoosePosition(i);
      btCollisionShape* s = i % 2 ? static_cast<btCollisionShape*>(Shape<btSphereShape>(0.25f))
                                  : Shape<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f));
      Add(s, btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)), 1);
    }
    // The query object is never added to the world; Overlap only moves it and tests it against
    // what is there.
    queryObject.setCollisionShape(&querySphere);
    scratch.reserve(64);
  }
  // Joints go first, as they refer to the bodies, and both must leave the world before their
  // owners free them.
  ~Bare() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  // Closest hit that ignores one body. A wheel's ray starts on the underside of the cart's own box
  // and could otherwise report the cart.
  struct NotMe : btCollisionWorld::ClosestRayResultCallback {
    NotMe(const btVector3& a, const btVector3& b, const btCollisionObject* me)
        : ClosestRayResultCallback(a, b), me_(me) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
      return p->m_clientObject != me_ && ClosestRayResultCallback::needsCollision(p);
    }
    const btCollisionObject* me_;
  };

  void Step() {
    // Pinners.
    const btTransform& c = cart->getWorldTransform();
    for (int i = 0; i < 11; ++i) {
      btRigidBody* r = ragdoll[i];
      // Bullet stores the inverse mass; the pelvis has 0.1, which gives back 10 kg. A static body
      // would divide by zero, but all ragdoll parts have mass.
      const float m = 1.0f / r->getInvMass();
      r->activate();
      r->applyCentralForce((c * pinOffset[i] - r->getCenterOfMassPosition()) * (kPinK * m) -
                           r->getLinearVelocity() * (kPinC * m));
    }
    // Wheels: a suspension ray each, spring and damper, drive force.
    const btVector3 up = c.getBasis().getColumn(1), fwd = c.getBasis().getColumn(2);
    for (float z : {0.45f, -0.45f}) {
      btVector3 mount = c * btVector3(0, -0.1f, z);
      btVector3 to = mount - up * 0.35f;
      NotMe ray(mount, to, cart);
      world.rayTest(mount, to, ray);
      // A wheel in the air gives neither support nor drive.
      if (!ray.hasHit()) continue;
      // Hit distance less the wheel radius is the suspension's current length, and the travel less
      // that is its compression. A hit at fraction 0.7 is 0.245 away: length 0.045, compression
      // 0.105.
      float compression = 0.15f - (ray.m_closestHitFraction * 0.35f - 0.2f);
      btVector3 v = cart->getVelocityInLocalPoint(mount - cart->getCenterOfMassPosition());
      // The spring pushes once compression passes 0.045: 0.105 gives 4000 × 0.06 = 240 with the
      // cart at rest. Upward speed lowers the load, and the clamp keeps a wheel from pulling the
      // cart down.
      float load = std::max(0.0f, 4000.0f * (compression - 0.045f) - 300.0f * v.dot(up));
      // Torque over radius: 6 / 0.2 = 30 of drive along the cart's forward axis per wheel on the
      // ground.
      btVector3 f = up * load + fwd * (kMotorTorque / 0.2f);
      cart->applyForce(f, mount - cart->getCenterOfMassPosition());
    }
    // With zero substeps allowed Bullet advances exactly once by the given time instead of saving
    // up fixed steps. The forces above must come first, since the step uses them and then clears
    // them.
    world.stepSimulation(kStep, 0, kStep);
  }
  int Ray(Vector3 o) {
    btVector3 a(o.x, o.y, o.z), b = a - btVector3(0, 20, 0);
    btCollisionWorld::ClosestRayResultCallback cb(a, b);
    world.rayTest(a, b, cb);
    return cb.hasHit() ? 1 : 0;
  }
  // Bullet calls this for each contact point, so the list holds one entry per touching point.
  struct Collect : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*>* out;
    const btCollisionObject* self;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      // Bullet also reports pairs that are close but still apart; only touching or overlapping
      // ones count. The query object can be on either side, so the other one is stored.
      if (cp.getDistance() <= 0)
        out->push_back(w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject());
      return 0;
    }
  };
  int Overlap(Vector3 c) {
    scratch.clear();
    queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
    Collect cb;
    cb.out = &scratch;
    cb.self = &queryObject;
    world.contactTest(&queryObject, cb);
    return static_cast<int>(scratch.size());
  }
};

// ---------------------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

template <class F>
double Seconds(F&& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Sweeps x from -8 to just under 16, over the path and the nearer loose bodies, with seven heights
// and three depths. Point 10 is x = -7.7, y = 2.5, z = 0.
Vector3 QueryPoint(int i) {
  return {-8.0f + 0.03f * static_cast<float>(i % 800), 1.0f + 0.5f * static_cast<float>(i % 7),
          0.3f * static_cast<float>(i % 3) - 0.3f};
}

struct Figures {
  double stepRatio = 0, allocsPerStep = 0, queryRatio = 0, oursUs = 0, bareUs = 0;
  int manifoldsOurs = 0, manifoldsBare = 0;
};

Figures Measure() {
  Figures f;
  Ours ours;
  Bare bare;
  // Lets the bodies fall and the buffers grow before anything is timed.
  for (int i = 0; i < 100; ++i) ours.Step(), bare.Step();
  double tOurs = 0, tBare = 0;
  constexpr int kBlocks = 20, kBlock = 50;
  // Short blocks taken in turn, so that a change in the machine's load falls on both sides. Each
  // side runs 20 × 50 = 1,000 steps.
  for (int b = 0; b < kBlocks; ++b) {
    tOurs += Seconds([&] {
      for (int i = 0; i < kBlock; ++i) ours.Step();
    });
    tBare += Seconds([&] {
      for (int i = 0; i < kBlock; ++i) bare.Step();
    });
  }
  f.stepRatio = tOurs / tBare;
  // Read while both scenes have run the same 1,100 steps; the allocation run below advances only
  // ours.
  f.manifoldsOurs = ours.host->physics().world().dynamics().getDispatcher()->getNumManifolds();
  f.manifoldsBare = bare.world.getDispatcher()->getNumManifolds();
  f.oursUs = tOurs / (kBlocks * kBlock) * 1e6;
  f.bareUs = tBare / (kBlocks * kBlock) * 1e6;

  constexpr int kAllocSteps = 500;
  const long long before = bench::Allocations();
  for (int i = 0; i < kAllocSteps; ++i) ours.Step();
  f.allocsPerStep = static_cast<double>(bench::Allocations() - before) / kAllocSteps;

  double qOurs = 0, qBare = 0;
  long long hitsOurs = 0, hitsBare = 0;
  for (int b = 0; b < 20; ++b) {
    qOurs += Seconds([&] {
      // Both sides get the same points. Summing the hits uses the results and shows whether the
      // queries met anything at all.
      for (int i = 0; i < 500; ++i) hitsOurs += ours.Ray(QueryPoint(i + b)) + ours.Overlap(QueryPoint(i * 7 + b));
    });
    qBare += Seconds([&] {
      for (int i = 0; i < 500; ++i) hitsBare += bare.Ray(QueryPoint(i + b)) + bare.Overlap(QueryPoint(i * 7 + b));
    });
  }
  if (hitsOurs == 0 || hitsBare == 0) std::fprintf(stderr, "physics_bench: the queries hit nothing\n");
  f.queryRatio = qOurs / qBare;
  return f;
}

void BM_StepOurs(benchmark::State& state) {
  Ours ours;
  // The warm-up matches Measure's and stays outside the timed loop.
  for (int i = 0; i < 100; ++i) ours.Step();
  for (auto _ : state) ours.Step();
}
BENCHMARK(BM_StepOurs)->Unit(benchmark::kMicrosecond);

void BM_StepBareBullet(benchmark::State& state) {
  Bare bare;
  for (int i = 0; i < 100; ++i) bare.Step();
  for (auto _ : state) bare.Step();
}
BENCHMARK(BM_StepBareBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before Bullet's first allocation: a block taken with one allocator and released with
  // another would not match.
  btAlignedAllocSetCustom(bench::CountedMalloc, bench::CountedFree);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The printed figures come from this run with its own fresh scenes, not from the registered
  // benchmarks above.
  Figures f = Measure();
  std::printf("physics_step_us_ours: %.2f\n", f.oursUs);
  std::printf("physics_step_us_bare: %.2f\n", f.bareUs);
  std::printf("# contact manifolds at the end: ours %d, bare %d\n", f.manifoldsOurs, f.manifoldsBare);
  std::printf("physics_overhead_ratio: %.3f\n", f.stepRatio);
  std::printf("physics_allocs_per_step: %.3f\n", f.allocsPerStep);
  std::printf("query_overhead_ratio: %.3f\n", f.queryRatio);
  return 0;
}
