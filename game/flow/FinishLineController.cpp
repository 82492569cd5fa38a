#include "game/flow/FinishLineController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/LevelVehicles.h"
#include "game/ui/CanvasManager.h"

namespace game {

void FinishLineController::Fields(engine::FieldVisitor& v) {
  v("isLevelSuccessful", isLevelSuccessful);
  v("flagMesh", flagMesh);
}

bool FinishLineController::Validate(std::string& error) {
  if (flagMesh) return true;
  error = "FinishLineController: missing reference \"flagMesh\" (the flag that spins on a win)";
  return false;
}

void FinishLineController::Start() { OnFinishEvent.Subscribe(this, &FinishLineController::OnFinish); }

void FinishLineController::OnTriggerEnter(engine::Collider* other) {
  if (!other || isLevelSuccessful) return;
  // Only the rider's limbs count: wheels, the vehicle's body and obstacles pass through.
  if (!level_vehicles::IsLimb(other->gameObject())) return;
  // A restart under way has already given this attempt up: a throw landing during the fade is
  // no win.
  if (const CanvasManager* canvases = CanvasManager::instance().Get(); canvases && canvases->StageChangeStarted())
    return;
  isLevelSuccessful = true;
  OnFinishEvent.Raise();
}

void FinishLineController::OnFinish() {
  engine::Transform* flag = flagMesh.Get();
  if (!flag) return;
  // Five quick turns about the flag's own vertical axis, each from the starting rotation.
  engine::TweenLocalRotate(flag, {0.0f, 360.0f, 0.0f}, kSpinTurnTime, engine::RotateMode::LocalAxisAdd)
      .SetLoops(kSpinTurns, engine::LoopType::Restart);
}

}  // namespace game
