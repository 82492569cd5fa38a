/*
 * Makes the tester components known to the engine's registry and adds GMTool's Apply handler to
 * the command table.
 */
#include "game/devtools/DevtoolsComponents.h"

#include "engine/core/Commands.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/devtools/GMTool.h"
#include "game/devtools/GizmoTester.h"
#include "game/devtools/InputTestInfoCanvas.h"
#include "game/devtools/SimpleController.h"
#include "game/devtools/VehicleTester.h"

namespace game {

void RegisterDevtoolsComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<GizmoTester>();
  registry.Register<GMTool>();
  registry.Register<InputTestInfoCanvas>();
  registry.Register<SimpleController>();
  registry.Register<VehicleTester>();

  // Commands is also where GameApp sends the call events of an input script, so commands can run
  // without a finger.
  engine::Commands::RegisterMethod<GMTool>("OnTapApply", &GMTool::OnTapApply);
}

}  // namespace game
