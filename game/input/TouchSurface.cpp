/*
 * Forwards both pointer calls to the InputManager singleton, and drops them when there is none.
 */
#include "game/input/TouchSurface.h"

#include "game/input/InputManager.h"

namespace game {

void TouchSurface::OnPointerDown(const engine::PointerEventData&) {
  if (InputManager* im = InputManager::instance().Get()) im->OnPointerDown();
}

void TouchSurface::OnPointerUp(const engine::PointerEventData&) {
  if (InputManager* im = InputManager::instance().Get()) im->OnPointerUp();
}

}  // namespace game
