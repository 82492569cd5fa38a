#pragma once
// A local stand-in for the social network's SDK: initialisation completes on a later frame, app
// events are appended as JSON lines to <dataDir>/app_events.jsonl and kept in memory.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// A parameter value of an app event: text, a 32-bit integer or a 32-bit float.
using AppEventValue = std::variant<std::string, int, float>;
/// Parameters of an app event, in the order they were given.
using AppEventParams = std::vector<std::pair<std::string, AppEventValue>>;

/// One logged app event, as kept in memory.
struct AppEvent {
  std::string name;
  std::optional<float> valueToSum;  ///< absent: the event sums nothing
  AppEventParams params;
};

class SocialSdk {
 public:
  /// Where events go: <dataDir>/app_events.jsonl, appended to. Empty: memory only (the default).
  static void Configure(const std::string& dataDir);
  /// Back to the state of a fresh run: not initialised, no events, no counts, no file, no test hooks.
  static void Reset();

  /// True once an initialisation has completed successfully.
  static bool IsInitialized();
  /// Starts initialising; `onComplete` (may be empty) runs on the next Update, whether it worked or not.
  static void Init(std::function<void()> onComplete);
  /// Delivers pending completions. The engine calls it once per frame, before the components' steps,
  /// so a completion always arrives on a later frame than its Init.
  static void Update();
  /// Test hook: initialisations complete without initialising the SDK.
  static void SetFailInit(bool fail);

  /// Marks the app as active (a session start).
  static void ActivateApp();
  /// Number of ActivateApp calls since Reset.
  static int ActivateAppCount();
  /// Sets the advertiser-tracking flag.
  static void SetAdvertiserTrackingEnabled(bool enabled);
  /// The last flag set; empty if it was never set since Reset.
  static std::optional<bool> AdvertiserTrackingEnabled();

  /// Logs an app event: one line {"event": ..., "valueToSum": ..., "params": {...}} in the file, and in memory.
  static void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const AppEventParams& params);
  /// Every event logged since Reset, oldest first.
  static const std::vector<AppEvent>& Events();
};

}  // namespace engine
