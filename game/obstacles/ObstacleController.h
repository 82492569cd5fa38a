#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class Rigidbody;
}

namespace game {

/// Kind of obstacle. Only `none` against the rest matters: every other kind is released alike.
enum class ObstacleType : int32_t {
  none = 0,
  saw = 1,
  rock = 2,
  laser = 3,
  tnt = 4,
};

/// Holds a kinematic body still until `timer` seconds after Start, then lets physics move it.
/// Also marks the object: a vehicle that runs into it crashes.
class ObstacleController : public engine::MonoBehaviour {
  PF_COMPONENT(ObstacleController)

 public:
  ObstacleType type = ObstacleType::none;
  /// Seconds of game time between the Start signal and the release of the body.
  float timer = 0.0f;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

 private:
  void OnStartButtonPressed();
  engine::Routine StartTimer();

  // The body released at the end of the timer: on this object or its nearest ancestor.
  engine::Ref<engine::Rigidbody> rb;
};

}  // namespace game
