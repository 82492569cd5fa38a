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
#include "engine/ui/UiWalk.h"

namespace engine {

void RegisterUIComponents() {
  ComponentRegistry& registry = ComponentRegistry::Get();
  registry.Register<Canvas>();
  registry.Register<CanvasGroup>();
  registry.Register<RectTransform>();
  registry.Register<Image>();
  registry.Register<Text>();
  registry.Register<RaycastTarget>();
  registry.Register<Button>();
  registry.Register<EventSystem>();
  registry.Register<Dropdown>();
  registry.Register<DropdownItem>();
  UiDrawList::builder = [](UiDrawList& list, int /*screenWidth*/, int /*screenHeight*/) {
    // The canvases lay out against Screen, which the platform keeps at the drawable's size.
    list.Clear();
    // A label faded out to nothing is skipped by the draw; laying it out now keeps the font atlas
    // and its glyph list from being made in the middle of play, the frame it fades in.
    UiWalk::ForEach([](Graphic& g, const UiSpace& space, const UiGroupState& groups) {
      if (groups.alpha <= 0.0f)
        if (auto* text = dynamic_cast<Text*>(&g)) text->Prelay(space);
    });
    UiWalk::ForEach([&list](Graphic& g, const UiSpace& space, const UiGroupState& groups) {
      if (groups.alpha > 0.0f) g.Populate(list, space, groups.alpha);
    });
  };
}

}  // namespace engine
