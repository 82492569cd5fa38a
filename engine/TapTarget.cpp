/*
 * Lets a script act on UI objects by name, either by finding where a tap should land or by picking
 * a dropdown option directly. Both functions look up an active object, check it step by step and
 * return false with a message at the first check that fails. Nothing is changed on the UI until
 * every check has passed.
 */
#include "engine/TapTarget.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// On failure px keeps the value the caller gave it.
bool FindTapPoint(const std::string& name, Vector2& px, std::string& error) {
  GameObject* go = GameObject::Find(name);  // active objects only
  if (!go) {
    error = "no active UI object is named \"" + name + "\"";
    return false;
  }
  const RectTransform* rt = go->GetComponent<RectTransform>();
  if (!rt) {
    error = "\"" + name + "\" is not a UI object (it has no RectTransform)";
    return false;
  }
  px = rt->GetScreenRect().center();
  return true;
}

bool SelectDropdownOption(const std::string& name, int index, std::string& error) {
  GameObject* go = GameObject::Find(name);  // active objects only
  Dropdown* dropdown = go ? go->GetComponent<Dropdown>() : nullptr;
  if (!dropdown || !dropdown->isActiveAndEnabled()) {
    error = "no active object named \"" + name + "\" has a working Dropdown";
    return false;
  }
  // The dropdown's own flag is not enough: the group state found at its object must also allow
  // interaction and block raycasts.
  const UiGroupState group = UiGroupState::At(go);
  if (!dropdown->interactable || !group.interactable || !group.blocksRaycasts) {
    error = "the dropdown \"" + name + "\" takes no touches now (hidden, or not interactable)";
    return false;
  }
  const int count = static_cast<int>(dropdown->options.size());
  // With 3 options the valid indices are 0 to 2; an empty list refuses every index.
  if (index < 0 || index >= count) {
    error = "the dropdown \"" + name + "\" has no option " + std::to_string(index) + " (it has " +
            std::to_string(count) + ")";
    return false;
  }
  dropdown->Hide();  // a list left open by a tap closes as a pick closes it
  dropdown->SetValue(index);
  return true;
}

}  // namespace engine
