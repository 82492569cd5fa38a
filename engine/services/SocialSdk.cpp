/*
 * Imitates an SDK whose initialisation finishes later, and logs app events to a JSON lines file
 * and to memory. Init merely queues its callback; the next Update settles the initialised flag and
 * then runs the queued callbacks. The session lives in the current EngineContext, so Init and
 * Update must run under the same context to meet. Logging does not depend on initialisation:
 * LogAppEvent records events before it as well.
 */
#include "engine/services/SocialSdk.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"
#include "engine/services/JsonLinesFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// One engine's SDK session: the event file, pending initialisations and what was logged, kept in its context.
struct SocialState {
  JsonLinesFile file{"SocialSdk"};
  bool initialized = false;
  bool failInit = false;
  // Callbacks of Init calls waiting for Update, in call order. An empty function is queued too,
  // because its entry is what makes Update complete the initialisation.
  std::vector<std::function<void()>> pending;
  int activateCount = 0;
  std::optional<bool> advertiserTracking;
  std::vector<AppEvent> events;
};

SocialState& State() { return EngineContext::Current().Get<SocialState>(); }

Json ToJson(const AppEventValue& value) {
  // get_if gives null when the variant holds another type, so text is what remains for the last
  // line. A further alternative in AppEventValue needs its own test here, or std::get throws.
  if (const auto* f = std::get_if<float>(&value)) return JsonLinesFile::Widen(*f);
  if (const auto* i = std::get_if<int>(&value)) return *i;
  return std::get<std::string>(value);
}

}  // namespace

void SocialSdk::Configure(const std::string& dataDir) {
  SocialState& s = State();
  s.file.SetPath(dataDir.empty() ? std::string() : (fs::path(dataDir) / "app_events.jsonl").string());
}

void SocialSdk::Reset() {
  SocialState& s = State();
  s.file.SetPath("");
  s.initialized = false;
  s.failInit = false;
  s.pending.clear();
  s.activateCount = 0;
  s.advertiserTracking.reset();
  s.events.clear();
}

bool SocialSdk::IsInitialized() { return State().initialized; }

void SocialSdk::Init(std::function<void()> onComplete) { State().pending.push_back(std::move(onComplete)); }

void SocialSdk::Update() {
  SocialState& s = State();
  if (s.pending.empty()) return;
  // Taken out first: a callback may call Init again, and that one completes on the next frame.
  std::vector<std::function<void()>> done = std::move(s.pending);
  // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly
  // before callbacks can add to it.
  s.pending.clear();
  // Set before the callbacks run, so they can already ask IsInitialized. A failing initialisation
  // leaves the flag alone, so an earlier success stands.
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
  line["valueToSum"] = valueToSum ? Json(JsonLinesFile::Widen(*valueToSum)) : Json(nullptr);
  // Starting from an empty object makes an event without parameters write {} instead of null.
  Json& fields = line["params"] = Json::object();
  // A repeated key overwrites the earlier value in the file, so level 1 followed by level 2 is
  // written as 2, while the record in memory keeps both pairs.
  for (const auto& [key, value] : params) fields[key] = ToJson(value);
  s.file.Append(line);
  s.events.push_back({name, valueToSum, params});
}

const std::vector<AppEvent>& SocialSdk::Events() { return State().events; }

}  // namespace engine
