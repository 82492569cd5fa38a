/*
 * Gathers the folders' registration calls in one place, with component types and script commands
 * kept apart. CheckStage calls only the first function on its scratch engine: loading a stage
 * there needs the types but not the commands.
 */
#include "game/app/GameComponents.h"

#include "game/base/BaseComponents.h"
#include "game/camera/CameraComponents.h"
#include "game/devtools/DevtoolsComponents.h"
#include "game/drawing/DrawingComponents.h"
#include "game/editor/EditorController.h"
#include "game/flow/FlowComponents.h"
#include "game/input/InputComponents.h"
#include "game/obstacles/ObstacleComponents.h"
#include "game/progress/ProgressComponents.h"
#include "game/reporting/ReportingComponents.h"
#include "game/toolkit/ToolkitComponents.h"
#include "game/ui/UiComponents.h"
#include "game/vehicle/VehicleComponents.h"

namespace game {

void RegisterGameComponents() {
  RegisterInputComponents();
  RegisterDrawingComponents();
  RegisterVehicleComponents();
  RegisterObstacleComponents();
  RegisterUiComponents();
  RegisterToolkitComponents();
  RegisterCameraComponents();
  RegisterDevtoolsComponents();
  RegisterReportingComponents();
  RegisterProgressComponents();
  RegisterFlowComponents();
  RegisterEditorComponents();
}

// The base folder turns up here and not above, since it has a command but no component types.
void RegisterGameCommands() {
  RegisterFlowCommands();
  RegisterBaseCommands();
}

}  // namespace game
