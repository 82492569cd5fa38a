#pragma once
// The UI event system. An EventSystem component in the scene turns the fingers of each input
// step into pointer events: a finger that went down is cast against the UI, and the topmost
// raycast target under it whose canvas groups all let touches through gets the pointer down (the
// nearest PointerHandler on its object or an ancestor hears it); when that finger lifts, the same
// handler gets the pointer up, and a click if the finger lifted over it. Only the first live
// EventSystem routes; UISystem runs it at the input step.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;
struct UiDrawList;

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
/// (add it after InputSystem), and builds the frame's UI draw list for the renderer. One per
/// engine; it belongs to the engine current when it is made and must go before that engine.
class UISystem final : public EngineSystem {
 public:
  UISystem();
  ~UISystem() override;
  UISystem(const UISystem&) = delete;
  UISystem& operator=(const UISystem&) = delete;

  /// The current engine's UI system, or null.
  static UISystem* current();

  void OnInput() override;
  /// Fills `list` (cleared first) with the canvases' graphics, in draw order. The canvases lay
  /// out against Screen, which the platform keeps at the drawable's size.
  void BuildDrawList(UiDrawList& list, int screenWidth, int screenHeight) const;
  /// Fills `list` (cleared first) with one clear texel of every texture the canvases can show,
  /// hidden elements included, having laid out every label and made its glyph atlas: the UI's
  /// part of the renderer's warm-up after a scene load.
  void BuildWarmUpList(UiDrawList& list, int screenWidth, int screenHeight) const;

  /// Called on every press of every button of this engine, before the button's methods (the game
  /// plays its click sound); null for none.
  void SetPressHook(std::function<void()> hook) { pressHook_ = std::move(hook); }
  /// What a button does as it is pressed (Button::Press calls it).
  void ButtonPressed() const {
    if (pressHook_) pressHook_();
  }

 private:
  std::function<void()> pressHook_;
  UISystem** registered_;  // the engine's slot naming its UI system
};

}  // namespace engine
