/*
 * Turns a laser mount through a repeating list of timed rotations, with an optional blink at the
 * start of a pass. Start finds the laser and launches PatternProcess, a coroutine that starts
 * itself again after each full pass. currentPattern carries over between passes, and steps are
 * checked again just before use.
 */
#include "game/obstacles/LaserMovement.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "game/obstacles/LaserController.h"
#include "game/obstacles/TuningChecks.h"

namespace game {

void MovementSettings::Fields(engine::FieldVisitor& v) {
  v("blinkLaser", blinkLaser);
  v("blinkSpeed", blinkSpeed);
  v("duration", duration);
  v("rotationSpeed", rotationSpeed);
  v("rotationVector", rotationVector);
}

// On failure the text begins with the field's name, so callers can put a path in front, as in
// "movementPattern/2/duration is -1.000000".
bool MovementSettings::Check(std::string& why) const {
  if (const auto bad = FirstNegativeOrNonFinite(
          {{"blinkSpeed", blinkSpeed}, {"duration", duration}, {"rotationSpeed", rotationSpeed}})) {
    why = std::string(bad->name) + " is " + std::to_string(bad->value) + ": a time must be finite and not negative";
    return false;
  }
  // Angles may be negative, so only their finiteness is tested.
  const float angles[] = {rotationVector.x, rotationVector.y, rotationVector.z};
  for (float a : angles)
    if (!std::isfinite(a)) {
      why = "rotationVector is not finite: angles must be numbers of degrees";
      return false;
    }
  return true;
}

void LaserMovement::Fields(engine::FieldVisitor& v) {
  v("movementPattern", movementPattern);
  v("currentPattern", currentPattern);
  v("laserIsOpen", laserIsOpen);
}

bool LaserMovement::Validate(std::string& error) {
  std::string why;
  for (size_t i = 0; i < movementPattern.size(); ++i)
    if (!movementPattern[i].Check(why)) {
      error = "LaserMovement: movementPattern/" + std::to_string(i) + "/" + why;
      return false;
    }
  if (!currentPattern.Check(why)) {
    error = "LaserMovement: currentPattern/" + why;
    return false;
  }
  return true;
}

void LaserMovement::Start() {
  lc = GetComponentInChildren<LaserController>(true);
  // With an empty list the coroutine never starts, so a blink set in currentPattern does not run
  // either.
  if (!movementPattern.empty()) StartCoroutine(PatternProcess());
}

engine::Routine LaserMovement::PatternProcess() {
  // A step set from code after the load is checked here: a bad one ends the pattern instead of
  // spinning the mount to nowhere or looping within one frame.
  std::string why;
  if (!currentPattern.Check(why)) {
    engine::Debug::LogError(gameObject()->name + ": LaserMovement: pattern stopped, currentPattern/" + why);
    co_return;
  }
  // The first pass blinks by the settings currentPattern came with, later ones by the last step
  // run: after steps A and B, the second pass reads B.
  if (currentPattern.blinkLaser) {
    laserIsOpen = true;
    if (LaserController* laser = lc.Get()) laser->EnableLaser(currentPattern.blinkSpeed);
    co_await engine::WaitForSeconds{currentPattern.duration};
    laserIsOpen = false;
    // The closing move is not waited for, so it overlaps the first rotation.
    if (LaserController* laser = lc.Get()) laser->DisableLaser(currentPattern.blinkSpeed);
  }
  for (size_t i = 0; i < movementPattern.size(); ++i) {
    if (!movementPattern[i].Check(why)) {
      engine::Debug::LogError(gameObject()->name + ": LaserMovement: pattern stopped, movementPattern/" +
                              std::to_string(i) + "/" + why);
      co_return;
    }
    currentPattern = movementPattern[i];
    engine::TweenLocalRotate(transform(), currentPattern.rotationVector, currentPattern.rotationSpeed,
                             engine::RotateMode::Fast);
    // The wait is the step's duration, not the turn's: with rotationSpeed 0.5 and duration 2, the
    // mount turns for half a second and then holds for 1.5.
    co_await engine::WaitForSeconds{currentPattern.duration};
  }
  // A list emptied from code leaves a pass with nothing to wait for: the next pass waits a frame
  // rather than starting within this one, again and again.
  if (movementPattern.empty() && !currentPattern.blinkLaser) co_await engine::NextFrame{};
  // Reached only when the whole pass went through; a failed check returns earlier and so ends the
  // repetition.
  StartCoroutine(PatternProcess());
}

}  // namespace game
