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

/// The assemblies' names by VehicleType value: the root objects' names in a stage and the
/// vehicle column of verify.
inline constexpr const char* kVehicleTypeNames[] = {"Bicycle", "Scooter", "Wheelchair", "Skateboard"};
inline constexpr int kVehicleTypeCount = 4;

/// True for the four values above.
inline bool IsKnownVehicleType(int value) { return value >= 0 && value < kVehicleTypeCount; }

}  // namespace game
