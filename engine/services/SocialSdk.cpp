#include "engine/services/SocialSdk.h"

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

// Widens a float through its shortest decimal form, so 0.1f is written 0.1 rather than
// 0.10000000149011612. The writer keeps a ".0" on whole numbers, so 3.0f stays a float in the file.
double Widen(float f) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, f);
  double d = f;
  std::from_chars(text, written.ptr, d);
  return d;
}

// One event per line, spaced as {"a": 1, "b": {"c": 2}} to be read by eye. Text that is not UTF-8
// is written with replacement characters rather than refused.
std::string Line(const Json& j) {
  if (!j.is_object()) return j.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string out = "{";
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it != j.begin()) out += ", ";
    out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": " + Line(it.value());
  }
  return out + "}";
}

struct SocialState {
  std::string path;  // empty: memory only
  std::FILE* file = nullptr;
  bool fileFailed = false;  // reported once; events stay in memory after that
  bool initialized = false;
  bool failInit = false;
  std::vector<std::function<void()>> pending;
  int activateCount = 0;
  std::optional<bool> advertiserTracking;
  std::vector<AppEvent> events;

  void CloseFile() {
    if (file) std::fclose(file);
    file = nullptr;
  }
  ~SocialState() { CloseFile(); }
};

SocialState& State() {
  static SocialState state;
  return state;
}

void FileFailed(SocialState& s, const char* doing) {
  Debug::LogError("SocialSdk: cannot " + std::string(doing) + " '" + s.path + "' (" + std::strerror(errno) +
                  "); app events are kept in memory only.");
  s.fileFailed = true;
  s.CloseFile();
}

void Append(SocialState& s, const Json& line) {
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

Json ToJson(const AppEventValue& value) {
  if (const auto* f = std::get_if<float>(&value)) return Widen(*f);
  if (const auto* i = std::get_if<int>(&value)) return *i;
  return std::get<std::string>(value);
}

}  // namespace

void SocialSdk::Configure(const std::string& dataDir) {
  SocialState& s = State();
  s.CloseFile();
  s.fileFailed = false;
  s.path = dataDir.empty() ? std::string() : (fs::path(dataDir) / "app_events.jsonl").string();
}

void SocialSdk::Reset() {
  SocialState& s = State();
  s.CloseFile();
  s = SocialState{};
}

bool SocialSdk::IsInitialized() { return State().initialized; }

void SocialSdk::Init(std::function<void()> onComplete) { State().pending.push_back(std::move(onComplete)); }

void SocialSdk::Update() {
  SocialState& s = State();
  if (s.pending.empty()) return;
  // Taken out first: a callback may call Init again, and that one completes on the next frame.
  std::vector<std::function<void()>> done = std::move(s.pending);
  s.pending.clear();
  if (!s.failInit) s.initialized = true;
  for (std::function<void()>& callback : done)
    if (callback) callback();
}

void SocialSdk::SetFailInit(bool fail) { State().failInit = fail; }

void SocialSdk::ActivateApp() { ++State().activateCount; }
int SocialSdk::ActivateAppCount() { return State().activateCount; }
void SocialSdk::SetAdvertiserTrackingEnabled(bool enabled) { State().advertiserTracking = enabled; }
std::optional<bool> SocialSdk::AdvertiserTrackingEnabled() { return State().advertiserTracking; }

void SocialSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const AppEventParams& params) {
  SocialState& s = State();
  Json line;
  line["event"] = name;
  line["valueToSum"] = valueToSum ? Json(Widen(*valueToSum)) : Json(nullptr);
  Json& fields = line["params"] = Json::object();
  for (const auto& [key, value] : params) fields[key] = ToJson(value);
  Append(s, line);
  s.events.push_back({name, valueToSum, params});
}

const std::vector<AppEvent>& SocialSdk::Events() { return State().events; }

}  // namespace engine
