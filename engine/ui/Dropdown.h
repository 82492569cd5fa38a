#pragma once
// A dropdown: shows the selected option in its caption; a tap opens the list of options over
// everything else on its canvas, a tap on an option selects it and closes the list, and a tap
// anywhere else closes it without a change.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Text;

class Dropdown final : public Component, public PointerHandler {
  PF_COMPONENT(Dropdown)

 public:
  /// The most options a scene may give: opening the list builds a row of objects for each.
  static constexpr int kMaxOptions = 256;
  std::vector<std::string> options;  ///< the choices, in list order, up to kMaxOptions
  int value = 0;                     ///< index of the selected option
  bool interactable = true;          ///< taps open the list only while set
  Ref<Text> captionText;             ///< shows the selected option's text (optional)
  float itemHeight = 110.0f;         ///< height of one option row, reference px
  int fontSize = 56;                 ///< option rows' text size, reference px
  Color itemColor{0.95f, 0.95f, 0.95f, 1.0f};
  Color selectedColor{0.75f, 0.85f, 1.0f, 1.0f};

  /// Raised with the new index when a tap (or SetValue) changes the selection.
  Event<int> onValueChanged;

  /// Removes every option; the value is kept for the options added next.
  void ClearOptions();
  /// Appends options and refreshes the caption.
  void AddOptions(const std::vector<std::string>& added);
  /// Selects `index` (clamped to the options), raising onValueChanged when it changes.
  void SetValue(int index);
  /// Selects `index` without raising onValueChanged.
  void SetValueWithoutNotify(int index);
  /// Writes the selected option into the caption.
  void RefreshShownValue();
  /// Opens or closes the option list.
  void Show();
  void Hide();
  bool IsExpanded() const { return list_ != nullptr; }

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Start() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& e) override;

 private:
  friend class DropdownItem;
  void Pick(int index);
  Ref<GameObject> list_;  // the open list (with its blocker), under the root canvas
};

/// One row of an open dropdown list (or, with index −1, the blocker that closes it).
class DropdownItem final : public Component, public PointerHandler {
  PF_COMPONENT(DropdownItem)

 public:
  Ref<Dropdown> owner;
  int index = -1;
  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace engine
