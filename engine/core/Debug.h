#pragma once
// The debug log: one line per message to standard output, to an optional log file and to an
// in-memory list that tests read.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);

  /// Also append every line to this file (empty path: none).
  static void SetLogFile(const std::string& path);
  /// Write lines to standard output (on by default).
  static void SetEchoToStdout(bool echo);
  /// Every line written since the last ClearHistory, for tests.
  static const std::vector<std::string>& History();
  static void ClearHistory();
  /// True if any line written since ClearHistory contains `text`.
  static bool HistoryContains(std::string_view text);
};

}  // namespace engine
