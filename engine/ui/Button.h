#pragma once
// A button: taps on the raycast target of its object (or of its children) call what its click is
// bound to, while the button and every canvas group above it are interactable. Scene data binds
// the click by name (see Commands): `onClickTargets[i]` is an object and
// `onClickMethods[i]` a registered "Type.Method" called on that object's component; code may
// subscribe to `onClick` as well. While pressed, the object's graphic is tinted `pressedColor`.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

class Button final : public Component, public PointerHandler {
  PF_COMPONENT(Button)

 public:
  bool interactable = true;                       ///< taps call the click only while set
  std::vector<Ref<GameObject>> onClickTargets;    ///< the objects the bound methods are called on
  std::vector<std::string> onClickMethods;        ///< "Type.Method", one per target
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};  ///< tints the graphic while a finger is down

  /// Raised on every click, after the methods bound in the scene.
  Event<> onClick;
  /// Taps reach the click: the button and all canvas groups above it are interactable.
  bool IsInteractable() const;
  /// What a tap does: the UI system's press hook, the bound methods, then `onClick` (when
  /// interactable).
  void Press();

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void OnDisable() override;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  Graphic* TargetGraphic() const;
  int clicks_ = 0;
};

}  // namespace engine
