/*
 * Forwards a component's questions to its game object and its routine requests to the current
 * Engine, which is told the owner so that it can stop all of that owner's routines together.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Asleep or inactive, only the flag changes; Engine::ActivateComponent reads it later.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
  Engine& engine = Engine::Get();
  if (enabled) {
    engine.ActivateComponent(this);
  } else if (enableNotified_) {
    // Cleared first, so Engine::DeactivateComponent, if reached from inside OnDisable, does not
    // notify again.
    enableNotified_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  return Engine::Get().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle) { Engine::Get().StopRoutine(handle); }
void Component::StopAllCoroutines() { Engine::Get().StopRoutines(this); }

}  // namespace engine
