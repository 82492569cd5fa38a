#include "game/ui/UiComponents.h"

#include "engine/core/Commands.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/ui/SaveWarning.h"
#include "game/ui/ScreenPlacement.h"
#include "game/ui/UIMover.h"
#include "game/ui/UnlockScreenManager.h"

namespace game {

void RegisterUiComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<CanvasVisibilityController>();
  registry.Register<CanvasManager>();
  registry.Register<UnlockScreenManager>();
  registry.Register<UIMover>();
  registry.Register<SaveWarning>();
  registry.Register<LandscapePlacement>();
  registry.Register<TrackPlanePin>();
  // Methods that buttons may name in scene data.
  engine::Commands::RegisterMethod<CanvasManager>("OnTapContinue", &CanvasManager::OnTapContinue);
  engine::Commands::RegisterMethod<CanvasManager>("OnTapRestart", &CanvasManager::OnTapRestart);
  engine::Commands::RegisterMethod<CanvasVisibilityController>("Show", &CanvasVisibilityController::Show);
  engine::Commands::RegisterMethod<CanvasVisibilityController>("Hide", &CanvasVisibilityController::Hide);
}

}  // namespace game
