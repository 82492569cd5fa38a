/*
 * Recomputes every child's local z from accumulated game time, leaving x and y alone.
 */
#include "game/obstacles/ChevronMarch.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void ChevronMarch::Fields(engine::FieldVisitor& v) {
  v("start", start);
  v("gap", gap);
  v("rate", rate);
}

// The slot wraps within 0..count. With 3 arrows, start -0.35, gap 0.35 and rate 1.5, arrow 2 after
// 1 s has slot 3.5, wrapped to 0.5, so z is -0.175.
float ChevronMarch::ArrowZ(int i, int count, float startZ, float gapZ, float seconds, float rateGaps) {
  if (count <= 0) return startZ;
  const float span = static_cast<float>(count);
  float slot = std::fmod(static_cast<float>(i) + seconds * rateGaps, span);
  // fmod keeps the sign of its first argument, so a negative rate needs this shift.
  if (slot < 0.0f) slot += span;
  return startZ + slot * gapZ;
}

void ChevronMarch::Update() {
  seconds_ += engine::Time::deltaTime();
  const int n = transform()->childCount();
  for (int i = 0; i < n; ++i) {
    engine::Transform* arrow = transform()->GetChild(i);
    engine::Vector3 p = arrow->localPosition();
    p.z = ArrowZ(i, n, start, gap, seconds_, rate);
    arrow->SetLocalPosition(p);
  }
}

}  // namespace game
