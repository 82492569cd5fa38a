#pragma once
#include <cstdint>

namespace game {

/// The four vehicle assemblies a stage can ride; stored as a 32-bit integer (scene files and the
/// "hbz_vehicleOverride" setting use these numbers).
enum class VehicleType : int32_t {
  Bicycle = 0,
  Scooter = 1,
  Wheelchair = 2,
  Skateboard = 3,
};

/// True for the four values above.
inline bool IsKnownVehicleType(int value) { return value >= 0 && value <= 3; }

}  // namespace game
