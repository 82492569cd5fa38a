#pragma once
// Moves a kinematic platform: back and forth between where it stands and an offset from there,
// smoothly (a cosine ease, `period` seconds the round trip), from the stage's first physics step
// or from Start; and, `dropAfter` seconds after Start, lets it fall under physics.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Rigidbody;
}

namespace game {

class PlatformMover : public engine::MonoBehaviour {
  PF_COMPONENT(PlatformMover)

 public:
  /// The far end of the travel from the start position, world units; zero: no travel.
  engine::Vector3 offset;
  /// Seconds of one round trip; 0: no travel.
  float period = 0.0f;
  /// Where in its round trip the platform begins, 0..1 (0: at its start position, 0.5: at the far end).
  float phase = 0.0f;
  /// Travel begins at Start instead of at the stage's first physics step.
  bool afterStart = false;
  /// Seconds after Start when the body is let fall (made dynamic); negative: never.
  float dropAfter = -1.0f;

  /// The offset from the start position at `t` seconds of travel.
  engine::Vector3 OffsetAt(float t) const;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void OnStartButtonPressed();
  engine::Routine Drop();

  engine::Ref<engine::Rigidbody> rb;
  engine::Vector3 home;
  bool travelling = false;
  bool dropped = false;
  float travelTime = 0.0f;
};

}  // namespace game
