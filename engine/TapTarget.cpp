#include "engine/TapTarget.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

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

}  // namespace engine
