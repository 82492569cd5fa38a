#pragma once
// The debug log of the engine current on this thread: one line per message to standard output, to
// an optional log file and to an in-memory list that tests read. A line logged where no engine is
// current goes to standard output only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);

  /// The in-memory list keeps at least the newest kHistoryLines lines and at most twice as many,
  /// so a long run's memory stays flat.
  static constexpr size_t kHistoryLines = 4096;

  /// Also append every line to this file (empty path: none). False, with `error` saying why, if
  /// the file cannot be opened for appending; then no file is written.
  static bool SetLogFile(const std::string& path, std::string* error = nullptr);
  /// Called with every line as it is written (tests: what holds at the moment a line is logged);
  /// an empty function removes it.
  static void SetListener(std::function<void(std::string_view)> listener);
  /// Write lines to standard output (on by default).
  static void SetEchoToStdout(bool echo);
  /// The lines written since the last ClearHistory (the newest of them; see kHistoryLines), oldest
  /// first, for tests.
  static const std::vector<std::string>& History();
  static void ClearHistory();
  /// True if any line History() holds contains `text`.
  static bool HistoryContains(std::string_view text);
};

}  // namespace engine
