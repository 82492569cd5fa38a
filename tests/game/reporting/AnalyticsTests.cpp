/*
 * Checks how game events are reported to two SDKs and to the log, and how the reporting object
 * starts those SDKs up. Reports are static calls: with a live instance they reach the SDKs'
 * in-memory lists and their JSON line files, and without one they leave only a log line. The
 * start-up tests step frames of fixed length, because the game is begun a quarter second after the
 * social SDK is ready. Both SDKs write into a temporary directory that belongs to the fixture.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "game/app/GameTestFixture.h"
#include "game/reporting/Analytics.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::AnalyticsSdk;
using engine::AppEventValue;
using engine::GameObject;
using engine::ProgressionStatus;
using engine::SocialSdk;

// A file that does not exist gives an empty list, because the first getline fails at once.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Both SDKs share one directory and are told apart by file name: app_events.jsonl for the
    // social SDK and analytics_events.jsonl for the other.
    SocialSdk::Configure(dir_.string());
    AnalyticsSdk::Configure(dir_.string());
  }
  void TearDown() override { GameTest::TearDown(); }

  Analytics* AddAnalytics() { return GameObject::Create("Analytics")->AddComponent<Analytics>(); }
  std::vector<std::string> AppLines() const { return ReadLines(dir_ / "app_events.jsonl"); }
  std::vector<std::string> AnalyticsLines() const { return ReadLines(dir_ / "analytics_events.jsonl"); }

  // Must stay declared before dir_: members are initialised in declaration order, and dir_ takes
  // its value from this one.
  tests::TempDir temp_{"pathfall-analytics"};
  fs::path dir_ = temp_.path();
};

TEST_F(AnalyticsTest, LevelReportsWithALiveInstance) {
  // Each row pairs one static report function and a level index with the exact text expected in
  // both files and in the log. The level is sent as a string, so -4 passes through unchanged as
  // "-4".
  struct Case {
    void (*report)(int);
    int index;
    const char* appLine;
    ProgressionStatus status;
    const char* analyticsLine;
    const char* logLine;
  };
  const Case cases[] = {
      {&Analytics::LevelPassed, 7,
       R"({"event": "level_passed", "valueToSum": null, "params": {"fb_level": "7", "fb_description": "level passed", "fb_success": 1}})",
       ProgressionStatus::Complete, R"({"kind": "progression", "status": "Complete", "progression01": "7"})",
       "(Analytics) LevelPassed: 7"},
      {&Analytics::LevelFailed, 3,
       R"({"event": "level_failed", "valueToSum": null, "params": {"fb_level": "3", "fb_description": "level failed", "fb_success": 0}})",
       ProgressionStatus::Fail, R"({"kind": "progression", "status": "Fail", "progression01": "3"})",
       "(Analytics) LevelFailed: 3"},
      {&Analytics::LevelStarted, 12,
       R"({"event": "level_started", "valueToSum": null, "params": {"fb_level": "12", "fb_description": "level started"}})",
       ProgressionStatus::Start, R"({"kind": "progression", "status": "Start", "progression01": "12"})",
       "(Analytics) LevelStarted: 12"},
      {&Analytics::LevelStarted, -4,
       R"({"event": "level_started", "valueToSum": null, "params": {"fb_level": "-4", "fb_description": "level started"}})",
       ProgressionStatus::Start, R"({"kind": "progression", "status": "Start", "progression01": "-4"})",
       "(Analytics) LevelStarted: -4"},
  };
  AddAnalytics();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.logLine);
    c.report(c.index);
    // Each report adds exactly one line to each file, so case i leaves i + 1 lines; the third
    // case, level 12, leaves three. The file is read right after the call, so the line must
    // already be on disk. The assertion also keeps back() from running on an empty list.
    ASSERT_EQ(AppLines().size(), i + 1);
    EXPECT_EQ(AppLines().back(), c.appLine);
    ASSERT_EQ(AnalyticsLines().size(), i + 1);
    EXPECT_EQ(AnalyticsLines().back(), c.analyticsLine);
    EXPECT_EQ(engine::Debug::History().back(), c.logLine);

    const engine::AppEvent& e = SocialSdk::Events().back();
    EXPECT_FALSE(e.valueToSum.has_value());
    ASSERT_GE(e.params.size(), 2u);
    EXPECT_EQ(e.params[0].first, "fb_level");
    EXPECT_EQ(std::get<std::string>(e.params[0].second), std::to_string(c.index));
    EXPECT_EQ(e.params[1].first, "fb_description");
    if (c.status == ProgressionStatus::Start) {
      EXPECT_EQ(e.params.size(), 2u) << "a level start carries no fb_success";
    } else {
      ASSERT_EQ(e.params.size(), 3u);
      EXPECT_EQ(e.params[2].first, "fb_success");
      // The type is asserted first because std::get throws when the variant holds another type.
      // The flag travels as the integer 1 or 0, not as a bool or a string.
      ASSERT_TRUE(std::holds_alternative<int>(e.params[2].second));
      EXPECT_EQ(std::get<int>(e.params[2].second), c.status == ProgressionStatus::Complete ? 1 : 0);
    }
    EXPECT_EQ(AnalyticsSdk::ProgressionEvents().back().status, c.status);
    EXPECT_EQ(AnalyticsSdk::ProgressionEvents().back().progression01, std::to_string(c.index));
  }
}

TEST_F(AnalyticsTest, WithoutAnInstanceReportsOnlyLogTheirLine) {
  // No instance is created here, so the SDK lists must stay empty and the event file must not even
  // exist. The whole log is compared, so one extra line would fail the test too.
  Analytics::LevelStarted(1);
  Analytics::LevelPassed(2);
  Analytics::LevelFailed(3);
  Analytics::LogSession(4, "X", 12.5f);
  EXPECT_TRUE(SocialSdk::Events().empty());
  EXPECT_TRUE(AnalyticsSdk::ProgressionEvents().empty());
  EXPECT_TRUE(AnalyticsSdk::DesignEvents().empty());
  EXPECT_FALSE(fs::exists(dir_ / "app_events.jsonl"));
  EXPECT_EQ(engine::Debug::History(), (std::vector<std::string>{
                                          "(Analytics - Not Initialized) LevelStarted: 1",
                                          "(Analytics - Not Initialized) LevelPassed: 2",
                                          "(Analytics - Not Initialized) LevelFailed: 3",
                                          "(Analytics - Not Initialized) Level: 4 - State: X - Duration:12.5",
                                      }));
}

TEST_F(AnalyticsTest, SessionSendsTheDurationAsAFloatAndADesignEvent) {
  AddAnalytics();
  Analytics::LogSession(4, "X", 12.5f);
  ASSERT_EQ(AppLines().size(), 1u);
  EXPECT_EQ(
      AppLines()[0],
      R"({"event": "session", "valueToSum": null, "params": {"fb_level": "4", "state": "X", "duration": 12.5, "fb_description": "session duration"}})");
  const engine::AppEvent& e = SocialSdk::Events().back();
  ASSERT_EQ(e.params.size(), 4u);
  // The duration has to stay a float inside the variant; this is what lets the file show 3.0 for a
  // whole number below, while the log prints plain 3.
  ASSERT_TRUE(std::holds_alternative<float>(e.params[2].second));
  EXPECT_EQ(std::get<float>(e.params[2].second), 12.5f);
  ASSERT_EQ(AnalyticsSdk::DesignEvents().size(), 1u);
  // The level and the state are folded into the event id, and the duration goes along separately
  // as the value.
  EXPECT_EQ(AnalyticsSdk::DesignEvents()[0].eventId, "Session:Level_4:State_X");
  EXPECT_EQ(AnalyticsSdk::DesignEvents()[0].value, 12.5f);
  EXPECT_EQ(AnalyticsLines(),
            (std::vector<std::string>{R"({"kind": "design", "eventId": "Session:Level_4:State_X", "value": 12.5})"}));
  EXPECT_EQ(engine::Debug::History().back(), "(Analytics) Level: 4 - State: X - Duration:12.5");

  // A whole duration stays a float in the file.
  Analytics::LogSession(0, "paused", 3.0f);
  EXPECT_NE(AppLines().back().find(R"("duration": 3.0,)"), std::string::npos) << AppLines().back();
  EXPECT_EQ(engine::Debug::History().back(), "(Analytics) Level: 0 - State: paused - Duration:3");
}

TEST_F(AnalyticsTest, StartupInitialisesBothSdksAndStartsTheGameAQuarterSecondAfterCompletion) {
  AddAnalytics();
  // With 0.1 s frames the due time of 0.45 falls midway between the frames at 0.4 and 0.5, so
  // small rounding in the summed time cannot move the start to another frame.
  const float dt = 0.1f;
  Frames(1, dt);  // first-frame step: init requested
  EXPECT_EQ(engine::Debug::History(), (std::vector<std::string>{"(Analytics) Begin SDK init."}));
  EXPECT_EQ(AnalyticsSdk::InitializeCount(), 1);
  // Asking for initialisation does not complete it in the same frame; the SDK reports ready only
  // on the next one.
  EXPECT_FALSE(SocialSdk::IsInitialized());
  Frames(1, dt);  // t = 0.2: the SDK completes; StartGame is due at 0.45
  EXPECT_TRUE(SocialSdk::IsInitialized());
  Frames(2, dt);
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 0);
  EXPECT_FALSE(SocialSdk::AdvertiserTrackingEnabled().has_value());
  Frames(1, dt);  // t = 0.5
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 1);
  EXPECT_EQ(SocialSdk::AdvertiserTrackingEnabled(), std::optional<bool>(true));
  EXPECT_EQ(engine::Debug::History(),
            (std::vector<std::string>{"(Analytics) Begin SDK init.", "(Analytics) Begin game."}));
  // Two more seconds pass to show that the game is begun once and not repeatedly.
  Frames(20, dt);
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 1);
}

TEST_F(AnalyticsTest, FailedSocialInitIsLoggedAndTheGameStillStarts) {
  // Set before the first frame, because that is when initialisation is requested.
  SocialSdk::SetFailInit(true);
  AddAnalytics();
  Frames(2, 0.1f);
  EXPECT_EQ(LogCount("(Analytics) Facebook init failed!"), 1);
  // Five frames in all bring the time to 0.5, the same moment at which the game begins after a
  // successful start-up.
  Frames(3, 0.1f);
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 1);
  EXPECT_EQ(LogCount("(Analytics) Begin game."), 1);
  // Reports still reach both SDKs.
  Analytics::LevelStarted(1);
  EXPECT_EQ(SocialSdk::Events().size(), 1u);
  EXPECT_EQ(AnalyticsSdk::ProgressionEvents().size(), 1u);
}

TEST_F(AnalyticsTest, AlreadyInitialisedSocialSdkStartsTheGameAQuarterSecondLater) {
  // An Init with an empty callback and one Update finish the SDK's start-up before the component
  // exists, so its first frame takes the path for an SDK that is already up.
  SocialSdk::Init({});
  SocialSdk::Update();
  ASSERT_TRUE(SocialSdk::IsInitialized());
  AddAnalytics();
  Frames(1, 0.1f);  // t = 0.1: StartGame due at 0.35
  EXPECT_EQ(LogCount("(Analytics) Facebook is already initialized."), 1);
  // Three frames make 0.3, still short of 0.35, and the fourth makes 0.4. The game thus begins one
  // frame earlier than when the SDK has to start up first.
  Frames(2, 0.1f);
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 0);
  Frames(1, 0.1f);
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 1);
  EXPECT_EQ(LogCount("(Analytics) Begin game."), 1);
}

TEST_F(AnalyticsTest, ResumeActivatesTheAppOncePauseDoesNothing) {
  AddAnalytics();
  engine_->SetApplicationPaused(false);  // before the SDK is up: nothing to activate
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 0);
  // Ten frames reach t = 1.0, well past the start at 0.45, so the activation made at start-up is
  // already counted before pausing.
  Frames(10, 0.1f);
  ASSERT_EQ(SocialSdk::ActivateAppCount(), 1);  // the start-up activation
  // The start-up lines are cleared so that the log checks below see only what pausing and resuming
  // write.
  engine::Debug::ClearHistory();

  engine_->SetApplicationPaused(true);
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 1);
  EXPECT_TRUE(engine::Debug::History().empty());
  engine_->SetApplicationPaused(false);
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 2);
  EXPECT_EQ(engine::Debug::History(), (std::vector<std::string>{"(Analytics) Resume game for FB."}));
}

TEST_F(AnalyticsTest, KeptInstanceIsNotDisplacedByALaterOne) {
  Analytics* kept = AddAnalytics();
  Frames(1);
  // After its first frame the instance's object is in the persistent scene; a duplicate must not
  // get there.
  ASSERT_EQ(kept->gameObject()->scene(), &scenes().persistentScene());
  GameObject* later = GameObject::Create("Analytics (2)");
  later->AddComponent<Analytics>();
  // The duplicate is noticed as soon as the component is added, before another frame runs, but its
  // object is only gone after the next frame.
  EXPECT_EQ(LogCount("(Analytics) Duplicate Analytics object. Are you loading EntryScene twice?"), 1);
  EXPECT_NE(later->scene(), &scenes().persistentScene());
  Frames(1);
  EXPECT_EQ(GameObject::Find("Analytics (2)"), nullptr);
  EXPECT_EQ(Analytics::instance().Get(), kept);
  // The counts stay at 1 because the duplicate does not request initialisation again.
  EXPECT_EQ(LogCount("Begin SDK init."), 1);
  EXPECT_EQ(AnalyticsSdk::InitializeCount(), 1);
}

TEST_F(AnalyticsTest, CompletionAfterTheInstanceIsGoneIsIgnored) {
  Analytics* a = AddAnalytics();
  Frames(1);  // init requested
  // The instance is destroyed between the request and the completion, so the SDK finishes on its
  // own, and the callback must neither use the dead object nor begin the game.
  GameObject::Destroy(a->gameObject());
  Frames(10, 0.1f);  // completes with nobody to call back
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 0);
}

}  // namespace
}  // namespace game
