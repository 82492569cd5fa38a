/*
 * Shows the stages as a grid of buttons, built afresh at each opening. Open wakes the object,
 * empties the grid, picks columns and rows from the grid's shape, and has AddButton place each
 * entry by its position in the list. shownColumns_ carries the column count to AddButton, so it
 * must be set before the first button is made. A tap only raises StagePicked; closing the screen
 * or starting the stage is left to the subscriber.
 */
#include "game/ui/StageMapScreen.h"

#include <algorithm>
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

const engine::Color kReached(0.24f, 0.78f, 0.39f, 1.0f);
const engine::Color kLocked(0.33f, 0.37f, 0.42f, 1.0f);
const engine::Color kStarOn(1.0f, 0.82f, 0.2f, 1.0f);
const engine::Color kStarOff(0.0f, 0.0f, 0.0f, 0.3f);

}  // namespace

void StageMapScreen::Fields(engine::FieldVisitor& v) {
  v("grid", grid);
  v("ghostLabel", ghostLabel);
  v("columns", columns);
}

bool StageMapScreen::Validate(std::string& error) {
  if (!grid) {
    error = "StageMapScreen: grid must name an object with a RectTransform";
    return false;
  }
  // The lower bound matters because the column count becomes a divisor: even 1 still gives 1 * 7 /
  // 4 = 1 on a wide grid.
  if (columns < 1 || columns > 12) {
    error = "StageMapScreen: columns must be 1 to 12";
    return false;
  }
  return true;
}

void StageMapScreen::Open(const std::vector<Entry>& entries, bool ghostOn) {
  gameObject()->SetActive(true);
  // Close leaves both flags off, so they have to be set again here or a reopened screen would
  // ignore taps.
  if (auto* group = GetComponent<engine::CanvasGroup>()) {
    group->alpha = 1.0f;
    group->interactable = group->blocksRaycasts = true;
  }
  engine::RectTransform* area = grid.Get();
  if (!area) return;
  engine::Transform* cells = area->transform();
  // Counting down keeps the indexes still to come valid even if a destroyed child leaves the list
  // at once.
  for (int i = cells->childCount() - 1; i >= 0; --i) engine::GameObject::Destroy(cells->GetChild(i)->gameObject());
  // A wide grid (a landscape screen) takes more buttons to a row. Never fewer rows' height per
  // button than five (three when wide), so a short build keeps buttons a thumb can hit without
  // stretching them over the screen.
  const engine::UiRect shape = area->GetScreenRect();
  const bool wide = shape.width() > shape.height();
  // Whole-number arithmetic: 4 columns become 7, and 5 become 8.
  shownColumns_ = wide ? columns * 7 / 4 : columns;
  // The division rounds up, so a part-filled last row counts: 30 stages in 4 columns give 33 / 4 =
  // 8 rows, while 10 stages give 3, raised to 5.
  const int rows = std::max(wide ? 3 : 5, (static_cast<int>(entries.size()) + shownColumns_ - 1) / shownColumns_);
  for (size_t i = 0; i < entries.size(); ++i) AddButton(entries[i], static_cast<int>(i), rows);
  ShowGhostState(ghostOn);
}

void StageMapScreen::Close() {
  if (auto* group = GetComponent<engine::CanvasGroup>()) group->interactable = group->blocksRaycasts = false;
  gameObject()->SetActive(false);
}

// Also false while a parent object is inactive.
bool StageMapScreen::isOpen() const { return gameObject()->activeInHierarchy(); }

void StageMapScreen::ShowGhostState(bool ghostOn) {
  if (engine::Text* label = ghostLabel.Get()) label->text = ghostOn ? "GHOST: ON" : "GHOST: OFF";
}

void StageMapScreen::AddButton(const Entry& e, int slot, int rows) {
  // Cells are fractions of the grid, with y growing upwards, hence the subtraction from 1 to fill
  // from the top. Slot 5 with 4 columns and 5 rows is column 1, row 1: x from 0.27 to 0.48, y from
  // 0.616 to 0.784.
  const float w = 1.0f / static_cast<float>(shownColumns_), h = 1.0f / static_cast<float>(rows);
  const float col = static_cast<float>(slot % shownColumns_), row = static_cast<float>(slot / shownColumns_);
  constexpr float kGap = 0.08f;  // of a cell, on each side
  engine::GameObject* go = engine::GameObject::Create("MapStage" + std::to_string(e.buildIndex), grid->transform());
  AddAnchoredRect(go, Vector2((col + kGap) * w, 1.0f - (row + 1.0f - kGap) * h),
                  Vector2((col + 1.0f - kGap) * w, 1.0f - (row + kGap) * h));
  auto* back = go->AddComponent<engine::Image>();
  back->sprite = "rounded";
  back->type = engine::ImageType::Sliced;
  back->color = e.reached ? kReached : kLocked;
  auto* button = go->AddComponent<engine::Button>();
  button->interactable = e.reached;
  // Copied by value because the entry belongs to the caller's list, which may be gone when the tap
  // comes.
  const int index = e.buildIndex;
  button->onClick.Subscribe(this, std::function<void()>([this, index] { StagePicked.Raise(index); }));

  engine::GameObject* label = engine::GameObject::Create("Label", go->transform());
  AddAnchoredRect(label, Vector2(0.0f, 0.42f), Vector2(1.0f, 1.0f));
  auto* text = label->AddComponent<engine::Text>();
  text->text = std::to_string(e.buildIndex);
  const bool crowded = rows > 6;  // a long build's buttons are shorter: smaller figures
  text->fontSize = crowded ? 40 : 64;
  text->color = e.reached ? engine::Color::white() : engine::Color(1.0f, 1.0f, 1.0f, 0.45f);
  if (!e.reached) return;
  for (int s = 0; s < 3; ++s) {
    engine::GameObject* star = engine::GameObject::Create("Star" + std::to_string(s + 1), go->transform());
    const float x = 0.25f + 0.25f * static_cast<float>(s);
    engine::RectTransform* rt = AddAnchoredRect(star, Vector2(x, 0.27f), Vector2(x, 0.27f));
    const float px = crowded ? 34.0f : 56.0f;
    // Both anchor corners are the same point, so the star's size comes from sizeDelta alone and
    // does not stretch with the button.
    rt->sizeDelta = Vector2(px, px);
    auto* img = star->AddComponent<engine::Image>();
    img->sprite = "star";
    img->raycastTarget = false;
    // With 2 stars, s = 0 and 1 are gold and s = 2 is dark.
    img->color = s < e.stars ? kStarOn : kStarOff;
  }
}

}  // namespace game
