#pragma once
// The physics tests' scenes, loaded from tests/data/physics/*.json: a drawn-path-like compound on
// two platforms, a two-wheeled cart, an 11-body ragdoll and smaller fixtures. What happens to a
// scene at run time (gathering the drawn pieces under a new body, motor torque) is done here or in
// the tests, on the loaded objects.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneLoader.h"

namespace engine::testing {

namespace scene_detail {

inline std::vector<GameObject*> NewRoots(const std::vector<GameObject*>& before, const Scene& scene) {
  std::vector<GameObject*> after, fresh;
  scene.GetRootGameObjects(after);
  for (GameObject* go : after)
    if (std::find(before.begin(), before.end(), go) == before.end()) fresh.push_back(go);
  return fresh;
}

inline void Check(bool loaded, const std::string& error) {
  if (!loaded) throw std::runtime_error("scene did not load: " + error);  // gtest reports it as the failure
}

}  // namespace scene_detail

/// Loads `file` (relative to tests/data) into the active scene; returns the roots it added.
inline std::vector<GameObject*> LoadPhysicsScene(const std::string& file) {
  RegisterEngineComponents();
  Scene& scene = Engine::Get().sceneManager().GetActiveScene();
  std::vector<GameObject*> before;
  scene.GetRootGameObjects(before);
  std::string error;
  scene_detail::Check(SceneLoader::LoadScene(PATHFALL_TEST_DATA_DIR, file, scene, error), error);
  return scene_detail::NewRoots(before, scene);
}

/// Places one instance of the prefab `file` at `position` in the active scene; returns its root.
inline GameObject* PlacePrefab(const std::string& file, Vector3 position) {
  RegisterEngineComponents();
  Scene& scene = Engine::Get().sceneManager().GetActiveScene();
  std::vector<GameObject*> before;
  scene.GetRootGameObjects(before);
  const nlohmann::json doc = {{"objects", {{{"prefab", file}, {"position", {position.x, position.y, position.z}}}}}};
  std::string error;
  scene_detail::Check(
      SceneLoader::LoadSceneFromText(PATHFALL_TEST_DATA_DIR, file + " (placed)", doc.dump(), scene, error), error);
  std::vector<GameObject*> roots = scene_detail::NewRoots(before, scene);
  if (roots.size() != 1) throw std::runtime_error(file + ": expected one placed object");
  return roots.front();
}

struct PathScene {
  GameObject* holder = nullptr;
  Rigidbody* body = nullptr;
  std::vector<CapsuleCollider*> nodes;
  std::vector<BoxCollider*> segments;
};

/// PathOnPlatforms.json: two platforms with their tops at y = 0 under x in [−5, −2.5] and
/// [2.5, 6], a 20° ramp rising from x = 6, and a drawn stroke of 20 capsules (0.5 apart along x)
/// joined by boxes. The stroke is drawn at height `y`, then its pieces are gathered under the
/// "PathHolder" object as a new body of mass 500 with constraints 48, as a finished drawing is.
/// With `bodyFirst` the body exists before the pieces are re-parented under it.
inline PathScene LoadPathScene(float y = 1.5f, bool bodyFirst = false) {
  LoadPhysicsScene("physics/PathOnPlatforms.json");
  PathScene s;
  s.holder = GameObject::Find("PathHolder");
  Transform* stroke = GameObject::Find("Stroke")->transform();
  stroke->SetPosition({0, y, 0});
  if (bodyFirst) s.body = s.holder->AddComponent<Rigidbody>();
  const std::vector<Transform*> pieces = stroke->children();  // a copy: re-parenting empties the stroke
  for (Transform* p : pieces) {
    if (auto* capsule = p->gameObject()->GetComponent<CapsuleCollider>()) s.nodes.push_back(capsule);
    if (auto* box = p->gameObject()->GetComponent<BoxCollider>()) s.segments.push_back(box);
    p->SetParent(s.holder->transform(), true);
  }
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

/// Cart.json placed at `position`: a 20 kg two-wheeled cart facing +x (its local +z), kept
/// upright in the x-y plane, its wheels driven by `motorTorque`.
inline Cart LoadCart(Vector3 position, float motorTorque = 0.0f) {
  GameObject* root = PlacePrefab("physics/Cart.json", position);
  Cart c;
  c.body = root->GetComponent<Rigidbody>();
  c.front = root->transform()->Find("Wheels/Front")->gameObject()->GetComponent<WheelCollider>();
  c.back = root->transform()->Find("Wheels/Back")->gameObject()->GetComponent<WheelCollider>();
  c.front->motorTorque = c.back->motorTorque = motorTorque;
  return c;
}

struct Ragdoll {
  std::vector<Rigidbody*> bodies;
  std::vector<Joint*> joints;
};

/// Ragdoll.json: a 20 × 20 ground and above it an 11-body rider with its pelvis at (0, 3, 0):
/// pelvis, chest, head, upper and lower arms, thighs and shins, each a child object of the part it
/// hangs from. Cone-twist joints at the spine, neck, shoulders and hips; hinges at the elbows and
/// knees.
inline Ragdoll LoadRagdoll() {
  LoadPhysicsScene("physics/Ragdoll.json");
  Ragdoll r;
  GameObject* pelvis = GameObject::Find("Pelvis");
  pelvis->GetComponentsInChildren<Rigidbody>(r.bodies);
  pelvis->GetComponentsInChildren<Joint>(r.joints);
  return r;
}

/// The same rider built in code, its pelvis at `pelvisPosition`, its parts created limb by limb
/// (left arm, left leg, right arm, right leg) rather than in file order. The cut-limb test keeps
/// it: where the rider comes to rest depends on that order, and that test's limits were set on
/// this resting pose.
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
