#include "game/flow/FlowComponents.h"

#include "engine/core/Commands.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/flow/EntrySceneHandler.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStarter.h"
#include "game/flow/LevelManager.h"

namespace game {

void RegisterFlowComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<GameManager>();
  registry.Register<GameStarter>();
  registry.Register<EntrySceneHandler>();
  registry.Register<LevelManager>();
  registry.Register<FinishLineController>();
  // The Start and Jump buttons are bound to these in the stage scenes; scripts press them too.
  auto live = [] { return LevelManager::instance().Get(); };
  engine::Commands::RegisterMethod<LevelManager>("OnStartButtonPressed", &LevelManager::OnStartButtonPressed, live);
  engine::Commands::RegisterMethod<LevelManager>("OnJumpButtonPressed", &LevelManager::OnJumpButtonPressed, live);
}

namespace {

using Json = nlohmann::json;

// The live GameManager, or null with `error` set (a script may call before a stage has loaded).
GameManager* LiveGameManager(std::string& error) {
  GameManager* gm = GameManager::instance().Get();
  if (!gm) error = "there is no GameManager in the loaded scene";
  return gm;
}

bool EndGameCommand(const Json& args, std::string& error) {
  if (!args.is_array() || args.size() != 1 || !args[0].is_boolean()) {
    error = "takes one boolean argument (success), as \"args\": [true], got " + args.dump();
    return false;
  }
  GameManager* gm = LiveGameManager(error);
  if (!gm) return false;
  gm->EndGame(args[0].get<bool>());
  return true;
}

}  // namespace

void RegisterFlowCommands() {
  // The LevelManager's button methods are registered with its component (RegisterFlowComponents).
  auto live = [] { return GameManager::instance().Get(); };
  engine::Commands::RegisterMethod<GameManager>("StartGame", &GameManager::StartGame, live);
  engine::Commands::Register("GameManager.EndGame", EndGameCommand);
  engine::Commands::RegisterMethod<GameManager>("NextStage", &GameManager::NextStage, live);
  engine::Commands::RegisterMethod<GameManager>("RestartStage", &GameManager::RestartStage, live);
}

}  // namespace game
