// Virtual cameras and the brain on the main camera: which camera is live, following with damping,
// aiming, and the blend when the live camera changes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

// Steps a small scene through an Engine at a fixed 1/60 second and reads back what the camera
// system made of it. The fixture's helpers put a CameraBrain on one object and a VirtualCamera on
// each of several others. A frame lets the brain choose among the live cameras and write the
// chosen pose to its own transform, which is what the tests compare. Nothing moves between frames,
// so each change of priority, target or enabled state needs an engine_.Frame before it can be
// checked.
constexpr float kDt = 1.0f / 60.0f;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class VirtualCameras : public ::testing::Test {
 protected:
  VirtualCamera* MakeCamera(const std::string& name, int priority, Vector3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* cam = go->AddComponent<VirtualCamera>();
    cam->priority = priority;
    return cam;
  }
  CameraBrain* MakeBrain(float blendTime) {
    GameObject* go = GameObject::Create("Main Camera");
    auto* brain = go->AddComponent<CameraBrain>();
    brain->blendTime = blendTime;
    return brain;
  }
  Engine engine_;
};

TEST_F(VirtualCameras, TheHighestLiveCameraDrivesTheMainCameraAndTheFirstOneIsCutTo) {
  CameraBrain* brain = MakeBrain(0.5f);
  VirtualCamera* low = MakeCamera("Low", 5, {1, 0, 0});
  VirtualCamera* high = MakeCamera("High", 20, {0, 7, -3});
  engine_.Frame(kDt);
  EXPECT_EQ(brain->ActiveVirtualCamera(), high);
  // There is no earlier camera to blend from, so the first one is taken at once even with a blend
  // time of 0.5.
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(brain->transform()->position(), {0, 7, -3});

  // An inactive camera is not live, whatever its priority.
  high->gameObject()->SetActive(false);
  engine_.Frame(kDt);
  // The active camera changes when the blend starts, not when it ends: one frame is far less than
  // 0.5 seconds.
  EXPECT_EQ(brain->ActiveVirtualCamera(), low);
  EXPECT_TRUE(brain->IsBlending());
}

TEST_F(VirtualCameras, EqualPrioritiesGoToTheCameraThatWentLiveLast) {
  CameraBrain* brain = MakeBrain(0.0f);
  VirtualCamera* a = MakeCamera("A", 10, {1, 0, 0});
  VirtualCamera* b = MakeCamera("B", 10, {2, 0, 0});
  engine_.Frame(kDt);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
  // No frame runs between off and on, so the new order has to come from the enabling itself and
  // not from what the brain saw at a frame.
  a->SetEnabled(false);
  a->SetEnabled(true);
  engine_.Frame(kDt);
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  ExpectNear(brain->transform()->position(), {1, 0, 0});  // blend time 0 cuts
}

TEST_F(VirtualCameras, ABlendEasesFromTheOldPoseToTheNewCameraInTheBlendTime) {
  CameraBrain* brain = MakeBrain(0.5f);
  MakeCamera("Wide", 10, {0, 0, 0});
  // This frame makes Wide the live camera. Without it Close would be the first one and would be
  // cut to.
  engine_.Frame(kDt);
  VirtualCamera* close = MakeCamera("Close", 20, {10, 0, 0});
  // Halfway through the blend the smooth-step curve is exactly halfway too.
  for (int i = 0; i < 15; ++i) engine_.Frame(kDt);
  EXPECT_TRUE(brain->IsBlending());
  // 15 frames are 0.25 of 0.5 seconds, so t = 0.5 and 3t² - 2t³ = 0.5, which gives x = 5. One
  // frame more or less would shift x by about 0.5, far outside the tolerance.
  EXPECT_NEAR(brain->transform()->position().x, 5.0f, 0.05f);
  // 31 frames in all, one more than the 30 that fill 0.5 seconds, so rounding in the summed time
  // cannot leave the blend unfinished.
  for (int i = 0; i < 16; ++i) engine_.Frame(kDt);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->ActiveVirtualCamera(), close);
  ExpectNear(brain->transform()->position(), {10, 0, 0});
}

TEST_F(VirtualCameras, FollowKeepsTheOffsetWithDampingAndLookAtAimsAtTheTarget) {
  CameraBrain* brain = MakeBrain(0.0f);
  GameObject* rider = GameObject::Create("Rider");
  VirtualCamera* cam = MakeCamera("Follow", 10, {0, 0, 0});
  cam->follow = rider->transform();
  cam->lookAt = rider->transform();
  cam->followOffset = {0, 2, -10};
  cam->damping = {1, 0, 1};
  engine_.Frame(kDt);
  ExpectNear(brain->transform()->position(), {0, 2, -10});  // the first update jumps there

  // The goal is now the target plus the offset: (6, 4, 0) + (0, 2, -10) = (6, 6, -10).
  rider->transform()->SetPosition({6, 4, 0});
  engine_.Frame(kDt);
  const Vector3 p = brain->transform()->position();
  EXPECT_GT(p.x, 0.0f);
  EXPECT_LT(p.x, 1.0f);           // x is damped...
  EXPECT_NEAR(p.y, 6.0f, 1e-4f);  // ...y follows rigidly
  // After one damping time 95% of the gap is gone.
  for (int i = 0; i < 59; ++i) engine_.Frame(kDt);
  // 1 + 59 frames make one second, the damping time set for x, so 5% of the 6 units is left.
  EXPECT_NEAR(brain->transform()->position().x, 6.0f * 0.95f, 0.02f);
  // The camera aims at the rider.
  const Vector3 toRider = (rider->transform()->position() - brain->transform()->position()).normalized();
  ExpectNear(brain->transform()->forward(), toRider);
}

TEST_F(VirtualCameras, TheFieldOfViewBlendsWithThePoseAndZeroKeepsTheCamerasOwn) {
  CameraBrain* brain = MakeBrain(0.5f);
  auto* cam = brain->gameObject()->AddComponent<Camera>();
  cam->fieldOfView = 60.0f;
  VirtualCamera* keep = MakeCamera("Keep", 10, {0, 0, 0});
  engine_.Frame(kDt);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);
  VirtualCamera* narrow = MakeCamera("Narrow", 20, {0, 0, 0});
  narrow->fieldOfView = 30.0f;
  for (int i = 0; i < 15; ++i) engine_.Frame(kDt);
  // Both cameras stand at the origin, so only the angle changes: halfway from 60 to 30 is 45.
  EXPECT_NEAR(cam->fieldOfView, 45.0f, 0.2f);
  for (int i = 0; i < 16; ++i) engine_.Frame(kDt);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 30.0f);
  (void)keep;
}

TEST_F(VirtualCameras, WithoutLiveCamerasTheMainCameraKeepsItsPose) {
  CameraBrain* brain = MakeBrain(0.5f);
  brain->transform()->SetPosition({3, 3, 3});
  VirtualCamera* cam = MakeCamera("Only", 10, {0, 0, 0});
  cam->SetEnabled(false);
  engine_.Frame(kDt);
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  ExpectNear(brain->transform()->position(), {3, 3, 3});
}

}  // namespace
}  // namespace engine
