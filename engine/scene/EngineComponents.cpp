#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Each engine module registers its component types here as it is added.
void RegisterEngineComponents() {}

}  // namespace engine
