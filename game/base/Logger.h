#pragma once
// The game's diagnostics facade. Every form discards its arguments: the game's trace and warning
// texts are kept at the call sites for reading, but nothing is printed, stored or sent. Only the
// level reporting writes to the engine's debug log.
#include <cstdint>
#include <string_view>

namespace engine {
class Object;
}

namespace game {

class Logger {
 public:
  enum class LogLevel : int32_t {
    Info = 0,
    Warning = 1,
    Error = 2,
  };

  /// Discards `msg`.
  static void Log(std::string_view msg);
  /// Discards `msg` and `level`.
  static void Log(std::string_view msg, LogLevel level);
  /// Discards `msg`, `level` and `ctx` (the object or component the message is about).
  static void Log(std::string_view msg, LogLevel level, const engine::Object* ctx);
};

}  // namespace game
