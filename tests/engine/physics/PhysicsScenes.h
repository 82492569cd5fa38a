#pragma once
// Small scenes shared by the physics tests: a drawn-path-like compound on two platforms, a
// two-wheeled cart, and an 11-body ragdoll.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine::testing {

struct PathScene {
  GameObject* holder = nullptr;
  Rigidbody* body = nullptr;
  std::vector<CapsuleCollider*> nodes;
  std::vector<BoxCollider*> segments;
};

/// Two platforms with their tops at y = 0 under x in [−5, −2.5] and [2.5, 6], a 20° ramp rising
/// from x = 6, and a path of 20 capsules (0.5 apart along x, at height `y`) joined by boxes,
/// gathered under a "PathHolder" body of mass 500 with constraints 48. With `bodyFirst` the body
/// exists before the pieces are re-parented under it.
inline PathScene BuildPathScene(float y = 1.5f, bool bodyFirst = false, int nodes = 20) {
  GameObject* left = GameObject::Create("PlatformLeft");
  left->transform()->SetPosition({-3.75f, -0.5f, 0});
  left->AddComponent<BoxCollider>()->SetSize({2.5f, 1, 3});
  GameObject* right = GameObject::Create("PlatformRight");
  right->transform()->SetPosition({4.25f, -0.5f, 0});
  right->AddComponent<BoxCollider>()->SetSize({3.5f, 1, 3});
  GameObject* ramp = GameObject::Create("Ramp");
  // A 6-long box tilted 20° about z, its lower end meeting the right platform's top at x = 6.
  ramp->transform()->SetRotation(Quaternion::Euler(0, 0, 20));
  ramp->transform()->SetPosition(Vector3{6, -0.25f, 0} + ramp->transform()->rotation() * Vector3{3, 0, 0});
  ramp->AddComponent<BoxCollider>()->SetSize({6, 0.5f, 3});

  PathScene s;
  s.holder = GameObject::Create("PathHolder");
  if (bodyFirst) s.body = s.holder->AddComponent<Rigidbody>();
  const float x0 = -0.25f * static_cast<float>(nodes - 1);
  std::vector<GameObject*> pieces;
  for (int i = 0; i < nodes; ++i) {
    GameObject* n = GameObject::Create("Node" + std::to_string(i));
    n->transform()->SetPosition({x0 + 0.5f * static_cast<float>(i), y, 0});
    auto* c = n->AddComponent<CapsuleCollider>();
    c->SetRadius(0.15f);
    c->SetHeight(1.0f);
    c->SetDirection(2);
    s.nodes.push_back(c);
    pieces.push_back(n);
  }
  for (int i = 0; i + 1 < nodes; ++i) {
    GameObject* b = GameObject::Create("Segment" + std::to_string(i));
    b->transform()->SetPosition({x0 + 0.5f * static_cast<float>(i) + 0.25f, y, 0});
    b->transform()->SetLocalScale({0.5f, 1, 1});  // one unit along x, scaled by the gap
    auto* c = b->AddComponent<BoxCollider>();
    c->SetSize({1, 0.3f, 1});
    s.segments.push_back(c);
    pieces.push_back(b);
  }
  for (GameObject* p : pieces) p->transform()->SetParent(s.holder->transform(), true);
  if (!bodyFirst) s.body = s.holder->AddComponent<Rigidbody>();
  s.body->SetMass(500);
  s.body->SetConstraints(48);
  return s;
}

struct Cart {
  Rigidbody* body = nullptr;
  WheelCollider* front = nullptr;
  WheelCollider* back = nullptr;
};

/// A 20 kg two-wheeled cart facing +x (its local +z), kept upright in the x-y plane.
inline Cart BuildCart(Vector3 position, float motorTorque = 0.0f) {
  Cart c;
  GameObject* root = GameObject::Create("Cart");
  root->transform()->SetPosition(position);
  root->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  root->AddComponent<BoxCollider>()->SetSize({0.4f, 0.2f, 1.0f});
  c.body = root->AddComponent<Rigidbody>();
  c.body->SetMass(20);
  c.body->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY |
                         RigidbodyConstraints::FreezePositionZ);
  GameObject* wheels = GameObject::Create("Wheels", root->transform());
  auto wheel = [&](const char* name, float z) {
    GameObject* w = GameObject::Create(name, wheels->transform());
    w->transform()->SetLocalPosition({0, -0.1f, z});
    auto* wc = w->AddComponent<WheelCollider>();
    wc->radius = 0.2f;
    wc->suspensionDistance = 0.15f;
    wc->suspensionSpring = {4000.0f, 300.0f, 0.3f};
    wc->motorTorque = motorTorque;
    return wc;
  };
  c.front = wheel("Front", 0.45f);
  c.back = wheel("Back", -0.45f);
  return c;
}

struct Ragdoll {
  std::vector<Rigidbody*> bodies;
  std::vector<Joint*> joints;
};

/// An 11-body rider: pelvis, chest, head, upper and lower arms, thighs and shins, each a child
/// object of the part it hangs from. Cone-twist joints at the spine, neck, shoulders and hips;
/// hinges at the elbows and knees.
inline Ragdoll BuildRagdoll(Vector3 pelvisPosition) {
  Ragdoll r;
  auto part = [&](const char* name, Transform* parent, Vector3 worldPos, Vector3 size, float mass) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(worldPos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    r.bodies.push_back(rb);
    return rb;
  };
  auto character = [&](Rigidbody* child, Rigidbody* parent, Vector3 anchor, Vector3 axis) {
    auto* j = child->gameObject()->AddComponent<CharacterJoint>();
    j->connectedBody = parent;
    j->anchor = anchor;
    j->axis = axis;
    j->swingAxis = {0, 0, 1};
    r.joints.push_back(j);
  };
  auto hinge = [&](Rigidbody* child, Rigidbody* parent, Vector3 anchor) {
    auto* j = child->gameObject()->AddComponent<HingeJoint>();
    j->connectedBody = parent;
    j->anchor = anchor;
    j->axis = {1, 0, 0};
    j->useLimits = true;
    j->limits = {-120, 0};
    r.joints.push_back(j);
  };
  const Vector3 p = pelvisPosition;
  Rigidbody* pelvis = part("Pelvis", nullptr, p, {0.35f, 0.2f, 0.2f}, 10);
  Rigidbody* chest = part("Chest", pelvis->transform(), p + Vector3{0, 0.35f, 0}, {0.4f, 0.4f, 0.2f}, 12);
  character(chest, pelvis, {0, -0.2f, 0}, {0, 1, 0});
  Rigidbody* head = part("Head", chest->transform(), p + Vector3{0, 0.72f, 0}, {0.22f, 0.25f, 0.22f}, 4);
  character(head, chest, {0, -0.14f, 0}, {0, 1, 0});
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    Rigidbody* upper = part(side < 0 ? "UpperArmL" : "UpperArmR", chest->transform(), p + Vector3{0.38f * s, 0.45f, 0},
                            {0.3f, 0.1f, 0.1f}, 2);
    character(upper, chest, {-0.16f * s, 0, 0}, {s, 0, 0});
    Rigidbody* lower = part(side < 0 ? "LowerArmL" : "LowerArmR", upper->transform(), p + Vector3{0.7f * s, 0.45f, 0},
                            {0.3f, 0.09f, 0.09f}, 1.5f);
    hinge(lower, upper, {-0.16f * s, 0, 0});
    Rigidbody* thigh = part(side < 0 ? "ThighL" : "ThighR", pelvis->transform(), p + Vector3{0.1f * s, -0.32f, 0},
                            {0.14f, 0.4f, 0.14f}, 6);
    character(thigh, pelvis, {0, 0.21f, 0}, {0, -1, 0});
    Rigidbody* shin = part(side < 0 ? "ShinL" : "ShinR", thigh->transform(), p + Vector3{0.1f * s, -0.75f, 0},
                           {0.12f, 0.4f, 0.12f}, 4);
    hinge(shin, thigh, {0, 0.21f, 0});
  }
  return r;
}

}  // namespace engine::testing
