#pragma once
// A small stage for the drawing and the level flow, built in code: an orthographic camera 11 units
// behind the z = 0 plane (so the drawing plane is z = 0 and 192 pixels make one world unit on the
// 1080×1920 screen), the touch manager, the level manager and the drawing controller with node and
// segment templates on layer 9, and static walls on layer 10, the blocking layer.
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/camera/CameraManager.h"
#include "game/drawing/DrawMeshController.h"
#include "game/flow/LevelManager.h"
#include "game/input/InputManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "tests/game/app/GameTestFixture.h"

namespace game::testing {

inline constexpr int kPathLayer = 9;
inline constexpr int kWallLayer = 10;
inline constexpr float kPixelsPerUnit = 192.0f;  // 1920 px over an orthographic height of 10

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class DrawingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Screen::SetSize(1080, 1920);
  }

  /// The stage's managers; `maxNodeCount` is the ink. Runs one frame so every first-frame step has run.
  void BuildStage(int maxNodeCount) {
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -11});
    camera = camGo->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    cameras = engine::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
    cameras->mainCam = camera;

    input = engine::GameObject::Create("InputManager")->AddComponent<InputManager>();

    engine::GameObject* ui = engine::GameObject::Create("Canvas");
    auto* barGo = engine::GameObject::Create("InkBar", ui->transform());
    inkBar = barGo->AddComponent<engine::Image>();
    inkBar->type = engine::ImageType::Filled;
    inkBar->fillAmount = 1.0f;
    startButton = MakeButton("StartButton", ui);
    jumpButton = MakeButton("JumpButton", ui);
    unlockScreen = MakeButton("UnlockScreen", ui);
    unlockScreen->gameObject()->SetActive(false);

    engine::GameObject* levelGo = engine::GameObject::Create("LevelManager");
    level = levelGo->AddComponent<LevelManager>();
    level->maxNodeCount = maxNodeCount;
    level->inkBar = inkBar;
    level->StartButtonCanvas = startButton;
    level->JumpButtonCanvas = jumpButton;
    level->UnlockScreenCanvas = unlockScreen;

    nodeTemplate = MakeTemplate("NodeTemplate");
    auto* capsule = nodeTemplate->gameObject()->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.2f);
    capsule->SetHeight(0.4f);
    segmentTemplate = MakeTemplate("SegmentTemplate");
    segmentTemplate->gameObject()->AddComponent<engine::BoxCollider>()->SetSize({1.0f, 0.2f, 0.4f});

    draw = engine::GameObject::Create("DrawMeshController")->AddComponent<DrawMeshController>();
    draw->nodeCapsule = nodeTemplate;
    draw->nodeBox = segmentTemplate;
    draw->layerMask = 1 << kWallLayer;
    Frames(1);
  }

  /// A static wall on the blocking layer.
  engine::GameObject* MakeWall(engine::Vector3 centre, engine::Vector3 size) {
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->layer = kWallLayer;
    wall->transform()->SetPosition(centre);
    wall->AddComponent<engine::BoxCollider>()->SetSize(size);
    return wall;
  }

  static engine::Vector2 Pixels(float wx, float wy) {
    return {540.0f + wx * kPixelsPerUnit, 960.0f + wy * kPixelsPerUnit};
  }

  /// One continue step with the finger (and the pointer) over world point (wx, wy) of the plane.
  void Continue(float wx, float wy) {
    const engine::Vector2 px = Pixels(wx, wy);
    input->fingerScreenPos = {px.x, px.y, 0.0f};
    engine::Input::InjectMouseMove(px);
    engine::Input::Update();
    draw->OnTouchContinue(TouchData{});
  }
  void End() { draw->OnTouchEnd(TouchData{}); }

  engine::Vector3 Node(int i) const { return draw->ValidCapsules()[static_cast<size_t>(i)]->position(); }

  unsigned EngineSystems() const override {
    using engine::StandardEngine;
    return StandardEngine::kSdk | StandardEngine::kPhysics | StandardEngine::kTweens;
  }
  engine::Camera* camera = nullptr;
  CameraManager* cameras = nullptr;
  InputManager* input = nullptr;
  LevelManager* level = nullptr;
  DrawMeshController* draw = nullptr;
  engine::Image* inkBar = nullptr;
  CanvasVisibilityController* startButton = nullptr;
  CanvasVisibilityController* jumpButton = nullptr;
  CanvasVisibilityController* unlockScreen = nullptr;
  engine::Transform* nodeTemplate = nullptr;
  engine::Transform* segmentTemplate = nullptr;

 private:
  CanvasVisibilityController* MakeButton(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    go->AddComponent<engine::CanvasGroup>();
    // Added inactive-first would be the scene's way; here the flag is set before the creation step.
    auto* c = std::make_unique<CanvasVisibilityController>().release();
    c->startHidden = true;
    go->AddComponent(std::unique_ptr<engine::Component>(c));
    return c;
  }
  // Templates stay hidden in the scene, so only their clones collide.
  engine::Transform* MakeTemplate(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->layer = kPathLayer;
    go->SetActive(false);
    return go->transform();
  }
};

}  // namespace game::testing
