/*
 * Adds the UI's component types, from canvases to dropdown items, to the component registry in a
 * single call.
 */
#include "engine/ui/UIModule.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUIComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<Canvas>();
  registry.Register<CanvasGroup>();
  registry.Register<RectTransform>();
  registry.Register<Image>();
  registry.Register<Text>();
  // RaycastTarget and DropdownItem have no header of their own among the includes; their
  // declarations come in through the others.
  registry.Register<RaycastTarget>();
  registry.Register<Button>();
  registry.Register<EventSystem>();
  registry.Register<Dropdown>();
  registry.Register<DropdownItem>();
}

}  // namespace engine
