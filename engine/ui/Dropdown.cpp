/*
 * Keeps the selected index and its caption in step, and builds a temporary tree of UI objects when
 * the option list opens. A tap on the dropdown leads to Show or Hide; a tap in the open list goes
 * through DropdownItem to Pick, which closes the list and then hands a row's index to SetValue.
 * The reference list_ alone records whether the list is open. Code that edits options directly
 * must call RefreshShownValue itself.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

RectTransform* AddRect(GameObject* go, Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 pos, Vector2 size) {
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = amin;
  rt->anchorMax = amax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

}  // namespace

void Dropdown::Fields(FieldVisitor& v) {
  v("options", options, Limit{kMaxOptions});
  v("value", value);
  v("interactable", interactable);
  v("captionText", captionText);
  v("itemHeight", itemHeight);
  v("fontSize", fontSize);
  v("itemColor", itemColor);
  v("selectedColor", selectedColor);
}

bool Dropdown::Validate(std::string& error) {
  if (!(itemHeight > 0)) {
    error = "itemHeight must be positive (reference pixels)";
    return false;
  }
  if (fontSize < 1 || fontSize > 512) {
    error = "fontSize must be from 1 to 512 reference pixels";
    return false;
  }
  return true;
}

void Dropdown::Start() { RefreshShownValue(); }

// Open rows hold copies of the old texts and indices, so the list closes first. The caption stays
// blank until AddOptions brings value back into range.
void Dropdown::ClearOptions() {
  Hide();
  options.clear();
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& added) {
  options.insert(options.end(), added.begin(), added.end());
  RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int index) {
  // Empty is handled apart because the clamp's upper bound would be -1. With three options, index
  // 7 selects 2.
  value = options.empty() ? 0 : Mathf::Clamp(index, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  const int before = value;
  SetValueWithoutNotify(index);
  if (value != before) onValueChanged.Raise(value);
}

void Dropdown::RefreshShownValue() {
  Text* caption = captionText.Get();
  if (!caption) return;
  const bool valid = value >= 0 && value < static_cast<int>(options.size());
  caption->text = valid ? options[static_cast<size_t>(value)] : std::string();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (!interactable || !UiGroupState::At(gameObject()).interactable) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

void Dropdown::Show() {
  if (IsExpanded() || options.empty()) return;
  RectTransform* own = GetComponent<RectTransform>();
  Canvas* canvas = own ? own->canvas() : nullptr;
  if (!canvas) return;
  // The list hangs below the dropdown, as the root canvas's last child so it is drawn (and hit)
  // on top; in the canvas's reference pixels, measured from its centre.
  const UiRect r = own->GetScreenRect();
  const UiSpace root = canvas->RootSpace();
  const float s = root.scale.x;
  GameObject* list = GameObject::Create("Dropdown List", canvas->transform());
  list_ = list;
  AddRect(list, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  list->AddComponent<RaycastTarget>();  // the blocker: a tap beside the list closes it
  list->AddComponent<DropdownItem>()->owner = this;

  const float height = itemHeight * static_cast<float>(options.size());
  GameObject* panel = GameObject::Create("Items", list->transform());
  // The panel's pivot is its top centre, placed at the dropdown's bottom centre. With s = 0.5, an
  // edge 100 screen pixels below the canvas origin gives y = -200.
  AddRect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1.0f},
          {(r.center().x - root.origin.x) / s, (r.yMin - root.origin.y) / s}, {r.width() / s, height});
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* row = GameObject::Create("Item " + std::to_string(i), panel->transform());
    // At itemHeight 110, row 2 starts at -220 and is 106 tall. The 4 left over belong to no row,
    // so a tap there reaches the blocker.
    AddRect(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, -itemHeight * static_cast<float>(i)}, {0, itemHeight - 4});
    row->AddComponent<Image>()->color = static_cast<int>(i) == value ? selectedColor : itemColor;
    auto* item = row->AddComponent<DropdownItem>();
    item->owner = this;
    item->index = static_cast<int>(i);
    GameObject* label = GameObject::Create("Label", row->transform());
    AddRect(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-40, 0});
    auto* text = label->AddComponent<Text>();
    text->text = options[i];
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleLeft;
    text->color = {0.1f, 0.1f, 0.1f, 1.0f};
  }
}

void Dropdown::Hide() {
  if (GameObject* list = list_.Get()) GameObject::Destroy(list);
  list_.Reset();
}

// The list hangs under the canvas, not under this object, so disabling the dropdown would
// otherwise leave it open.
void Dropdown::OnDisable() { Hide(); }

void Dropdown::Pick(int index) {
  // Closed before the event is raised, so a listener finds IsExpanded false. The blocker's -1 goes
  // no further than this.
  Hide();
  if (index >= 0) SetValue(index);
}

void DropdownItem::OnPointerClick(const PointerEventData&) {
  if (Dropdown* d = owner.Get()) d->Pick(index);
}

}  // namespace engine
