#include "game/drawing/DrawingComponents.h"

#include "engine/core/Commands.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/drawing/ComposeSpline.h"
#include "game/drawing/DrawMeshController.h"

namespace game {

void RegisterDrawingComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<DrawMeshController>();
  registry.Register<ComposeSpline>();
  // For scene wiring (a UI event may hide the stroke's meshes).
  engine::Commands::RegisterMethod<DrawMeshController>("HideValidPreviewMeshes",
                                                       &DrawMeshController::HideValidPreviewMeshes);
}

}  // namespace game
