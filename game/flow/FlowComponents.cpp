#include "game/flow/FlowComponents.h"

#include "engine/core/Commands.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/LevelManager.h"

namespace game {

void RegisterFlowComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<LevelManager>();
  registry.Register<FinishLineController>();
  // The Start and Jump buttons are bound to these in the stage scenes; scripts press them too.
  auto live = [] { return LevelManager::instance().Get(); };
  engine::Commands::RegisterMethod<LevelManager>("OnStartButtonPressed", &LevelManager::OnStartButtonPressed, live);
  engine::Commands::RegisterMethod<LevelManager>("OnJumpButtonPressed", &LevelManager::OnJumpButtonPressed, live);
}

}  // namespace game
