#pragma once
#include "engine/core/Component.h"

namespace game {

/// Marks a cutting object: limbs touching it are cut, and the rider drops its camera target.
class CollisionSignaller : public engine::MonoBehaviour {
  PF_COMPONENT(CollisionSignaller)
};

}  // namespace game
