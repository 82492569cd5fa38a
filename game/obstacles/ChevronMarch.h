#pragma once
// The boost pad's arrows: they always point along the pad's forward axis (the way the pad sends
// the vehicle) and march that way, each arrow sliding one gap forward and starting over from the
// back, so the pad reads as "this way, faster" from any distance.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class ChevronMarch final : public engine::MonoBehaviour {
  PF_COMPONENT(ChevronMarch)

 public:
  /// Local z of the rearmost arrow's start and the gap between arrows (world units of the pad).
  float start = -0.35f;
  float gap = 0.35f;
  /// Gaps marched per second of game time.
  float rate = 1.5f;

  void Fields(engine::FieldVisitor& v) override;
  void Update() override;

  /// Where arrow `i` stands after `seconds`: marching forward, wrapping back by one gap per cycle
  /// behind the foremost.
  static float ArrowZ(int i, int count, float startZ, float gapZ, float seconds, float rateGaps);

 private:
  float seconds_ = 0.0f;
};

}  // namespace game
