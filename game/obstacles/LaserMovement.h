#pragma once
// Drives a laser's mount through an endless pattern of timed steps: each step turns the mount to
// given angles, and a pass of the pattern may begin with a blink that opens the beam and shuts it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class LaserController;

/// One step of a laser's pattern.
struct MovementSettings {
  static constexpr const char* kRecordName = "MovementSettings";

  /// Whether a pass of the pattern begins with a blink (the step in force at the pass's start).
  bool blinkLaser = false;
  /// Seconds the beam's end takes to move out, and back, during a blink.
  float blinkSpeed = 0.0f;
  /// Seconds to wait after this step's rotation starts; also how long a blink holds the beam open.
  float duration = 0.0f;
  /// Seconds the rotation of this step takes (a time, whatever the name says).
  float rotationSpeed = 0.0f;
  /// Target local rotation of the mount, Euler degrees.
  engine::Vector3 rotationVector;

  void Fields(engine::FieldVisitor& v);
  /// False with the field and the reason for a non-finite angle or a negative or non-finite time.
  bool Check(std::string& why) const;
};

class LaserMovement : public engine::MonoBehaviour {
  PF_COMPONENT(LaserMovement)

 public:
  std::vector<MovementSettings> movementPattern;
  /// The step in force; its starting value is set per object.
  MovementSettings currentPattern;
  /// True while a blink holds the beam open.
  bool laserIsOpen = false;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Start() override;

  /// One pass of the pattern; each pass starts the next.
  engine::Routine PatternProcess();

  LaserController* laser() const { return lc.Get(); }

 private:
  engine::Ref<LaserController> lc;
};

}  // namespace game
