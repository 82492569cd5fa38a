/*
 * Checks that a kinematic obstacle body is let go a set time after the start event, and that a
 * rotater's turn depends on the frame rate. The obstacle cases build a body, run one frame, raise
 * StartButtonEvent and step simulated time. The rotater case needs no managers and runs an engine
 * of its own for each row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/Rotater.h"
#include "game/vehicle/VehicleFixture.h"

namespace game {
namespace {

using engine::GameObject;
using testing::VehicleTest;

class ObstacleTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    AddManagers();
  }
  // A kinematic body with the controller on a child, as a saw blade on its arm.
  ObstacleController* Obstacle(ObstacleType type, float timer, engine::Rigidbody** body) {
    GameObject* root = GameObject::Create("Rock");
    root->transform()->SetPosition({0, 5, 0});
    *body = root->AddComponent<engine::Rigidbody>();
    (*body)->SetIsKinematic(true);
    root->AddComponent<engine::SphereCollider>();
    GameObject* marker = GameObject::Create("Marker", root->transform());
    marker->SetActive(false);  // fields are set before the creation step
    auto* c = marker->AddComponent<ObstacleController>();
    c->type = type;
    c->timer = timer;
    marker->SetActive(true);
    return c;
  }
};

TEST_F(ObstacleTest, TimedObstaclesFallTimerSecondsAfterStart) {
  engine::Rigidbody *rock, *saw, *marker;
  Obstacle(ObstacleType::rock, 0.5f, &rock);
  Obstacle(ObstacleType::saw, 0.5f, &saw);
  Obstacle(ObstacleType::none, 0.0f, &marker);
  Frames(1);
  levelManager->StartButtonEvent.Raise();
  // 0.45 s stops just short of the 0.5 s timer and the next 0.1 s passes it, so the release is
  // pinned between 0.45 and 0.55 s.
  Seconds(0.45f);
  EXPECT_TRUE(rock->isKinematic());
  EXPECT_TRUE(saw->isKinematic());
  Seconds(0.1f);
  EXPECT_FALSE(rock->isKinematic());
  EXPECT_FALSE(saw->isKinematic()) << "every type but none is released alike";
  EXPECT_TRUE(marker->isKinematic()) << "a none obstacle only marks its object";
  Seconds(0.5f);
  EXPECT_LT(rock->position().y, 4.9f);
}

TEST_F(ObstacleTest, ZeroTimerReleasesAtTheNextResumption) {
  engine::Rigidbody* rock;
  Obstacle(ObstacleType::rock, 0.0f, &rock);
  Frames(1);
  levelManager->StartButtonEvent.Raise();
  // Even a zero timer does not release the body inside Raise; that takes a further frame.
  EXPECT_TRUE(rock->isKinematic());
  Frames(1);
  EXPECT_FALSE(rock->isKinematic());
}

TEST(RotaterTurn, DegreesPerFrameFollowTheFrameRate) {
  struct Case {
    float speed;
    int fps;
    float degreesPerSecond;
  };
  // The expected rate is speed times fps: 2 at 60 fps gives 120 degrees per second, at 30 fps only
  // 60.
  const Case cases[] = {{2, 60, 120}, {2, 30, 60}, {-2, 60, -120}};
  for (const Case& c : cases) {
    engine::Engine engine;
    GameObject* saw = GameObject::Create("Saw");
    saw->AddComponent<Rotater>()->rotationSpeed = c.speed;
    const int frames = c.fps / 2;  // half a second: below half a turn
    engine.RunFrames(frames, 1.0f / static_cast<float>(c.fps));
    // Rotation about local z only: the forward axis stays put, up turns in the xy plane.
    engine::Vector3 up = saw->transform()->up();
    // A turn by a takes up to (-sin a, cos a), so this atan2 returns a with its sign, within half
    // a turn either way.
    float turned = std::atan2(-up.x, up.y) * 57.29578f;
    EXPECT_NEAR(turned, c.degreesPerSecond * 0.5f, 0.5f) << c.speed << " at " << c.fps;
    EXPECT_NEAR(saw->transform()->forward().z, 1.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace game
