#include "game/obstacles/FuseCountdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/obstacles/TNTController.h"

namespace game {

void FuseCountdown::Fields(engine::FieldVisitor& v) { v("tnt", tnt); }

void FuseCountdown::Awake() {
  if (!tnt) tnt = GetComponentInParent<TNTController>(true);
}

int FuseCountdown::LitSegments(float left, int segments) {
  if (segments <= 0 || !(left > 0.0f)) return 0;
  // A segment goes out once its share of the fuse has burnt: the ring is full until the first
  // share is gone and empty only at the blast.
  return std::clamp(static_cast<int>(std::ceil(left * static_cast<float>(segments) - 1e-4f)), 0, segments);
}

void FuseCountdown::LateUpdate() {
  const TNTController* crate = tnt.Get();
  const float left = crate ? crate->FuseLeft() : 0.0f;
  const int n = transform()->childCount();
  const int lit = LitSegments(left, n);
  if (lit == lit_) return;
  lit_ = lit;
  for (int i = 0; i < n; ++i) transform()->GetChild(i)->gameObject()->SetActive(i < lit);
}

}  // namespace game
