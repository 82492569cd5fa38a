#include "game/ui/UiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/MethodRegistry.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/ui/UIMover.h"
#include "game/ui/UnlockScreenManager.h"

namespace game {

void RegisterUiComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<CanvasVisibilityController>();
  registry.Register<CanvasManager>();
  registry.Register<UnlockScreenManager>();
  registry.Register<UIMover>();
  // Methods that buttons may name in scene data.
  engine::MethodRegistry::Register<CanvasManager>("OnTapContinue", &CanvasManager::OnTapContinue);
  engine::MethodRegistry::Register<CanvasManager>("OnTapRestart", &CanvasManager::OnTapRestart);
  engine::MethodRegistry::Register<CanvasVisibilityController>("Show", &CanvasVisibilityController::Show);
  engine::MethodRegistry::Register<CanvasVisibilityController>("Hide", &CanvasVisibilityController::Hide);
}

}  // namespace game
