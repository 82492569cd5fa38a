/*
 * Adds the camera folder's component types to the engine's registry. RegisterGameComponents calls
 * it for CheckStage's scratch engine too, so a type left out here is also missing when a stage is
 * checked.
 */
#include "game/camera/CameraComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/camera/BlendedMovementAnimator.h"
#include "game/camera/CameraManager.h"
#include "game/camera/OrbitCamController.h"
#include "game/camera/StageView.h"

namespace game {

void RegisterCameraComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<BlendedMovementAnimator>();
  registry.Register<CameraManager>();
  registry.Register<DrawingView>();
  registry.Register<RideCamera>();
  registry.Register<OrbitCamController>();
}

}  // namespace game
