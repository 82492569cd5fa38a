#pragma once
// Fades and gates a UI subtree: `alpha` multiplies the opacity of everything below; with
// `blocksRaycasts` off the subtree is invisible to touches (they reach what lies underneath);
// with `interactable` off its buttons and dropdowns ignore taps. Groups nest: a child group
// multiplies its parent's alpha and cannot re-enable what a parent turned off, unless it ignores
// its parent groups.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
  PF_COMPONENT(CanvasGroup)

 public:
  float alpha = 1.0f;               ///< 0..1, multiplies the subtree's opacity
  bool interactable = true;         ///< buttons below react to taps
  bool blocksRaycasts = true;       ///< elements below can be hit by touches
  bool ignoreParentGroups = false;  ///< start afresh instead of inheriting the parents' groups

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
};

/// The combined effect of the canvas groups above an element.
struct UiGroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// This state after entering `group` (ignored when null or disabled).
  UiGroupState Enter(const CanvasGroup* group) const;
  /// The state at `go`, from every enabled group on it and its ancestors.
  static UiGroupState At(const class GameObject* go);
};

}  // namespace engine
