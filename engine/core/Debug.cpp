/*
 * Sends each logged line, whatever its level, through Write to the current engine's LogState.
 * There it goes to the history, then standard output if echo is on, then the log file and the
 * listener if set. The setters and history queries work on that same state through State(), which,
 * unlike Write, has no fallback for a thread without an engine.
 */
#include "engine/core/Debug.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

struct LogState {
  std::vector<std::string> history;
  std::FILE* file = nullptr;
  bool echo = true;
  std::function<void(std::string_view)> listener;
  ~LogState() {
    if (file) std::fclose(file);
  }
};

LogState& State() { return EngineContext::Current().Get<LogState>(); }

void Write(std::string_view line) {
  EngineContext* context = EngineContext::TryCurrent();
  if (!context) {  // no engine on this thread: the line still reaches standard output
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return;
  }
  LogState& s = context->Get<LogState>();
  // Dropping the older half at once keeps each line's cost constant on average.
  if (s.history.size() >= 2 * Debug::kHistoryLines)
    s.history.erase(s.history.begin(), s.history.end() - static_cast<std::ptrdiff_t>(Debug::kHistoryLines));
  // With 8192 lines held, the trim above leaves the newest 4096 and this makes 4097.
  s.history.emplace_back(line);
  if (s.echo) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
  // Runs last, so the listener already finds the line in History(). Logging from inside it enters
  // Write again.
  if (s.listener) s.listener(line);
}

}  // namespace

void Debug::Log(std::string_view message) { Write(message); }
void Debug::LogWarning(std::string_view message) { Write(message); }
void Debug::LogError(std::string_view message) { Write(message); }

bool Debug::SetLogFile(const std::string& path, std::string* error) {
  LogState& s = State();
  // The old file is closed before the new one is tried, so a failed open leaves `file` null and no
  // file logging.
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
  if (!path.empty() && !s.file) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return true;
}

void Debug::SetListener(std::function<void(std::string_view)> listener) { State().listener = std::move(listener); }
void Debug::SetEchoToStdout(bool echo) { State().echo = echo; }
// This refers to the live list: later logging may move or drop its lines, so copy what must
// outlast that.
const std::vector<std::string>& Debug::History() { return State().history; }
void Debug::ClearHistory() { State().history.clear(); }

bool Debug::HistoryContains(std::string_view text) {
  for (const std::string& line : State().history)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
