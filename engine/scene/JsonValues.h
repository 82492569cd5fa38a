#pragma once
// JSON forms of the engine's value types, shared by the scene loader, the state dump and tools.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

namespace engine {

struct JsonValues {
  static bool Read(const nlohmann::json& j, bool& v, std::string& why);
  static bool Read(const nlohmann::json& j, int& v, std::string& why);
  static bool Read(const nlohmann::json& j, float& v, std::string& why);
  static bool Read(const nlohmann::json& j, std::string& v, std::string& why);
  static bool Read(const nlohmann::json& j, Vector2& v, std::string& why);
  static bool Read(const nlohmann::json& j, Vector3& v, std::string& why);
  /// Euler degrees [x, y, z] or a quaternion [x, y, z, w].
  static bool Read(const nlohmann::json& j, Quaternion& v, std::string& why);
  /// [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
  static bool Read(const nlohmann::json& j, Color& v, std::string& why);

  static nlohmann::json Write(Vector2 v) { return {v.x, v.y}; }
  static nlohmann::json Write(Vector3 v) { return {v.x, v.y, v.z}; }
  static nlohmann::json Write(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
  static nlohmann::json Write(Color c) { return {c.r, c.g, c.b, c.a}; }
};

}  // namespace engine
