#pragma once
// The vehicle and rider formulas, free of any scene object so they can be checked on their own.
#include "engine/math/Vector3.h"

namespace game {

/// What the stabiliser adds to the vehicle body in one physics step.
struct StabilizerPush {
  engine::Vector3 acceleration;           ///< linear, as an acceleration (world units/s²)
  engine::Vector3 angularVelocityChange;  ///< added to the angular velocity (degrees·coeff, see below)
};

/// Downforce and righting torque for a vehicle whose world up axis is `up`.
/// On the ground: the full downforce along −up and nothing else. In the air: half the downforce,
/// and the shortest turn of `up` onto world up, as θ degrees about a unit axis a, gives a
/// velocity change of a·θ·rotationCoeff.
StabilizerPush ComputeStabilizer(bool grounded, engine::Vector3 up, float downforce, float rotationCoeff);

/// One physics step of a rider pinner holding a body.
struct PinnerStep {
  bool setsVelocity = false;        ///< velocity mode: `velocity` replaces the body's velocity
  engine::Vector3 acceleration;     ///< spring mode: added as an acceleration
  engine::Vector3 velocity;         ///< velocity mode: the new linear velocity
  engine::Vector3 angularVelocity;  ///< the body's new angular velocity (always replaced)
};

/// Spring mode (`dynamic`): a = d·force − v·damping. Velocity mode: v = d / 0.02, which carries
/// the body onto the pin point in one 0.02 s step. Either way ω is replaced by ω·(−angularDamping).
/// d = pin point − body position.
PinnerStep ComputePinnerStep(bool dynamic, float force, float damping, float angularDamping, engine::Vector3 d,
                             engine::Vector3 velocity, engine::Vector3 angularVelocity);

}  // namespace game
