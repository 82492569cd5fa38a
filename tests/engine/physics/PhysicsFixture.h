#pragma once
// A fresh engine with a physics system, default layers and gravity, and helpers that build small
// scenes of bodies and colliders in code. One engine frame of 0.02 s runs one physics step.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/StandardEngine.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine::testing {

inline constexpr float kStep = 0.02f;

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<StandardEngine>(StandardEngine::kPhysics);
    engine_ = &host_->engine();
    Debug::SetEchoToStdout(false);
  }
  void TearDown() override {
    engine_ = nullptr;
    host_.reset();
  }

  /// `n` physics steps (one per frame).
  void Steps(int n) { engine_->RunFrames(n, kStep); }

  static GameObject* Make(const std::string& name, Vector3 position, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(position);
    return go;
  }
  static BoxCollider* AddBox(GameObject* go, Vector3 size) {
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    return b;
  }
  static Rigidbody* AddBody(GameObject* go, float mass = 1.0f) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    return rb;
  }
  /// A static box collider object.
  static GameObject* StaticBox(const std::string& name, Vector3 position, Vector3 size) {
    GameObject* go = Make(name, position);
    AddBox(go, size);
    return go;
  }
  /// A dynamic box of `mass`.
  static Rigidbody* DynamicBox(const std::string& name, Vector3 position, Vector3 size, float mass = 1.0f) {
    GameObject* go = Make(name, position);
    AddBox(go, size);
    return AddBody(go, mass);
  }
  static int LogCount(const std::string& text) {
    int n = 0;
    for (const std::string& line : Debug::History())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  PhysicsSystem& physics() { return host_->physics(); }

  std::unique_ptr<StandardEngine> host_;
  Engine* engine_ = nullptr;  // host_'s engine
};

}  // namespace engine::testing
