#pragma once
// What the event system tells the components under a touch. A component that implements
// PointerHandler hears the pointer going down on it (on the topmost raycast target at or below
// it in the hierarchy), the same pointer going up (wherever it lifts), and a click when the
// pointer lifts over the object it went down on.
#include "engine/math/Vector2.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = -1;         ///< the platform's finger id
  Vector2 position;           ///< screen pixels, origin bottom-left
  Vector2 pressPosition;      ///< where the pointer went down
  GameObject* hit = nullptr;  ///< the raycast target under the pointer now, or null
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*e*/) {}
  virtual void OnPointerUp(const PointerEventData& /*e*/) {}
  virtual void OnPointerClick(const PointerEventData& /*e*/) {}
};

}  // namespace engine
