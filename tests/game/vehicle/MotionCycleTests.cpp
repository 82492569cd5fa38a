#include <gtest/gtest.h>
#include <cstdio>
#include "engine/animation/Animator.h"
#include "game/camera/BlendedMovementAnimator.h"
#include "game/vehicle/MotionCycle.h"
#include "game/vehicle/RideFixture.h"

namespace game {
namespace {
using testing::RideTest;
TEST_F(RideTest, ScratchMotionOfARide) {
  auto* cycle = Find("Bicycle/VehicleMesh/Drive")->GetComponent<MotionCycle>();
  ASSERT_NE(cycle, nullptr);
  PressStart();
  for (int s = 0; s < 8; ++s) {
    Seconds(0.5f);
    auto* pin = Find("Bicycle/VehicleMesh/Pinners/PinLowerLegR");
    auto* leg = pin->GetComponent<DynamicPinner>()->body.Get();
    auto* hipPin = Find("Bicycle/VehicleMesh/Pinners/PinHips");
    std::printf("t=%.1f v=%.2f motion=%.3f phase=%.3f legErr=%.3f hipErr=%.3f\n", 0.5f * (s + 1),
                controller->rb->velocity().magnitude(), cycle->motion, cycle->phase,
                (leg->position() - pin->transform()->position()).magnitude(),
                (hipPin->GetComponent<DynamicPinner>()->body->position() - hipPin->transform()->position()).magnitude());
  }
}
}  // namespace
}  // namespace game
