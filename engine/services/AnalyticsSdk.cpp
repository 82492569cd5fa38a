#include "engine/services/AnalyticsSdk.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Debug.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Same widening as the social SDK's file: 0.1f is written 0.1, and 3.0f keeps its ".0".
double Widen(float f) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, f);
  double d = f;
  std::from_chars(text, written.ptr, d);
  return d;
}

// {"a": 1, "b": "c"}: the events are flat, so one level of spacing is enough.
std::string Line(const Json& j) {
  std::string out = "{";
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it != j.begin()) out += ", ";
    out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": " +
           it.value().dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return out + "}";
}

struct AnalyticsState {
  std::string path;  // empty: memory only
  std::FILE* file = nullptr;
  bool fileFailed = false;  // reported once; events stay in memory after that
  int initializeCount = 0;
  std::vector<ProgressionRecord> progressions;
  std::vector<DesignRecord> designs;

  void CloseFile() {
    if (file) std::fclose(file);
    file = nullptr;
  }
  ~AnalyticsState() { CloseFile(); }
};

AnalyticsState& State() {
  static AnalyticsState state;
  return state;
}

void FileFailed(AnalyticsState& s, const char* doing) {
  Debug::LogError("AnalyticsSdk: cannot " + std::string(doing) + " '" + s.path + "' (" + std::strerror(errno) +
                  "); analytics events are kept in memory only.");
  s.fileFailed = true;
  s.CloseFile();
}

void Append(AnalyticsState& s, const Json& line) {
  if (s.path.empty() || s.fileFailed) return;
  if (!s.file) {
    std::error_code ec;
    fs::create_directories(fs::path(s.path).parent_path(), ec);
    s.file = std::fopen(s.path.c_str(), "a");
    if (!s.file) return FileFailed(s, "open");
  }
  const std::string text = Line(line) + "\n";
  if (std::fwrite(text.data(), 1, text.size(), s.file) != text.size() || std::fflush(s.file) != 0)
    FileFailed(s, "write to");
}

}  // namespace

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  return "Unknown";
}

void AnalyticsSdk::Configure(const std::string& dataDir) {
  AnalyticsState& s = State();
  s.CloseFile();
  s.fileFailed = false;
  s.path = dataDir.empty() ? std::string() : (fs::path(dataDir) / "analytics_events.jsonl").string();
}

void AnalyticsSdk::Reset() {
  AnalyticsState& s = State();
  s.CloseFile();
  s = AnalyticsState{};
}

void AnalyticsSdk::Initialize() { ++State().initializeCount; }
int AnalyticsSdk::InitializeCount() { return State().initializeCount; }

void AnalyticsSdk::ProgressionEvent(ProgressionStatus status, const std::string& progression01) {
  AnalyticsState& s = State();
  Json line;
  line["kind"] = "progression";
  line["status"] = ToString(status);
  line["progression01"] = progression01;
  Append(s, line);
  s.progressions.push_back({status, progression01});
}

void AnalyticsSdk::DesignEvent(const std::string& eventId, float value) {
  AnalyticsState& s = State();
  Json line;
  line["kind"] = "design";
  line["eventId"] = eventId;
  line["value"] = Widen(value);
  Append(s, line);
  s.designs.push_back({eventId, value});
}

const std::vector<ProgressionRecord>& AnalyticsSdk::ProgressionEvents() { return State().progressions; }
const std::vector<DesignRecord>& AnalyticsSdk::DesignEvents() { return State().designs; }

}  // namespace engine
