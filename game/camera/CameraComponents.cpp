#include "game/camera/CameraComponents.h"

#include "engine/render/VirtualCamera.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/camera/BlendedMovementAnimator.h"
#include "game/camera/CameraManager.h"
#include "game/camera/OrbitCamController.h"
#include "game/camera/StageView.h"

namespace game {

void RegisterCameraComponents() {
  [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::Get();
  registry.Register<BlendedMovementAnimator>();
  // The engine's virtual cameras are registered here, beside the rig that uses them.
  registry.Register<engine::VirtualCamera>();
  registry.Register<engine::CameraBrain>();
  registry.Register<CameraManager>();
  registry.Register<DrawingView>();
  registry.Register<RideCamera>();
  registry.Register<OrbitCamController>();
}

}  // namespace game
