#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/camera/BlendedMovementAnimator.h"
#include "tests/game/app/GameTestFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class BlendedMovementAnimatorTest : public testing::GameTest {
 protected:
  // A character whose animator sits on an inactive child, as imported models often have it.
  BlendedMovementAnimator* MakeCharacter(bool local, bool discardVertical = false,
                                         engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::Create("Character", parent);
    GameObject* model = GameObject::Create("Model", go->transform());
    animator = model->AddComponent<engine::Animator>();
    model->SetActive(false);
    go->SetActive(false);
    auto* b = go->AddComponent<BlendedMovementAnimator>();
    b->maxSpeed = 2.0f;
    b->useLocalPosition = local;
    b->discardVerticalMovement = discardVertical;
    go->SetActive(true);
    return b;
  }
  float Motion() const { return animator->GetFloat(BlendedMovementAnimator::motionKey); }

  engine::Animator* animator = nullptr;
};

TEST_F(BlendedMovementAnimatorTest, FindsTheAnimatorAndWritesMotion) {
  BlendedMovementAnimator* b = MakeCharacter(false);
  EXPECT_EQ(b->animator.Get(), animator);
  EXPECT_EQ(BlendedMovementAnimator::motionKey, engine::Animator::StringToHash("Motion"));

  // Twice maxSpeed: target 2, motion rises by 10·dt of the gap per frame and holds at 1.
  const float dt = 0.02f;
  float expected = 0.0f;
  for (int i = 0; i < 30; ++i) {
    b->transform()->Translate(Vector3(4.0f * dt, 0, 0), engine::Space::World);
    Frames(1, dt);
    expected = std::min(1.0f, expected + (2.0f - expected) * 10.0f * dt);
    EXPECT_NEAR(b->targetMotion, 2.0f, 1e-3f);
    EXPECT_NEAR(Motion(), expected, 1e-4f) << i;
  }
  EXPECT_FLOAT_EQ(Motion(), 1.0f);

  // At rest it falls by a factor of (1 − 10·dt) a frame, and to 0 at once when dt ≥ 0.1.
  Frames(1, dt);
  EXPECT_FLOAT_EQ(b->targetMotion, 0.0f);
  EXPECT_NEAR(Motion(), 0.8f, 1e-5f);
  Frames(1, 0.1f);
  EXPECT_FLOAT_EQ(Motion(), 0.0f);
}

TEST_F(BlendedMovementAnimatorTest, ZeroFrameTimeAndVerticalMovement) {
  BlendedMovementAnimator* b = MakeCharacter(false, true);
  Frames(1, 0.0f);  // treated as 1 ms: a standing object stays at 0, no division by zero
  EXPECT_FLOAT_EQ(b->targetMotion, 0.0f);
  EXPECT_FLOAT_EQ(Motion(), 0.0f);
  b->transform()->Translate(Vector3(0, 5.0f, 0), engine::Space::World);
  Frames(1, 0.02f);
  EXPECT_FLOAT_EQ(b->targetMotion, 0.0f);  // vertical movement ignored
  b->transform()->Translate(Vector3(0, 0, 0.02f), engine::Space::World);
  Frames(1, 0.02f);
  EXPECT_NEAR(b->targetMotion, 0.5f, 1e-4f);  // 1 unit/s over maxSpeed 2
}

TEST_F(BlendedMovementAnimatorTest, ReparentingIsNotMovement) {
  GameObject* a = GameObject::Create("A");
  a->transform()->SetPosition(Vector3(10, 0, 0));
  GameObject* c = GameObject::Create("C");
  c->transform()->SetPosition(Vector3(-30, 4, 2));
  c->transform()->SetLocalEulerAngles(Vector3(0, 90, 0));
  for (bool local : {true, false}) {
    BlendedMovementAnimator* b = MakeCharacter(local, false, a->transform());
    Frames(2, 0.02f);
    b->transform()->SetParent(c->transform(), true);
    Frames(1, 0.02f);
    EXPECT_NEAR(b->targetMotion, 0.0f, 1e-3f) << "local " << local;
    EXPECT_NEAR(Motion(), 0.0f, 1e-4f);
    EXPECT_EQ(b->previousParent.Get(), local ? c->transform() : a->transform());
    b->transform()->SetParent(nullptr, true);
    Frames(1, 0.02f);
    EXPECT_NEAR(b->targetMotion, 0.0f, 1e-3f) << "local " << local;
  }
}

}  // namespace
}  // namespace game
