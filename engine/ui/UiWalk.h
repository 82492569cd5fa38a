#pragma once
// The UI in draw order: root canvases by sorting order (then the order they were enabled), each
// tree depth-first in hierarchy order, parents before children. Drawing and touch hits both walk
// it, so the element drawn last is the one a touch finds first.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UiWalk {
 public:
  /// Calls visit(Graphic&, const UiSpace&, const UiGroupState&) for every enabled graphic on an
  /// active object, in draw order.
  template <class F>
  static void ForEach(F&& visit) {
    for (Canvas* canvas : SortedRootCanvases()) {
      GameObject* go = canvas->gameObject();
      VisitObject(go, canvas->RootSpace(), UiGroupState{}, visit, true, false);
    }
  }

  /// Calls visit(Graphic&, const UiSpace&) for every graphic of every canvas in the loaded scenes,
  /// hidden or not (inactive objects, disabled graphics, inactive canvases): what the UI may
  /// come to show, laid out where it would be shown.
  template <class F>
  static void ForEachIncludingHidden(F&& visit) {
    auto withSpace = [&visit](Graphic& g, const UiSpace& space, const UiGroupState&) { visit(g, space); };
    for (Canvas* canvas : AllRootCanvases())
      VisitObject<decltype(withSpace), true>(canvas->gameObject(), canvas->RootSpace(), UiGroupState{}, withSpace, true,
                                             false);
  }

  /// The active root canvases in draw order (a list reused from frame to frame).
  static const std::vector<Canvas*>& SortedRootCanvases();
  /// Every root canvas of the active and persistent scenes, active or not.
  static std::vector<Canvas*> AllRootCanvases();

 private:
  template <class F, bool kHiddenToo = false>
  // `wholeScreen`: the parent's rectangle is the canvas's whole screen (the canvas itself, or a
  // panel stretched over it), so what is pinned to an edge here keeps inside the safe insets.
  static void VisitObject(GameObject* go, const UiSpace& parentSpace, UiGroupState groups, F& visit, bool isRoot,
                          bool wholeScreen) {
    bool childrenWholeScreen = isRoot || wholeScreen;  // an object without a layout fills its parent
    if ((!kHiddenToo && !go->activeInHierarchy()) || go->IsDestroyPending()) return;
    UiSpace space = parentSpace;
    // One pass over the components: layout and group first, then the graphics in order.
    for (const auto& c : go->components()) {
      if (c->IsDestroyPending()) continue;
      if (!isRoot)
        if (auto* rt = dynamic_cast<RectTransform*>(c.get())) {
          space =
              RectTransform::ChildSpace(wholeScreen ? RectTransform::SafeSpaceFor(parentSpace, *rt) : parentSpace, *rt);
          childrenWholeScreen = wholeScreen && rt->FillsParent();
        }
      if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) groups = groups.Enter(group);
    }
    for (const auto& c : go->components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (g && (kHiddenToo || g->enabled()) && !g->IsDestroyPending())
        visit(*g, static_cast<const UiSpace&>(space), groups);
    }
    const auto& children = go->transform()->children();
    for (size_t i = 0; i < children.size(); ++i)
      VisitObject<F, kHiddenToo>(children[i]->gameObject(), space, groups, visit, false, childrenWholeScreen);
  }
};

}  // namespace engine
