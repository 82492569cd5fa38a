/*
 * Releases a held body a set time after the level's start signal. Awake finds the body, Start
 * subscribes, and the handler launches the coroutine that waits and then clears the kinematic
 * flag. Type none skips both the lookup and the subscription, so such an object ignores the
 * signal.
 */
#include "game/obstacles/ObstacleController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/LevelSignals.h"

namespace game {

void ObstacleController::Fields(engine::FieldVisitor& v) {
  v("type", type);
  v("timer", timer);
}

void ObstacleController::Awake() {
  if (type != ObstacleType::none) rb = GetComponentInParent<engine::Rigidbody>(true);
}

void ObstacleController::Start() {
  if (type == ObstacleType::none) return;
  if (LevelSignals* level = LevelSignals::instance().Get())
    level->StartButtonEvent.Subscribe(this, &ObstacleController::OnStartButtonPressed);
}

void ObstacleController::OnStartButtonPressed() { StartCoroutine(StartTimer()); }

engine::Routine ObstacleController::StartTimer() {
  co_await engine::WaitForSeconds{timer};
  // An obstacle of a real type without any body has nothing to release.
  if (engine::Rigidbody* body = rb.Get()) body->SetIsKinematic(false);
}

}  // namespace game
