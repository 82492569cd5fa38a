#include "engine/ui/UiWalk.h"

#include "engine/core/EngineContext.h"

namespace engine {

namespace {
struct UiWalkState {
  std::vector<Canvas*> sorted;  // the last walk's root canvases, kept for its capacity
};
}  // namespace

const std::vector<Canvas*>& UiWalk::SortedRootCanvases() {
  std::vector<Canvas*>& sorted = EngineContext::Current().Get<UiWalkState>().sorted;
  sorted.clear();
  for (Canvas* c : Canvas::Enabled())
    if (c->isActiveAndEnabled() && !c->IsDestroyPending() && c->isRootCanvas()) sorted.push_back(c);
  // Insertion sort: a handful of canvases, no allocation, stable.
  for (size_t i = 1; i < sorted.size(); ++i) {
    Canvas* c = sorted[i];
    size_t j = i;
    while (j > 0 &&
           (sorted[j - 1]->sortingOrder > c->sortingOrder || (sorted[j - 1]->sortingOrder == c->sortingOrder &&
                                                              sorted[j - 1]->enableSequence() > c->enableSequence()))) {
      sorted[j] = sorted[j - 1];
      --j;
    }
    sorted[j] = c;
  }
  return sorted;
}

}  // namespace engine
