#pragma once
// Notices a ride that has stopped getting anywhere: the vehicle stuck against a lip of the stroke,
// wedged in a pit, balanced on an edge. The level's outcome is not touched (a stall is no fail);
// the flow only calls the player's attention to the retry button.
//
//   watch.Track(vehiclePosition, Time::deltaTime());
//   if (watch.Stalled()) nudge->Show();
#include "engine/math/Vector3.h"

namespace game {

class StallWatch {
 public:
  /// World units further from the ride's start than ever before that count as progress.
  static constexpr float kProgressDistance = 0.5f;
  /// Seconds of game time without progress before the ride counts as stalled.
  static constexpr float kStallSeconds = 3.0f;

  /// Forgets the ride: the next Track takes its position as the start.
  void Reset();
  /// Feeds the vehicle's position after `dt` more seconds of ride; true while stalled.
  bool Track(engine::Vector3 position, float dt);
  bool Stalled() const { return tracking_ && still_ >= kStallSeconds; }
  /// Seconds since the vehicle last made progress.
  float StillSeconds() const { return still_; }

 private:
  bool tracking_ = false;
  engine::Vector3 start_;  // where the ride began
  float reached_ = 0.0f;   // world units from the start at the last progress
  float still_ = 0.0f;     // seconds since then
};

}  // namespace game
