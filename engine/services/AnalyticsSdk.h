#pragma once
// A local stand-in for the analytics SDK: progression and design events are appended as JSON lines
// to <dataDir>/analytics_events.jsonl and kept in memory.
#include <string>
#include <vector>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

/// A progression event as kept in memory.
struct ProgressionRecord {
  ProgressionStatus status = ProgressionStatus::Start;
  std::string progression01;  ///< first-level progression name
};

/// A design event as kept in memory.
struct DesignRecord {
  std::string eventId;  ///< colon-separated event name
  float value = 0.0f;
};

class AnalyticsSdk {
 public:
  /// Where events go: <dataDir>/analytics_events.jsonl, appended to. Empty: memory only (the default).
  static void Configure(const std::string& dataDir);
  /// Back to the state of a fresh run: no initialisations, no events, no file.
  static void Reset();

  /// Initialises the SDK (recorded; it has nothing else to set up).
  static void Initialize();
  /// Number of Initialize calls since Reset.
  static int InitializeCount();

  /// Logs {"kind": "progression", "status": "Start"|"Complete"|"Fail", "progression01": ...}.
  static void ProgressionEvent(ProgressionStatus status, const std::string& progression01);
  /// Logs {"kind": "design", "eventId": ..., "value": ...}.
  static void DesignEvent(const std::string& eventId, float value);

  /// Every progression event since Reset, oldest first.
  static const std::vector<ProgressionRecord>& ProgressionEvents();
  /// Every design event since Reset, oldest first.
  static const std::vector<DesignRecord>& DesignEvents();
};

/// "Start", "Complete" or "Fail".
const char* ToString(ProgressionStatus status);

}  // namespace engine
