#pragma once
#include "engine/core/Component.h"

namespace game {

/// Marks a saw blade: a vehicle that runs into it (or into an object holding one below it) crashes.
class SawController : public engine::MonoBehaviour {
  PF_COMPONENT(SawController)
};

}  // namespace game
