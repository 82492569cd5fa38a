#pragma once
// A game test with the tween system running and helpers that build toon-rendered objects.
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/tween/Tween.h"
#include "tests/game/app/GameTestFixture.h"

namespace game::testing {

class ToolkitTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Shader::ResetGlobals();
  }

  /// A box drawn with the opaque toon shader.
  static engine::MeshRenderer* MakeToonBox(const std::string& name = "Box") {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Box());
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->shader = "Shader Graphs/Toon-v4";
    return r;
  }

  unsigned EngineSystems() const override { return engine::StandardEngine::kSdk | engine::StandardEngine::kTweens; }
};

}  // namespace game::testing
