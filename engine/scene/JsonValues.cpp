/*
 * Turns parsed JSON into the engine's plain value types, with one Read overload per type chosen by
 * the caller's variable. Each overload checks the JSON kind first, then converts, and returns
 * false with a reason in `why` when the value is refused. The reason carries no file or path,
 * since the scene loader adds those around it. Vectors, quaternions and list colours share
 * ReadFloats, which checks length, element type and finiteness.
 */
#include "engine/scene/JsonValues.h"

#include <climits>
#include <cmath>

namespace engine {
namespace {

// Writes only as many entries as the list holds, so callers with optional trailing numbers must
// preset `out` with defaults. On failure, earlier entries may already be overwritten.
bool ReadFloats(const nlohmann::json& j, float* out, size_t minCount, size_t maxCount, std::string& why) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
    why = minCount == maxCount
              ? "expected a list of " + std::to_string(minCount) + " numbers"
              : "expected a list of " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " numbers";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      why = "expected numbers in the list";
      return false;
    }
    out[i] = j[i].get<float>();
    // Tested after narrowing: 1e39 is a finite double in the JSON but becomes infinity as a float.
    if (!std::isfinite(out[i])) {
      why = "numbers must be finite";
      return false;
    }
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool JsonValues::Read(const nlohmann::json& j, bool& v, std::string& why) {
  if (!j.is_boolean()) {
    why = "expected true or false";
    return false;
  }
  v = j.get<bool>();
  return true;
}

bool JsonValues::Read(const nlohmann::json& j, int& v, std::string& why) {
  // A number written as 3.0 is stored as floating point and is refused here, not truncated.
  if (!j.is_number_integer()) {
    why = "expected an integer";
    return false;
  }
  // Range-checked as the stored int: 4294967297 must not become 1.
  const bool tooBig = j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t{INT_MAX}
                                             : (j.get<int64_t>() < INT_MIN || j.get<int64_t>() > INT_MAX);
  if (tooBig) {
    why = "the integer " + j.dump() + " is outside " + std::to_string(INT_MIN) + ".." + std::to_string(INT_MAX);
    return false;
  }
  v = j.get<int>();
  return true;
}

bool JsonValues::Read(const nlohmann::json& j, float& v, std::string& why) {
  if (!j.is_number()) {
    why = "expected a number";
    return false;
  }
  v = j.get<float>();
  if (!std::isfinite(v)) {
    why = "numbers must be finite";
    return false;
  }
  return true;
}

bool JsonValues::Read(const nlohmann::json& j, std::string& v, std::string& why) {
  if (!j.is_string()) {
    why = "expected a string";
    return false;
  }
  v = j.get<std::string>();
  return true;
}

bool JsonValues::Read(const nlohmann::json& j, Vector2& v, std::string& why) {
  float f[2];
  if (!ReadFloats(j, f, 2, 2, why)) return false;
  v = {f[0], f[1]};
  return true;
}

bool JsonValues::Read(const nlohmann::json& j, Vector3& v, std::string& why) {
  // z is optional: [4, 5] reads as (4, 5, 0).
  float f[3] = {0, 0, 0};
  if (!ReadFloats(j, f, 2, 3, why)) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

bool JsonValues::Read(const nlohmann::json& j, Quaternion& v, std::string& why) {
  float f[4] = {0, 0, 0, 1};
  if (!ReadFloats(j, f, 3, 4, why)) {
    // Replaces the reason from ReadFloats, so a non-finite number is reported with this text too.
    why = "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
    return false;
  }
  // The list length picks the form: [0, 90, 0] is Euler degrees, while [0, 0, 0, 2] is a
  // quaternion scaled to unit length, (0, 0, 0, 1).
  v = j.size() == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion{f[0], f[1], f[2], f[3]}.normalized();
  return true;
}

bool JsonValues::Read(const nlohmann::json& j, Color& v, std::string& why) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float c[4] = {0, 0, 0, 1};
      bool ok = true;
      // Seven characters give three pairs and leave alpha at 1; nine give four. In "#FF8000", i =
      // 1 reads "80", which is 128 / 255, about 0.502.
      for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) ok = false;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        v = {c[0], c[1], c[2], c[3]};
        return true;
      }
    }
    why = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    return false;
  }
  // List channels are taken as written, with no clamp to 0..1; a missing alpha stays 1.
  float f[4] = {0, 0, 0, 1};
  if (!ReadFloats(j, f, 3, 4, why)) return false;
  v = {f[0], f[1], f[2], f[3]};
  return true;
}

}  // namespace engine
