#include "game/devtools/DevtoolsComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/devtools/GizmoTester.h"

namespace game {

void RegisterDevtoolsComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<GizmoTester>();
}

}  // namespace game
