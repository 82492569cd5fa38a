#pragma once
// An engine with the null render backend and a camera at (0, 0, −10) looking along +z.
#include <gtest/gtest.h>

#include "engine/EngineComponents.h"
#include "engine/StandardEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GizmoSettings.h"
#include "engine/render/Gizmos.h"
#include "engine/render/RenderSystem.h"

namespace engine::testing {

class RenderExtrasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineComponents();  // the gizmo pass and the built-in meshes too
    render_.SetDrawableSize(540, 960);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
  }
  void Frames(int n, float dt = 1.0f / 60.0f) { engine_.RunFrames(n, dt); }

  // Owns the engine and the render system. It must stay first, because the two references below
  // are bound to its parts during construction.
  StandardEngine host_{StandardEngine::kRender};
  Engine& engine_ = host_.engine();
  RenderSystem& render_ = host_.render();
};

}  // namespace engine::testing
