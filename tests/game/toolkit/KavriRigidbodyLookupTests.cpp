#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/toolkit/KavriExtensions.h"
#include "tests/game/app/GameTestFixture.h"

namespace game {
namespace {

class KavriRigidbodyLookupTest : public testing::GameTest {
 protected:
  void TearDown() override {
    StopEngine();  // the scene goes before the physics it uses
    GameTest::TearDown();
  }
  unsigned EngineSystems() const override { return engine::StandardEngine::kSdk | engine::StandardEngine::kPhysics; }
};

TEST_F(KavriRigidbodyLookupTest, FindsTheComponentOnTheAttachedBodysObject) {
  // A body with a collider on a child; the looked-for component sits on the body's object.
  engine::GameObject* vehicle = engine::GameObject::Create("Vehicle");
  vehicle->AddComponent<engine::Rigidbody>();
  auto* marker = vehicle->AddComponent<engine::Animator>();
  engine::GameObject* part = engine::GameObject::Create("Part", vehicle->transform());
  auto* attached = part->AddComponent<engine::BoxCollider>();
  part->AddComponent<engine::Animator>();  // on the collider's own object: not the one wanted

  engine::GameObject* wall = engine::GameObject::Create("Wall");
  auto* loose = wall->AddComponent<engine::BoxCollider>();
  wall->AddComponent<engine::Animator>();

  Frames(2, 0.02f);  // colliders join their bodies at the next physics step

  engine::Animator* found = nullptr;
  EXPECT_TRUE(KavriExtensions::TryGetRigidbodyComponent(attached, found));
  EXPECT_EQ(found, marker);

  found = marker;
  EXPECT_FALSE(KavriExtensions::TryGetRigidbodyComponent(loose, found));  // no body: not looked for
  EXPECT_EQ(found, nullptr);

  engine::Rigidbody* self = nullptr;
  EXPECT_TRUE(KavriExtensions::TryGetRigidbodyComponent(attached, self));
  engine::BoxCollider* none = nullptr;
  EXPECT_FALSE(KavriExtensions::TryGetRigidbodyComponent(attached, none));  // body object has no box
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace game
