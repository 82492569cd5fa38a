#include "game/camera/CameraComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterCameraComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
}

}  // namespace game
