/*
 * Open rebuilds the whole grid from the entries it is given, and AddCard turns each into a button
 * with a picture and a label. A tap raises LookPicked with the entry's index and leaves the screen
 * open; closing is a separate call. No entries are kept, so a changed look shows only after
 * another Open.
 */
#include "game/ui/RiderPickerScreen.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/ScreenPlacement.h"

namespace game {

using engine::Vector2;

namespace {

const engine::Color kCardOpen(0.14f, 0.21f, 0.31f, 0.95f);
const engine::Color kCardLocked(0.2f, 0.22f, 0.26f, 0.95f);
const engine::Color kRiding(0.24f, 0.78f, 0.39f, 1.0f);
const engine::Color kLockedPicture(0.05f, 0.08f, 0.14f, 1.0f);

}  // namespace

void RiderPickerScreen::Fields(engine::FieldVisitor& v) { v("row", row); }

bool RiderPickerScreen::Validate(std::string& error) {
  if (!row) {
    error = "RiderPickerScreen: row must name an object with a RectTransform";
    return false;
  }
  return true;
}

void RiderPickerScreen::Awake() {
  // The base Awake comes first because Close deactivates the object. A stray copy is not closed
  // here.
  MonoSingleton::Awake();
  if (!IsStray()) Close();
}

void RiderPickerScreen::Open(const std::vector<Entry>& entries) {
  gameObject()->SetActive(true);
  if (auto* group = GetComponent<engine::CanvasGroup>()) {
    group->alpha = 1.0f;
    group->interactable = group->blocksRaycasts = true;
  }
  engine::RectTransform* area = row.Get();
  if (!area) return;
  engine::Transform* cards = area->transform();
  // Counting down keeps the remaining indices right even if a child leaves the list at once. Each
  // old card is deactivated first so it cannot show or take taps beside the new ones.
  for (int i = cards->childCount() - 1; i >= 0; --i) {
    cards->GetChild(i)->gameObject()->SetActive(false);
    engine::GameObject::Destroy(cards->GetChild(i)->gameObject());
  }
  // Side by side on a wide area, two by two on an upright one.
  const engine::UiRect shape = area->GetScreenRect();
  const int count = static_cast<int>(entries.size());
  // Five entries on an upright area give (5 + 1) / 2 = 3 columns and (5 + 3 - 1) / 3 = 2 rows, the
  // second holding two cards; a wide area gives 5 columns and 1 row. With no entries columns is 0,
  // hence the guard on the division below.
  const int columns = shape.width() > shape.height() ? count : (count + 1) / 2;
  const int rows = columns > 0 ? (count + columns - 1) / columns : 1;
  for (int i = 0; i < count; ++i) AddCard(entries[static_cast<size_t>(i)], i, columns, rows);
}

void RiderPickerScreen::Close() {
  if (auto* group = GetComponent<engine::CanvasGroup>()) group->interactable = group->blocksRaycasts = false;
  gameObject()->SetActive(false);
}

bool RiderPickerScreen::isOpen() const { return gameObject()->activeInHierarchy(); }

void RiderPickerScreen::AddCard(const Entry& e, int slot, int columns, int rows) {
  const float w = 1.0f / static_cast<float>(columns), h = 1.0f / static_cast<float>(rows);
  const float col = static_cast<float>(slot % columns), line = static_cast<float>(slot / columns);
  constexpr float kGap = 0.05f;  // of a cell, on each side
  engine::GameObject* go = engine::GameObject::Create("RiderLook" + std::to_string(slot), row->transform());
  AddAnchoredRect(go, Vector2((col + kGap) * w, 1.0f - (line + 1.0f - kGap) * h),
                  Vector2((col + 1.0f - kGap) * w, 1.0f - (line + kGap) * h));
  auto* back = go->AddComponent<engine::Image>();
  back->sprite = "rounded";
  back->type = engine::ImageType::Sliced;
  // Riding is tested before open, here and in the label, so the worn look is marked as such
  // whatever its open flag.
  back->color = e.riding ? kRiding : e.open ? kCardOpen : kCardLocked;
  auto* button = go->AddComponent<engine::Button>();
  button->interactable = e.open;
  // The slot is captured by value, since the handler runs long after this call has returned.
  button->onClick.Subscribe(this, std::function<void()>([this, slot] { LookPicked.Raise(slot); }));

  engine::GameObject* picture = engine::GameObject::Create("Picture", go->transform());
  // Both anchors are the same point, so sizeDelta is the picture's full size and it does not
  // stretch with the card.
  AddAnchoredRect(picture, Vector2(0.5f, 0.62f), Vector2(0.5f, 0.62f))->sizeDelta = Vector2(230.0f, 230.0f);
  auto* img = picture->AddComponent<engine::Image>();
  img->sprite = e.picture;
  img->raycastTarget = false;
  img->color = e.open ? e.color : kLockedPicture;

  engine::GameObject* label = engine::GameObject::Create("Label", go->transform());
  AddAnchoredRect(label, Vector2(0.0f, 0.04f), Vector2(1.0f, 0.3f));
  auto* text = label->AddComponent<engine::Text>();
  text->text = e.riding ? e.name + " - RIDING" : e.open ? e.name : "LOCKED";
  text->fontSize = 44;
  text->color = e.open ? engine::Color::white() : engine::Color(1.0f, 1.0f, 1.0f, 0.45f);
}

}  // namespace game
