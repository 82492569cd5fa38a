#pragma once
// The UI event system. An EventSystem component in the scene turns the fingers of each input
// step into pointer events: a finger that went down is cast against the UI, and the topmost
// raycast target under it whose canvas groups all let touches through gets the pointer down (the
// nearest PointerHandler on its object or an ancestor hears it); when that finger lifts, the same
// handler gets the pointer up, and a click if the finger lifted over it. Only the first live
// EventSystem routes; UISystem runs it at the input step.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

class EventSystem final : public Component {
  PF_COMPONENT(EventSystem)

 public:
  EventSystem();
  ~EventSystem() override;

  /// The event system that routes touches: the first live one, or null.
  static EventSystem* current();
  /// Event systems that are active and enabled in the loaded scenes.
  static int LiveCount();

  /// The topmost raycast target at `screen` (pixels) whose canvas groups all block raycasts,
  /// or null. Draw order decides: what is drawn last is hit first.
  static Graphic* Raycast(Vector2 screen);
  /// The component that hears pointer events for a hit on `go`: the first PointerHandler on it
  /// or on its nearest ancestor that has one.
  static Component* FindHandler(GameObject* go);

  /// Routes this input step's finger changes (called by UISystem).
  void Process();

  void OnDisable() override;

 private:
  struct Press {
    int fingerId;
    Ref<Component> handler;
    Vector2 pressPosition;
  };
  void PointerDown(int fingerId, Vector2 position);
  void PointerUp(int fingerId, Vector2 position, bool canceled);

  std::vector<Press> presses_;
};

/// The UI's place in the frame: routes pointer events at the input step, after finger tracking
/// (add it after InputSystem).
class UISystem final : public EngineSystem {
 public:
  void OnInput() override;
};

}  // namespace engine
