/*
 * Gathers the canvases a UI walk starts from. SortedRootCanvases filters the enabled ones and
 * orders them for drawing, in a list kept with the current engine context; the next call clears
 * and refills it, so it must not be called again while a caller iterates the result.
 * AllRootCanvases instead searches the object trees, which also finds inactive canvases, and
 * returns its own list.
 */
#include "engine/ui/UiWalk.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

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
    // Equal sorting orders fall back to the enable sequence: (order 1, sequence 5), (0, 7), (1, 2)
    // become (0, 7), (1, 2), (1, 5).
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

namespace {
void FindRootCanvases(GameObject* go, std::vector<Canvas*>& out) {
  // Skips the whole subtree, not just this object.
  if (go->IsDestroyPending()) return;
  if (auto* canvas = go->GetComponent<Canvas>()) {
    out.push_back(canvas);  // what lies below belongs to this canvas
    return;
  }
  for (Transform* child : go->transform()->children()) FindRootCanvases(child->gameObject(), out);
}
}  // namespace

std::vector<Canvas*> UiWalk::AllRootCanvases() {
  std::vector<Canvas*> out;
  if (!Engine::Exists()) return out;
  SceneManager& scenes = Engine::Get().sceneManager();
  std::vector<GameObject*> roots;
  scenes.GetActiveScene().GetRootGameObjects(roots);
  scenes.persistentScene().GetRootGameObjects(roots);
  for (GameObject* root : roots) FindRootCanvases(root, out);
  return out;
}

}  // namespace engine
