#include "game/app/GameComponents.h"

#include "engine/core/Commands.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/base/Sounds.h"
#include "game/camera/CameraComponents.h"
#include "game/devtools/DevtoolsComponents.h"
#include "game/drawing/DrawingComponents.h"
#include "game/flow/EntrySceneHandler.h"
#include "game/flow/FlowComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStarter.h"
#include "game/flow/LevelManager.h"
#include "game/input/InputComponents.h"
#include "game/obstacles/ObstacleComponents.h"
#include "game/reporting/Analytics.h"
#include "game/toolkit/ToolkitComponents.h"
#include "game/ui/UiComponents.h"
#include "game/vehicle/VehicleComponents.h"

namespace game {

void RegisterGameComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<GameManager>();
  registry.Register<GameStarter>();
  registry.Register<EntrySceneHandler>();
  registry.Register<Analytics>();
  RegisterInputComponents();
  RegisterDrawingComponents();
  RegisterVehicleComponents();
  RegisterObstacleComponents();
  RegisterUiComponents();
  RegisterToolkitComponents();
  RegisterCameraComponents();
  RegisterDevtoolsComponents();
  RegisterFlowComponents();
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

void RegisterGameCommands() {
  // The LevelManager's button methods are registered with its component (RegisterFlowComponents).
  auto live = [] { return GameManager::instance().Get(); };
  engine::Commands::RegisterMethod<GameManager>("StartGame", &GameManager::StartGame, live);
  engine::Commands::Register("GameManager.EndGame", EndGameCommand);
  engine::Commands::RegisterMethod<GameManager>("NextStage", &GameManager::NextStage, live);
  engine::Commands::RegisterMethod<GameManager>("RestartStage", &GameManager::RestartStage, live);
  engine::Commands::Register("Sound.ToggleMute", [](const Json& args, std::string& error) {
    if (!engine::Commands::NoArgs(args, error)) return false;
    ToggleMute();
    return true;
  });
}

}  // namespace game
