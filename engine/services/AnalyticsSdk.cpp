/*
 * Turns analytics calls into JSON lines on file and matching records in memory. The static methods
 * hold no data themselves: State() fetches one AnalyticsState from the current EngineContext, so
 * the context that is current at the call decides which session is touched. An event call builds
 * its JSON object, appends it to the file and then stores the record, while Configure redirects
 * the file and leaves earlier records in place.
 */
#include "engine/services/AnalyticsSdk.h"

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

// One engine's analytics session: the event file and the events sent, kept in its context.
struct AnalyticsState {
  JsonLinesFile file{"AnalyticsSdk"};
  int initializeCount = 0;
  std::vector<ProgressionRecord> progressions;
  std::vector<DesignRecord> designs;
};

AnalyticsState& State() { return EngineContext::Current().Get<AnalyticsState>(); }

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
  // Reached for a value outside the three enumerators, such as a cast integer. Leaving out a
  // default case lets compilers warn when a new enumerator has no case here.
  return "Unknown";
}

void AnalyticsSdk::Configure(const std::string& dataDir) {
  AnalyticsState& s = State();
  // Empty is tested first because joining an empty path with the file name gives a bare relative
  // name, which would put the file in the working directory.
  s.file.SetPath(dataDir.empty() ? std::string() : (fs::path(dataDir) / "analytics_events.jsonl").string());
}

void AnalyticsSdk::Reset() {
  AnalyticsState& s = State();
  s.file.SetPath("");
  s.initializeCount = 0;
  s.progressions.clear();
  s.designs.clear();
}

void AnalyticsSdk::Initialize() { ++State().initializeCount; }
int AnalyticsSdk::InitializeCount() { return State().initializeCount; }

void AnalyticsSdk::ProgressionEvent(ProgressionStatus status, const std::string& progression01) {
  AnalyticsState& s = State();
  // An ordered_json object keeps insertion order, so the assignments below fix the order of the
  // keys in the file.
  Json line;
  line["kind"] = "progression";
  line["status"] = ToString(status);
  line["progression01"] = progression01;
  s.file.Append(line);
  s.progressions.push_back({status, progression01});
}

void AnalyticsSdk::DesignEvent(const std::string& eventId, float value) {
  AnalyticsState& s = State();
  Json line;
  line["kind"] = "design";
  line["eventId"] = eventId;
  line["value"] = JsonLinesFile::Widen(value);
  s.file.Append(line);
  s.designs.push_back({eventId, value});
}

// The reference is to the live list: a later event may reallocate it and Reset empties it, so copy
// what must outlast either.
const std::vector<ProgressionRecord>& AnalyticsSdk::ProgressionEvents() { return State().progressions; }
const std::vector<DesignRecord>& AnalyticsSdk::DesignEvents() { return State().designs; }

}  // namespace engine
