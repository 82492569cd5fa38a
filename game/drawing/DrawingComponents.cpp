#include "game/drawing/DrawingComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/MethodRegistry.h"
#include "game/drawing/ComposeSpline.h"
#include "game/drawing/DrawMeshController.h"

namespace game {

void RegisterDrawingComponents() {
  engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<DrawMeshController>();
  registry.Register<ComposeSpline>();
  // For scene wiring (a UI event may hide the stroke's meshes).
  engine::MethodRegistry::Register<DrawMeshController>("HideValidPreviewMeshes", &DrawMeshController::HideValidPreviewMeshes);
}

}  // namespace game
