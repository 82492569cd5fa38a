/*
 * Folds the canvas groups on an object and its ancestors into one opacity and two switches. At
 * collects the groups from the object upwards, then applies them from the outermost down through
 * Enter, which handles a single step.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void CanvasGroup::Fields(FieldVisitor& v) {
  v("alpha", alpha);
  v("interactable", interactable);
  v("blocksRaycasts", blocksRaycasts);
  v("ignoreParentGroups", ignoreParentGroups);
}

bool CanvasGroup::Validate(std::string& error) {
  if (!std::isfinite(alpha)) {
    error = "alpha must be a number from 0 to 1";
    return false;
  }
  return true;
}

UiGroupState UiGroupState::Enter(const CanvasGroup* group) const {
  if (!group || !group->enabled()) return *this;
  const float a = Mathf::Clamp01(group->alpha);
  if (group->ignoreParentGroups) return {a, group->interactable, group->blocksRaycasts};
  return {alpha * a, interactable && group->interactable, blocksRaycasts && group->blocksRaycasts};
}

UiGroupState UiGroupState::At(const GameObject* go) {
  // Groups from the element up; a group that ignores its parents ends the walk.
  UiGroupState s;
  // The loop bound keeps writes inside this array, and only enabled groups use up an entry.
  const CanvasGroup* groups[64];
  int n = 0;
  for (const Transform* t = go->transform(); t && n < 64; t = t->parent()) {
    const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    groups[n++] = g;
    if (g->ignoreParentGroups) break;
  }
  // Parents go first because each step builds on the inherited state: two nested groups of alpha
  // 0.5 give 0.25.
  for (int i = n - 1; i >= 0; --i) s = s.Enter(groups[i]);
  return s;
}

}  // namespace engine
