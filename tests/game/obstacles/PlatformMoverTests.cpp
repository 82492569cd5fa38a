/*
 * Checks a moving platform by stepping simulated time and reading rigidbody state: a
 * there-and-back path along an offset, a wait for the start event, and a delayed change from
 * kinematic to falling. The tests build platforms through one helper, which sets the mover's
 * fields while the object is inactive, then advance time in slices, so an expected position
 * depends on the sum of the slices before it. The start event is raised by hand through the level
 * manager.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/obstacles/PlatformMover.h"
#include "game/vehicle/VehicleFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

class PlatformMoverTest : public testing::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    AddManagers();
  }
  // A kinematic slab 4 wide at `at` with a mover set up by `setup` before its creation step.
  template <class F>
  engine::Rigidbody* Platform(Vector3 at, F setup) {
    GameObject* o = GameObject::Create("Platform");
    o->SetActive(false);
    o->transform()->SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize({4, 0.4f, 3});
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetMass(200);
    body->SetIsKinematic(true);
    setup(*o->AddComponent<PlatformMover>());
    o->SetActive(true);
    return body;
  }
  engine::Rigidbody* Crate(Vector3 at) {
    GameObject* o = GameObject::Create("Crate");
    o->transform()->SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetMass(5);
    return body;
  }
};

// Out to the offset and back in one period, easing at both ends, carrying what rests on it; one
// that waits for Start stands still until then, whatever time has gone by.
TEST_F(PlatformMoverTest, TravelsToTheOffsetAndBackCarryingWhatRestsOnIt) {
  engine::Rigidbody* now = Platform({0, 0, 0}, [](PlatformMover& m) {
    m.offset = {2, 0, 0};
    m.period = 4;
  });
  engine::Rigidbody* later = Platform({0, 10, 0}, [](PlatformMover& m) {
    m.offset = {0, 2, 0};
    m.period = 4;
    m.afterStart = true;
  });
  // The slab's top is at 0.2 and the crate's underside at 0.5 - 0.25 = 0.25, so the crate drops
  // 0.05 onto it and is carried by contact alone.
  engine::Rigidbody* crate = Crate({0, 0.5f, 0});
  Seconds(1.0f);
  EXPECT_NEAR(now->position().x, 1.0f, 0.1f) << "half way at a quarter period";
  EXPECT_NEAR(later->position().y, 10.0f, 1e-4f);
  Seconds(1.0f);
  EXPECT_NEAR(now->position().x, 2.0f, 0.05f);
  EXPECT_NEAR(crate->position().x, 2.0f, 0.3f) << "the crate rode along";
  EXPECT_NEAR(now->position().y, 0.0f, 1e-4f) << "only along the offset";
  Seconds(2.0f);
  EXPECT_NEAR(now->position().x, 0.0f, 0.05f) << "back home after a whole period";
  levelManager->StartButtonEvent.Raise();
  Seconds(2.0f);
  EXPECT_NEAR(later->position().y, 12.0f, 0.05f) << "the far end half a period after Start";
}

TEST_F(PlatformMoverTest, DropsDropAfterSecondsAfterStartAndNotBefore) {
  engine::Rigidbody* falls = Platform({0, 5, 0}, [](PlatformMover& m) { m.dropAfter = 0.5f; });
  engine::Rigidbody* stays = Platform({10, 5, 0}, [](PlatformMover&) {});
  Seconds(2.0f);
  EXPECT_TRUE(falls->isKinematic()) << "nothing drops before Start";
  levelManager->StartButtonEvent.Raise();
  Seconds(0.4f);
  EXPECT_TRUE(falls->isKinematic());
  // This makes 1.0 s since Start, so the slab has been loose for about 0.5 s: at 9.8 m/s² it falls
  // some 1.2, from 5 to about 3.8.
  Seconds(0.6f);
  EXPECT_FALSE(falls->isKinematic());
  EXPECT_LT(falls->position().y, 4.5f);
  EXPECT_TRUE(stays->isKinematic());
  EXPECT_NEAR(stays->position().y, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace game
