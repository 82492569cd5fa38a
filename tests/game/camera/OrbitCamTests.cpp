// The orbit camera: its offset, its smoothed follow point, and how it shares the main camera with
// the camera brain (as a virtual camera's body, posed in the brain's own pass).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/camera/OrbitCamController.h"
#include "game/toolkit/KavriUtilities.h"
#include "tests/game/app/GameTestFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, const char* what, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(OrbitCamMath, OffsetIsZoomTimesSinXCosYSinYCosXCosY) {
  struct Case {
    float x, y, zoom;
    Vector3 expected;
  };
  // The angles are in degrees: x turns around the vertical axis, y lifts above the horizon, and
  // the offset's length is the zoom. For (0, 30, 10) the height is 10·sin 30° = 5 and z is 10·cos
  // 30° ≈ 8.66, with no sideways part because sin 0° = 0.
  for (const Case& c :
       {Case{0, 30, 10, {0, 5, 8.660254f}}, Case{90, 0, 2, {2, 0, 0}}, Case{180, 45, 4, {0, 2.828427f, -2.828427f}},
        Case{270, 60, 1, {-0.5f, 0.866025f, 0}}, Case{33, 12, 0, {0, 0, 0}}}) {
    SCOPED_TRACE(::testing::Message() << c.x << " " << c.y << " " << c.zoom);
    ExpectNear(OrbitCamController::CalculatePosition(c.x, c.y, c.zoom), c.expected, "offset");
  }
}

class OrbitCamTest : public game::testing::GameTest {
 protected:
  // The rider's head stand-in, and an orbit that follows it (no vehicle manager: the target is
  // kept as set).
  void SetUp() override {
    GameTest::SetUp();
    head = GameObject::Create("Head")->transform();
    head->SetPosition({1, 2, 0});
  }
  // Values are set after the component is added but before a frame runs. The field z holds the
  // zoom, not a position. The angles 200 and 25 are repeated in the expected poses below, so
  // change them together. At zoom 10 they give an offset of about (-3.10, 4.23, -8.52).
  OrbitCamController* Orbit(GameObject* go, float smoothness = 5.0f, float zoom = 10.0f) {
    auto* orbit = go->AddComponent<OrbitCamController>();
    orbit->x = 200;
    orbit->y = 25;
    orbit->z = zoom;
    orbit->smoothness = smoothness;
    orbit->target = head;
    return orbit;
  }
  GameObject* MainCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->AddComponent<engine::Camera>();
    go->AddComponent<engine::CameraBrain>()->blendTime = 0.5f;
    return go;
  }
  GameObject* PlainVirtualCamera(int priority) {
    GameObject* go = GameObject::Create("GameCam");
    go->transform()->SetPosition({0, 0, -11});
    go->AddComponent<engine::VirtualCamera>()->priority = priority;
    return go;
  }
  engine::Transform* head = nullptr;
};

TEST_F(OrbitCamTest, OwnCameraTrailsTheHeadAndLooksAtTheFollowPoint) {
  GameObject* cam = GameObject::Create("OrbitCamera");
  cam->AddComponent<engine::Camera>();
  OrbitCamController* orbit = Orbit(cam);
  Frames(1);
  ExpectNear(orbit->delayedTargetPos, {1, 2, 0}, "the first frame starts on the head");

  head->SetPosition({4, 2, 0});  // a sudden move: the follow point lags behind it
  // The expected point is stepped with the same decay and frame length as the controller, starting
  // from its own value after the first frame.
  Vector3 expected = orbit->delayedTargetPos;
  for (int i = 0; i < 3; ++i) {
    expected = KavriUtilities::Decay(expected, head->position(), 5.0f, testing::kFrame);
    Frames(1);
  }
  ExpectNear(orbit->delayedTargetPos, expected, "smoothed follow point");
  // Guards against a follow point that jumps to the head: from x = 1 towards 4, it must have
  // covered less than two thirds of the way after three frames.
  EXPECT_LT(orbit->delayedTargetPos.x, 3.0f);
  const engine::Transform* t = cam->transform();
  ExpectNear(t->position(), expected + OrbitCamController::CalculatePosition(200, 25, 10), "camera position");
  ExpectNear(t->forward(), (expected - t->position()).normalized(), "looks at the follow point");
  EXPECT_NEAR(t->right().y, 0.0f, 1e-5f) << "world up is its up: no roll";
}

TEST_F(OrbitCamTest, EdgeTuningSmoothnessZeroStaysAndZoomZeroSitsOnTheFollowPoint) {
  GameObject* still = GameObject::Create("Still");
  OrbitCamController* stay = Orbit(still, 0.0f);
  GameObject* close = GameObject::Create("Close");
  OrbitCamController* onPoint = Orbit(close, 5.0f, 0.0f);
  const engine::Quaternion closeRotation = close->transform()->rotation();
  // This frame has to run before the head moves, because the follow point takes its starting place
  // from the head then.
  Frames(1);
  head->SetPosition({-3, 5, 1});
  Frames(60);
  ExpectNear(stay->delayedTargetPos, {1, 2, 0}, "smoothness 0: where the head was at the first frame");
  ExpectNear(still->transform()->position(), Vector3(1, 2, 0) + OrbitCamController::CalculatePosition(200, 25, 10),
             "and the camera no longer follows");
  ExpectNear(close->transform()->position(), onPoint->delayedTargetPos, "zoom 0: on the follow point");
  const engine::Quaternion r = close->transform()->rotation();
  // With zoom 0 the camera and the follow point coincide, so the look direction has zero length.
  // Normalising it carelessly could put NaN into the rotation.
  EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.w));
  EXPECT_FLOAT_EQ(r.w, closeRotation.w) << "nothing to look along: it keeps its rotation";
}

// The main camera takes the orbit's pose in the same frame the orbit computes it, whichever of the
// two objects updates first: the brain poses the body itself before it copies the pose.
TEST_F(OrbitCamTest, BesideAVirtualCameraTheBrainPosesTheOrbitWithoutAFrameOfLag) {
  for (bool orbitFirst : {true, false}) {
    SCOPED_TRACE(orbitFirst ? "orbit object made first" : "brain object made first");
    // The previous round left the head at about (5, 3, 0), so both creation orders start from the
    // same place.
    head->SetPosition({1, 2, 0});
    GameObject* orbitGo = nullptr;
    GameObject* main = nullptr;
    auto makeOrbit = [&] {
      orbitGo = GameObject::Create("OrbitCam");
      // Outranks the plain virtual camera's 10, so the brain takes its pose from the orbit.
      orbitGo->AddComponent<engine::VirtualCamera>()->priority = 30;
      Orbit(orbitGo);
    };
    if (orbitFirst) makeOrbit();
    main = MainCamera();
    if (!orbitFirst) makeOrbit();
    GameObject* gameCam = PlainVirtualCamera(10);
    OrbitCamController* orbit = orbitGo->GetComponent<OrbitCamController>();

    Frames(1);
    for (int i = 0; i < 20; ++i) {
      head->SetPosition(head->position() + Vector3(0.2f, 0.05f, 0));
      const Vector3 before = orbit->delayedTargetPos;
      Frames(1);
      // Without this, an orbit that never ran would still match its own old pose in the checks
      // below.
      ASSERT_NE(orbit->delayedTargetPos.x, before.x) << "the orbit moved once this frame";
      // Built from the follow point as it stands after the frame. A main camera that copied the
      // body before the orbit moved it would be one step behind and fail.
      const Vector3 pose = orbit->delayedTargetPos + OrbitCamController::CalculatePosition(200, 25, 10);
      ExpectNear(orbitGo->transform()->position(), pose, "the body's pose");
      ExpectNear(main->transform()->position(), pose, "the main camera, this frame's pose");
      // A dot product of 1 means the same rotation with the same sign; the negated quaternion,
      // though the same orientation, would give -1.
      EXPECT_NEAR(engine::Quaternion::Dot(main->transform()->rotation(), orbitGo->transform()->rotation()), 1.0f,
                  1e-5f);
    }
    // A plain virtual camera beside it is left to its own targets.
    ExpectNear(gameCam->transform()->position(), {0, 0, -11}, "the other virtual camera");
    GameObject::Destroy(orbitGo);
    GameObject::Destroy(main);
    GameObject::Destroy(gameCam);
    // Carries out the destruction, so the next round does not begin with two brains and two
    // orbits.
    Frames(1);
  }
}

// An orbit and a brain on one object would both write its transform. Had the orbit acted, the
// camera would be near (-2.10, 6.23, -8.52) instead of at (0, 0, -11), which is also where the
// plain virtual camera stands.
TEST_F(OrbitCamTest, OnTheBrainsOwnObjectItStandsAsideAndSaysSo) {
  GameObject* main = MainCamera();
  main->transform()->SetPosition({0, 0, -11});
  PlainVirtualCamera(10);
  OrbitCamController* orbit = Orbit(main);
  Frames(5);
  EXPECT_FALSE(orbit->enabled());
  // One message over five frames: the notice must not repeat every frame.
  EXPECT_EQ(LogCount("OrbitCamController on \"Main Camera\" stands aside"), 1);
  ExpectNear(main->transform()->position(), {0, 0, -11}, "the brain alone poses the main camera");
}

}  // namespace
}  // namespace game
