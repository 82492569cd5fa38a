#pragma once
// Tuning values that must be finite and not negative (times, radii, forces): the hazards' loaders
// check their lists of them here and name the first bad one in their own words.
#include <cmath>
#include <initializer_list>
#include <optional>

namespace game {

struct NamedValue {
  const char* name;
  float value;
};

/// The first of `values` that is negative or not finite; empty when all are sound.
inline std::optional<NamedValue> FirstNegativeOrNonFinite(std::initializer_list<NamedValue> values) {
  for (const NamedValue& v : values)
    if (!std::isfinite(v.value) || v.value < 0.0f) return v;
  return std::nullopt;
}

}  // namespace game
