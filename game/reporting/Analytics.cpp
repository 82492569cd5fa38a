/*
 * Sends level starts, passes, fails and timed sessions to the social SDK and the analytics SDK,
 * and writes a debug line for each. Setup is a chain: Awake keeps one instance, Start initialises
 * the analytics SDK and then the social one, and completion leads through OnInitComplete to
 * StartGame after a short delay. The reporting calls are static and send nothing while no instance
 * is live, yet they log either way. The three level reports share one sender and differ only in a
 * constant record.
 */
#include "game/reporting/Analytics.h"

#include <charconv>

#include "engine/core/Debug.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SocialSdk.h"

namespace game {

using engine::AnalyticsSdk;
using engine::AppEventParams;
using engine::ProgressionStatus;
using engine::SocialSdk;

namespace {

// Shortest text that reads back as the same float: 12.5f gives "12.5", 0.1f gives "0.1".
std::string FloatText(float value) {
  // The shortest form of a float fits well within 32 characters, so the conversion's error code is
  // not looked at.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  // The conversion writes no terminating zero, so the end pointer it returns sets the length.
  return std::string(text, written.ptr);
}

// The level reports differ only in these.
struct LevelReport {
  const char* eventName;
  const char* description;
  int success;  // the "fb_success" value; −1: none
  ProgressionStatus status;
  const char* logName;
};

constexpr LevelReport kStarted{"level_started", "level started", -1, ProgressionStatus::Start, "LevelStarted"};
constexpr LevelReport kPassed{"level_passed", "level passed", 1, ProgressionStatus::Complete, "LevelPassed"};
constexpr LevelReport kFailed{"level_failed", "level failed", 0, ProgressionStatus::Fail, "LevelFailed"};

// The app event and the progression event of a level report, when an Analytics instance is live.
void SendLevelReport(const LevelReport& report, int index) {
  // The static reports can be called with no instance; the event is then dropped, not queued for
  // later.
  if (Analytics::instance() == nullptr) return;
  const std::string text = std::to_string(index);
  AppEventParams params{{"fb_level", text}, {"fb_description", std::string(report.description)}};
  // Zero is a real value here: a fail sends 0, a pass sends 1, and a start, holding −1, sends no
  // such parameter.
  if (report.success >= 0) params.emplace_back("fb_success", report.success);
  SocialSdk::LogAppEvent(report.eventName, std::nullopt, params);
  AnalyticsSdk::ProgressionEvent(report.status, text);
}

}  // namespace

void Analytics::Awake() {
  // Registration comes first, because IsStray then tells the registered instance from a duplicate.
  MonoSingleton<Analytics>::Awake();
  if (!IsStray()) {
    engine::GameObject::DontDestroyOnLoad(gameObject());
    return;
  }
  Log("Duplicate Analytics object. Are you loading EntryScene twice?");
  engine::GameObject::Destroy(gameObject());
}

void Analytics::Start() {
  // Keeps a duplicate from initialising the SDKs a second time.
  if (IsStray()) return;
  Log("Begin SDK init.");
  AnalyticsSdk::Initialize();
  InitFacebookSDK([self = engine::Ref<Analytics>(this)] {
    // The SDK calls back on a later frame; the component may be gone by then.
    if (self != nullptr) self->OnInitComplete();
  });
}

void Analytics::InitFacebookSDK(std::function<void()> callback) {
  if (!SocialSdk::IsInitialized()) {
    SocialSdk::Init(std::move(callback));
    return;
  }
  Log("Facebook is already initialized.");
  // With the SDK already up there is no completion to wait for, so the callback runs inside this
  // call.
  if (callback) callback();
}

void Analytics::OnInitComplete() {
  Invoke(&Analytics::StartGame, 0.25f);
  if (!SocialSdk::IsInitialized()) Log("Facebook init failed!");
}

void Analytics::StartGame() {
  SocialSdk::SetAdvertiserTrackingEnabled(true);
  SocialSdk::ActivateApp();
  Log("Begin game.");
}

void Analytics::OnApplicationPause(bool pauseStatus) {
  // Only a resume goes on. One that comes before the social SDK is ready is skipped, since
  // StartGame activates the app itself.
  if (pauseStatus || !SocialSdk::IsInitialized()) return;
  SocialSdk::ActivateApp();
  Log("Resume game for FB.");
}

void Analytics::LevelStarted(int index) {
  SendLevelReport(kStarted, index);
  Log(std::string(kStarted.logName) + ": " + std::to_string(index));
}
void Analytics::LevelPassed(int index) {
  SendLevelReport(kPassed, index);
  Log(std::string(kPassed.logName) + ": " + std::to_string(index));
}
void Analytics::LevelFailed(int index) {
  SendLevelReport(kFailed, index);
  Log(std::string(kFailed.logName) + ": " + std::to_string(index));
}

// Scene 3, state "won" and 12.5 seconds log "Level: 3 - State: won - Duration:12.5" and send the
// design event "Session:Level_3:State_won" with the value 12.5.
void Analytics::LogSession(int sceneIndex, const std::string& state, float duration) {
  const std::string scene = std::to_string(sceneIndex);
  const std::string msg = "Level: " + scene + " - State: " + state + " - Duration:" + FloatText(duration);
  if (instance() != nullptr) {
    SocialSdk::LogAppEvent("session", std::nullopt,
                           {{"fb_level", scene},
                            {"state", state},
                            {"duration", duration},
                            {"fb_description", std::string("session duration")}});
    AnalyticsSdk::DesignEvent("Session:Level_" + scene + ":State_" + state, duration);
  }
  Log(msg);
}

void Analytics::Log(const std::string& msg) {
  engine::Debug::Log((instance() != nullptr ? "(Analytics) " : "(Analytics - Not Initialized) ") + msg);
}

}  // namespace game
