#include "game/ui/StarsRow.h"

#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
const engine::Color kEarned(1.0f, 0.82f, 0.2f, 1.0f);
const engine::Color kMissing(1.0f, 1.0f, 1.0f, 0.22f);
}  // namespace

void StarsRow::Fields(engine::FieldVisitor& v) {
  v("stars", stars);
  v("detailText", detailText);
}

void StarsRow::SetStars(int count, const std::string& detail) {
  shown_ = count;
  for (size_t i = 0; i < stars.size(); ++i) {
    engine::Image* star = stars[i].Get();
    if (!star) continue;
    const bool earned = static_cast<int>(i) < count;
    star->color = earned ? kEarned : kMissing;
    // Each earned star lands with a small pop, one after the other, as the panel comes up.
    if (earned)
      engine::TweenPunchScale(star->transform(), engine::Vector3(0.35f, 0.35f, 0.0f), 0.5f, 6)
          .SetDelay(0.9f + 0.2f * static_cast<float>(i));
  }
  if (engine::Text* text = detailText.Get()) text->text = detail;
}

}  // namespace game
