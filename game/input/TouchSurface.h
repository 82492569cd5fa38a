#pragma once
// The part of the interface that the drawing finger goes down on: it hands the UI event system's
// pointer down and up to the touch manager.
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace game {

class TouchSurface : public engine::MonoBehaviour, public engine::PointerHandler {
  PF_COMPONENT(TouchSurface)

 public:
  /// Calls InputManager's OnPointerDown (the pointer's own data is not used).
  void OnPointerDown(const engine::PointerEventData& e) override;
  /// Calls InputManager's OnPointerUp.
  void OnPointerUp(const engine::PointerEventData& e) override;
};

}  // namespace game
