// The camera rig: camera-relative input and the confetti of a won stage.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/camera/CameraManager.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/GameManager.h"
#include "tests/game/app/GameTestFixture.h"

namespace game::testing {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

class CameraRig : public GameTest {
 protected:
  // The camera is a separate root object, not a child of the rig, so callers have to destroy both.
  CameraManager* MakeRig(Quaternion cameraRotation) {
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->transform()->SetRotation(cameraRotation);
    auto* rig = engine::GameObject::Create("CameraManager")->AddComponent<CameraManager>();
    rig->mainCam = camGo->AddComponent<engine::Camera>();
    return rig;
  }
};

TEST_F(CameraRig, InputTurnsIntoAHorizontalWorldVectorSeenFromTheCamera) {
  struct Case {
    const char* what;
    Quaternion rotation;
    Vector2 input;
    Vector3 expected;
  };
  // Traced for the tilted camera: a yaw of 90 turns forward into +x, and the pitch of 40 is
  // flattened away, so input (0, 2) gives (2, 0, 0). Flattening without restoring the length would
  // give about 1.53, which is 2·cos 40°.
  const Case cases[] = {
      {"level camera, forward", Quaternion::identity(), {0, 1}, {0, 0, 1}},
      {"level camera, not normalised", Quaternion::identity(), {1, 1}, {1, 0, 1}},
      {"no input", Quaternion::Euler(30, 45, 0), {0, 0}, {0, 0, 0}},
      {"tilted camera, flattened", Quaternion::Euler(40, 90, 0), {0, 2}, {2, 0, 0}},
      // Looking straight down, the forward part is dropped and only x counts.
      {"top-down camera", Quaternion::Euler(90, 0, 0), {0.5f, 3}, {0.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraManager* rig = MakeRig(c.rotation);
    const Vector3 v = rig->ConvertToCameraRelativeInput(c.input);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    engine::GameObject::Destroy(rig->gameObject());
    // The rig can still be read here, as destruction waits for the frame below. That frame also
    // clears the scene for the next case.
    engine::GameObject::Destroy(rig->mainCam->gameObject());
    Frames(1);
  }
}

// The confetti flies the moment a limb is in, over the open stage; the panels that come up a beat
// later (won or lost) do not play it again.
TEST_F(CameraRig, ConfettiPlaysOnceWhenTheFinishIsReachedAndNotWithThePanels) {
  auto* gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  auto* finish = engine::GameObject::Create("FinishLine")->AddComponent<FinishLineController>();
  CameraManager* rig = MakeRig(Quaternion::identity());
  engine::GameObject* confettiGo = engine::GameObject::Create("Confetti");
  auto* confetti = confettiGo->AddComponent<engine::ParticleSystem>();
  auto* sparks = engine::GameObject::Create("Sparks", confettiGo->transform())->AddComponent<engine::ParticleSystem>();
  rig->confetti = confetti;
  Frames(1);
  gm->EndGame(false);
  EXPECT_EQ(confetti->playCount(), 0);
  finish->OnFinishEvent.Raise();
  EXPECT_EQ(confetti->playCount(), 1);
  EXPECT_EQ(sparks->playCount(), 1);
  gm->EndGame(true);
  EXPECT_EQ(confetti->playCount(), 1);
}

}  // namespace
}  // namespace game::testing
