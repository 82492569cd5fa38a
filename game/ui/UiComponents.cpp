/*
 * Makes the game's UI components known to the engine, then publishes those of their methods that a
 * button can call by name. Each command entry ties a component type and a text name to a member
 * function.
 */
#include "game/ui/UiComponents.h"

#include "engine/core/Commands.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/ui/FirstMeetings.h"
#include "game/ui/RetryNudge.h"
#include "game/ui/RiderPickerScreen.h"
#include "game/ui/SaveWarning.h"
#include "game/ui/ScreenPlacement.h"
#include "game/ui/StageControls.h"
#include "game/ui/StageMapScreen.h"
#include "game/ui/StarsRow.h"
#include "game/ui/UIMover.h"
#include "game/ui/UnlockScreenManager.h"

namespace game {

void RegisterUiComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  // Only the type is passed, so all the registry learns about a component has to come from the
  // class itself.
  registry.Register<CanvasVisibilityController>();
  registry.Register<CanvasManager>();
  registry.Register<UnlockScreenManager>();
  registry.Register<UIMover>();
  registry.Register<SaveWarning>();
  registry.Register<LandscapePlacement>();
  registry.Register<TrackPlanePin>();
  registry.Register<FirstMeetings>();
  registry.Register<StarsRow>();
  registry.Register<StageMapScreen>();
  registry.Register<RiderPickerScreen>();
  registry.Register<RetryNudge>();
  registry.Register<StageControls>();
  // Methods that buttons may name in scene data.
  engine::Commands::RegisterMethod<CanvasManager>("OnTapContinue", &CanvasManager::OnTapContinue);
  // The quoted name is plain text that the compiler does not compare with the method. When a
  // method is renamed in code, keep the text as it is, or change the scene data that uses it too.
  engine::Commands::RegisterMethod<CanvasManager>("OnTapRestart", &CanvasManager::OnTapRestart);
  engine::Commands::RegisterMethod<StageControls>("OnTapMute", &StageControls::OnTapMute);
  engine::Commands::RegisterMethod<StageControls>("OnTapPause", &StageControls::OnTapPause);
  engine::Commands::RegisterMethod<StageControls>("OnTapResume", &StageControls::OnTapResume);
  engine::Commands::RegisterMethod<CanvasVisibilityController>("Show", &CanvasVisibilityController::Show);
  // Hide is called from code as well: UIMover uses it to end the tutorial, so a change to it
  // reaches both uses.
  engine::Commands::RegisterMethod<CanvasVisibilityController>("Hide", &CanvasVisibilityController::Hide);
  engine::Commands::RegisterMethod<StageMapScreen>("OnTapClose", &StageMapScreen::OnTapClose);
  // This one only raises GhostToggled; a button bound to it changes nothing unless something
  // subscribes.
  engine::Commands::RegisterMethod<StageMapScreen>("OnTapGhost", &StageMapScreen::OnTapGhost);
  engine::Commands::RegisterMethod<RiderPickerScreen>("OnTapOpen", &RiderPickerScreen::OnTapOpen);
  // OnTapClose is registered for two screens, so the name identifies a method only together with
  // its component type.
  engine::Commands::RegisterMethod<RiderPickerScreen>("OnTapClose", &RiderPickerScreen::OnTapClose);
}

}  // namespace game
