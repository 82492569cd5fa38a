#pragma once
#include "engine/core/Component.h"

namespace game {

/// Spins its object about its own forward (local z) axis every frame: saw blades and cutters.
/// Limbs that touch an object with a Rotater on it or below it are cut off.
class Rotater : public engine::MonoBehaviour {
  PF_COMPONENT(Rotater)

 public:
  /// Degrees turned per frame (not per second: the rate follows the frame rate); negative turns back.
  float rotationSpeed = 0.0f;

  void Fields(engine::FieldVisitor& v) override { v("rotationSpeed", rotationSpeed); }
  void Update() override;
};

}  // namespace game
