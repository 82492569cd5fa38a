#include "game/flow/StallWatch.h"

namespace game {

void StallWatch::Reset() {
  tracking_ = false;
  still_ = 0.0f;
}

bool StallWatch::Track(engine::Vector3 position, float dt) {
  if (!tracking_) {
    tracking_ = true;
    start_ = position;
    reached_ = 0.0f;
    still_ = 0.0f;
    return false;
  }
  // Progress is getting further from the start than ever before, not speed: a vehicle rocking
  // against a lip moves all the time and gets nowhere, one rolling slowly on keeps getting further.
  const float distance = engine::Vector3::Distance(position, start_);
  if (distance > reached_ + kProgressDistance) {
    reached_ = distance;
    still_ = 0.0f;
    return false;
  }
  still_ += dt;
  return Stalled();
}

}  // namespace game
