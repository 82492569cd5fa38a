#pragma once
// What the lasers and the TNT need of the rider, declared here so that the hazards do not reach
// into the vehicle folder (which already looks at the hazards to know what cuts and what crashes).
// The rider's limb and the rider itself implement these.
#include "engine/core/Routine.h"

namespace game {

/// A limb of the rider that a beam or a blast can cut off.
class CuttableLimb {
 public:
  virtual ~CuttableLimb() = default;
  /// A hit on it throws the whole rider apart.
  virtual bool IsCriticalLimb() const = 0;
  /// Cuts the limb once (limbs that are not critical).
  virtual void AmputateLimb() = 0;
  /// Cuts the limb once and lets the whole rider go (critical limbs).
  virtual void SeperateAllLimbs() = 0;
};

/// A rider that flashes while a beam touches it.
class FlashableRider {
 public:
  virtual ~FlashableRider() = default;
  /// True while a flash runs (and for its rest after it).
  virtual bool IsFlashing() const = 0;
  /// The flash; the caller runs it on a component of its own.
  virtual engine::Routine Pulse() = 0;
};

}  // namespace game
