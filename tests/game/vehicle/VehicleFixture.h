#pragma once
// Shared set-up for the vehicle and rider tests: the game fixture with a physics world, the stage
// managers the vehicle talks to, and helpers to load the real assemblies from content/prefabs.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "game/app/GameTestFixture.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

namespace game::testing {

class VehicleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The game's own layer matrix: the rider and its vehicle do not collide.
    std::string error;
    ASSERT_TRUE(engine::Physics::LoadLayerSettings(std::string(PATHFALL_CONTENT_DIR) + "/physics.json", error))
        << error;
  }

  /// GameManager, LevelManager and a finish line far away (a trigger box), as a stage has them.
  void AddManagers(engine::Vector3 finishAt = {100, 0, 0}) {
    engine::GameObject* m = engine::GameObject::Create("Managers");
    gameManager = m->AddComponent<GameManager>();
    levelManager = m->AddComponent<LevelManager>();
    levelManager->maxNodeCount = 50;
    engine::GameObject* f = engine::GameObject::Create("FinishLine");
    f->transform()->SetPosition(finishAt);
    auto* box = f->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({2, 6, 6});
    finish = f->AddComponent<FinishLineController>();
  }

  /// A static box, top face at y = `top`.
  static engine::GameObject* AddGround(float top = 0.0f, float length = 60.0f) {
    engine::GameObject* g = engine::GameObject::Create("Ground");
    g->transform()->SetPosition({length * 0.5f - 5.0f, top - 0.5f, 0});
    g->AddComponent<engine::BoxCollider>()->SetSize({length, 1, 6});
    return g;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  /// Loads a fixture scene from tests/data/game/vehicle into the active scene; prefab paths in it
  /// resolve against the game's content folder.
  bool LoadFixture(const std::string& name) {
    std::string error;
    const std::string text = ReadFile(std::string(PATHFALL_TEST_DATA_DIR) + "/game/vehicle/" + name);
    bool ok =
        engine::SceneLoader::LoadSceneFromText(PATHFALL_CONTENT_DIR, name, text, scenes().GetActiveScene(), error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  static engine::GameObject* Find(const std::string& path) {
    const size_t slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
  }

  /// Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  unsigned EngineSystems() const override { return engine::StandardEngine::kSdk | engine::StandardEngine::kPhysics; }
  GameManager* gameManager = nullptr;
  LevelManager* levelManager = nullptr;
  FinishLineController* finish = nullptr;
};

}  // namespace game::testing
