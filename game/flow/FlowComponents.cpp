#include "game/flow/FlowComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/MethodRegistry.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/LevelManager.h"

namespace game {

void RegisterFlowComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<LevelManager>();
  registry.Register<FinishLineController>();
  // The Start and Jump buttons are bound to these in the stage scenes.
  engine::MethodRegistry::Register<LevelManager>("OnStartButtonPressed", &LevelManager::OnStartButtonPressed);
  engine::MethodRegistry::Register<LevelManager>("OnJumpButtonPressed", &LevelManager::OnJumpButtonPressed);
}

}  // namespace game
