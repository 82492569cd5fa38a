/*
 * Moves a kinematic body along a cosine path around the position it had in Awake, and can later
 * hand it over to physics. Start decides whether travel begins at once and subscribes to the start
 * signal, whose handler begins any remaining travel and the drop countdown. FixedUpdate advances
 * the travel clock and asks OffsetAt for the place until Drop ends the motion.
 */
#include "game/obstacles/PlatformMover.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/LevelSignals.h"

namespace game {

void PlatformMover::Fields(engine::FieldVisitor& v) {
  v("offset", offset);
  v("period", period);
  v("phase", phase);
  v("afterStart", afterStart);
  v("dropAfter", dropAfter);
}

bool PlatformMover::Validate(std::string& error) {
  if (!std::isfinite(period) || period < 0.0f) {
    error = "PlatformMover: period must be 0 or more seconds";
    return false;
  }
  if (!std::isfinite(phase) || !std::isfinite(dropAfter) || !std::isfinite(offset.x) || !std::isfinite(offset.y) ||
      !std::isfinite(offset.z)) {
    error = "PlatformMover: offset, phase and dropAfter must be finite";
    return false;
  }
  return true;
}

engine::Vector3 PlatformMover::OffsetAt(float t) const {
  if (period <= 0.0f) return engine::Vector3::zero();
  // 0 at the start position, 1 at the far end, easing in and out at both.
  constexpr float kTwoPi = 6.28318530718f;
  // With period 4 and phase 0, t = 1 gives s = 0.5 and t = 2 gives s = 1; phase 0.25 starts
  // halfway out.
  const float s = 0.5f - 0.5f * std::cos(kTwoPi * (t / period + phase));
  return offset * s;
}

void PlatformMover::Awake() {
  rb = GetComponent<engine::Rigidbody>();
  home = transform()->position();
}

void PlatformMover::Start() {
  travelling = !afterStart;
  if (travelling && period > 0.0f) {
    if (engine::Rigidbody* body = rb.Get()) body->SetPosition(home + OffsetAt(0.0f));
  }
  if (LevelSignals* level = LevelSignals::instance().Get())
    level->StartButtonEvent.Subscribe(this, &PlatformMover::OnStartButtonPressed);
}

void PlatformMover::OnStartButtonPressed() {
  travelling = true;
  if (dropAfter >= 0.0f) StartCoroutine(Drop());
}

engine::Routine PlatformMover::Drop() {
  co_await engine::WaitForSeconds{dropAfter};
  // Set before the body turns dynamic, so FixedUpdate no longer steers it while it falls.
  dropped = true;
  if (engine::Rigidbody* body = rb.Get()) body->SetIsKinematic(false);
}

void PlatformMover::FixedUpdate() {
  if (!travelling || dropped || period <= 0.0f) return;
  engine::Rigidbody* body = rb.Get();
  // A body that is not kinematic is left to physics, and the travel clock stands still meanwhile.
  if (!body || !body->isKinematic()) return;
  travelTime += engine::Time::fixedDeltaTime();
  body->MovePosition(home + OffsetAt(travelTime));
}

}  // namespace game
