#include "engine/physics/PhysicsModule.h"

namespace engine {

void RegisterPhysicsComponents() {}

}  // namespace engine
