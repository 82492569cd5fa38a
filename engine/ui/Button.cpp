/*
 * Turns pointer events into a tint and a click. Validate checks the bindings by name, so that
 * mistakes show up with the path of the faulty entry; Press resolves the same names again when the
 * click happens. Down and click are gated by IsInteractable, while up and disable always restore
 * the tint.
 */
#include "engine/ui/Button.h"

#include "engine/core/Commands.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("onClickTargets", onClickTargets);
  v("onClickMethods", onClickMethods);
  v("pressedColor", pressedColor);
}

bool Button::Validate(std::string& error) {
  // Checked first, because the loop below indexes both lists with the same `i`.
  if (onClickTargets.size() != onClickMethods.size()) {
    error = "onClickTargets and onClickMethods must have the same length (one target per method), got " +
            std::to_string(onClickTargets.size()) + " and " + std::to_string(onClickMethods.size());
    return false;
  }
  for (size_t i = 0; i < onClickMethods.size(); ++i) {
    const std::string& m = onClickMethods[i];
    if (!Commands::HasMethod(m)) {
      error = "onClickMethods/" + std::to_string(i) + ": no method \"" + m +
              "\" is registered (a \"Type.Method\" name that a component type registered)";
      return false;
    }
    GameObject* target = onClickTargets[i].Get();
    if (!target) {
      error = "onClickTargets/" + std::to_string(i) + ": no object for \"" + m + "\"";
      return false;
    }
    if (!target->GetComponentByTypeName(Commands::TypeOf(m))) {
      error = "onClickTargets/" + std::to_string(i) + ": \"" + target->name + "\" has no " + Commands::TypeOf(m) +
              " component for \"" + m + "\"";
      return false;
    }
  }
  return true;
}

bool Button::IsInteractable() const {
  return interactable && isActiveAndEnabled() && UiGroupState::At(gameObject()).interactable;
}

void Button::Press() {
  if (!IsInteractable()) return;
  ++clicks_;
  if (const UISystem* ui = UISystem::current()) ui->ButtonPressed();
  // Bounded by both lists since they are public and may be changed after validation. A binding
  // that fails is logged, and the remaining ones and `onClick` still run.
  for (size_t i = 0; i < onClickMethods.size() && i < onClickTargets.size(); ++i) {
    std::string error;
    if (!Commands::Invoke(onClickTargets[i].Get(), onClickMethods[i], error))
      Debug::LogError("Button \"" + name() + "\": " + error);
  }
  onClick.Raise();
}

// May be null: a button without a graphic still clicks, it just shows no tint.
Graphic* Button::TargetGraphic() const { return GetComponent<Graphic>(); }

void Button::OnPointerDown(const PointerEventData&) {
  if (!IsInteractable()) return;
  if (Graphic* g = TargetGraphic()) g->tint = pressedColor;
}

// Not gated by IsInteractable: a button that is locked while held down must still lose its pressed
// tint.
void Button::OnPointerUp(const PointerEventData&) {
  if (Graphic* g = TargetGraphic()) g->tint = Color::white();
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

// Clears the tint of a button disabled in mid-press, without relying on a later pointer up.
void Button::OnDisable() {
  if (Graphic* g = TargetGraphic()) g->tint = Color::white();
}

}  // namespace engine
