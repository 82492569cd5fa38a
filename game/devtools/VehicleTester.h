#pragma once
// For vehicle test scenes: presses Start by itself one frame after the scene starts, so a vehicle
// can be tried without drawing a path.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class VehicleTester : public engine::MonoBehaviour {
  PF_COMPONENT(VehicleTester)

 public:
  void Start() override;

 private:
  engine::Routine PressStart();
};

}  // namespace game
