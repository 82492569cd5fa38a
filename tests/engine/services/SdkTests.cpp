/*
 * Runs SocialSdk and AnalyticsSdk through their static calls and checks both places an event goes:
 * the records kept in memory and the lines of a .jsonl file in the configured folder.
 * Initialisation of the social SDK is in two steps, with Init queuing a callback and a later
 * Update completing it. Configure chooses the folder, Reset clears the session, and a file that
 * cannot be opened costs one message but no records. The fixture gives each test its own folder
 * and engine.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SocialSdk.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, not an error, so callers notice a missing file
// by the number of lines.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class SdkTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetEchoToStdout(false); }

  tests::TempDir temp_{"pathfall-sdk"};
  // Members are built in the order they are declared, so temp_ has to stand before dir_, which
  // copies its path.
  fs::path dir_ = temp_.path();
  Engine engine_;  // closes the event files before the folder goes
};

TEST_F(SdkTest, SocialInitCompletesOnTheNextUpdate) {
  SocialSdk::Update();  // nothing pending
  int calls = 0;
  SocialSdk::Init([&] { ++calls; });
  // A second Init with nothing to call back waits beside the first; the Update below has to
  // complete both without stumbling over it.
  SocialSdk::Init({});
  EXPECT_FALSE(SocialSdk::IsInitialized());
  EXPECT_EQ(calls, 0);
  SocialSdk::Update();
  EXPECT_TRUE(SocialSdk::IsInitialized());
  EXPECT_EQ(calls, 1);
  // A completed Init has left the queue, so a further Update does not call back again.
  SocialSdk::Update();
  EXPECT_EQ(calls, 1);
}

// The callback means that the attempt is over, not that it worked: a caller has to ask
// IsInitialized to tell the two apart. A failure leaves nothing behind that stops the next Init.
TEST_F(SdkTest, SocialFailedInitStillCallsBackAndCanBeRetried) {
  SocialSdk::SetFailInit(true);
  int calls = 0;
  SocialSdk::Init([&] { ++calls; });
  SocialSdk::Update();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(SocialSdk::IsInitialized());

  SocialSdk::SetFailInit(false);
  SocialSdk::Init([&] { ++calls; });
  SocialSdk::Update();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(SocialSdk::IsInitialized());
}

// An Init made while Update is calling back belongs to the next Update. If the same pass picked it
// up, a callback that starts another Init each time would keep that pass from ending.
TEST_F(SdkTest, SocialInitFromACompletionWaitsForTheFollowingFrame) {
  std::vector<std::string> order;
  SocialSdk::Init([&] {
    order.push_back("first");
    SocialSdk::Init([&] { order.push_back("second"); });
  });
  SocialSdk::Update();
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  SocialSdk::Update();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SdkTest, SocialRecordsSessionCallsUntilReset) {
  // The optional has three states: no value means nobody has set it, which differs from a set
  // false.
  EXPECT_FALSE(SocialSdk::AdvertiserTrackingEnabled().has_value());
  SocialSdk::SetAdvertiserTrackingEnabled(true);
  SocialSdk::ActivateApp();
  SocialSdk::ActivateApp();
  SocialSdk::LogAppEvent("level_started", std::nullopt, {});
  // Left without an Update on purpose, so that Reset finds a pending callback to drop.
  int calls = 0;
  SocialSdk::Init([&] { ++calls; });
  EXPECT_EQ(SocialSdk::AdvertiserTrackingEnabled(), std::optional<bool>(true));
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 2);

  SocialSdk::Reset();
  // Were the callback still queued after the reset, this Update would run it.
  SocialSdk::Update();
  EXPECT_EQ(calls, 0) << "a reset drops pending initialisations";
  EXPECT_FALSE(SocialSdk::IsInitialized());
  EXPECT_EQ(SocialSdk::ActivateAppCount(), 0);
  EXPECT_FALSE(SocialSdk::AdvertiserTrackingEnabled().has_value());
  EXPECT_TRUE(SocialSdk::Events().empty());
}

TEST_F(SdkTest, AppEventLinesKeepOrderAndTypes) {
  struct Case {
    std::string name;
    std::optional<float> valueToSum;
    AppEventParams params;
    std::string line;
  };
  // Parameters keep the order they were given in, not a sorted one. A whole float is written 3.0
  // and so stays distinct from an int, 0.1f comes out as 0.1 without the digits of its float
  // rounding, and the text "-2" keeps its quotes beside the number -2. The byte FF cannot occur in
  // UTF-8, so the line holds the replacement character U+FFFD, bytes EF BF BD, in its place.
  const std::vector<Case> cases = {
      {"level_passed",
       std::nullopt,
       {{"fb_level", "7"}, {"fb_description", "level passed"}, {"fb_success", 1}},
       R"({"event": "level_passed", "valueToSum": null, )"
       R"("params": {"fb_level": "7", "fb_description": "level passed", "fb_success": 1}})"},
      {"session",
       std::nullopt,
       {{"fb_level", "4"}, {"state", "X"}, {"duration", 12.5f}, {"fb_description", "session duration"}},
       R"({"event": "session", "valueToSum": null, )"
       R"("params": {"fb_level": "4", "state": "X", "duration": 12.5, "fb_description": "session duration"}})"},
      {"numbers",
       3.0f,
       {{"whole", 3.0f}, {"tenth", 0.1f}, {"negative", -2}, {"text", "-2"}},
       R"({"event": "numbers", "valueToSum": 3.0, )"
       R"("params": {"whole": 3.0, "tenth": 0.1, "negative": -2, "text": "-2"}})"},
      {"say \"hi\"\n",
       std::nullopt,
       {{"bad\xff", "ok"}},
       "{\"event\": \"say \\\"hi\\\"\\n\", \"valueToSum\": null, \"params\": {\"bad\xEF\xBF\xBD\": \"ok\"}}"},
      {"empty", 0.5f, {}, R"({"event": "empty", "valueToSum": 0.5, "params": {}})"},
  };
  SocialSdk::Configure(dir_.string());
  for (const Case& c : cases) SocialSdk::LogAppEvent(c.name, c.valueToSum, c.params);

  // Read while the SDK still holds the file: every line must already be flushed.
  const std::vector<std::string> lines = ReadLines(dir_ / "app_events.jsonl");
  // Both sizes are asserted because the loop below indexes the lines and the records by the number
  // of cases.
  ASSERT_EQ(lines.size(), cases.size());
  ASSERT_EQ(SocialSdk::Events().size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(lines[i], cases[i].line);
    EXPECT_EQ(SocialSdk::Events()[i].name, cases[i].name);
    EXPECT_EQ(SocialSdk::Events()[i].valueToSum, cases[i].valueToSum);
    // Only the written line is altered: the record in memory still holds the raw FF byte of the
    // fourth case.
    EXPECT_EQ(SocialSdk::Events()[i].params, cases[i].params);
  }
  // Writing the five lines, the one with the replaced byte included, logs no message.
  EXPECT_TRUE(Debug::History().empty());
}

TEST_F(SdkTest, ConfigureDecidesWhereLinesGoAndFilesAreAppendedTo) {
  SocialSdk::Configure(dir_.string());
  SocialSdk::LogAppEvent("a", std::nullopt, {});
  SocialSdk::Configure("");
  SocialSdk::LogAppEvent("b", std::nullopt, {});
  EXPECT_EQ(SocialSdk::Events().size(), 2u);
  // Reset empties the records in memory, but the line already written stays in the file.
  SocialSdk::Reset();  // a new run
  SocialSdk::Configure(dir_.string());
  SocialSdk::LogAppEvent("c", std::nullopt, {});

  const std::vector<std::string> lines = ReadLines(dir_ / "app_events.jsonl");
  // Event b was recorded while no line was written for it. Event a is still there after the second
  // Configure of the same folder, so the file is opened for appending and not cut to nothing.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"a\""), std::string::npos);
  EXPECT_NE(lines[1].find("\"c\""), std::string::npos);
}

TEST_F(SdkTest, AnUnopenableFileIsReportedOnceAndEventsStayInMemory) {
  std::ofstream(dir_ / "plain-file") << "x";
  // A regular file stands where a folder is needed, so nothing below it can be opened or created,
  // whatever rights the test runs with.
  const std::string badDir = (dir_ / "plain-file" / "data").string();
  SocialSdk::Configure(badDir);
  AnalyticsSdk::Configure(badDir);
  for (int i = 0; i < 3; ++i) {
    SocialSdk::LogAppEvent("level_started", std::nullopt, {{"fb_level", std::to_string(i)}});
    AnalyticsSdk::ProgressionEvent(ProgressionStatus::Start, std::to_string(i));
    AnalyticsSdk::DesignEvent("d", 1.0f);
  }
  EXPECT_EQ(SocialSdk::Events().size(), 3u);
  EXPECT_EQ(AnalyticsSdk::ProgressionEvents().size(), 3u);
  EXPECT_EQ(AnalyticsSdk::DesignEvents().size(), 3u);
  // Nine events were logged, yet there are two messages, one for each SDK's file: the failure is
  // remembered and not reported again with every event.
  ASSERT_EQ(Debug::History().size(), 2u);
  EXPECT_TRUE(Debug::HistoryContains(badDir + "/app_events.jsonl"));
  EXPECT_TRUE(Debug::HistoryContains(badDir + "/analytics_events.jsonl"));
}

TEST_F(SdkTest, AnalyticsLinesAndRecords) {
  AnalyticsSdk::Configure(dir_.string());
  AnalyticsSdk::Initialize();
  AnalyticsSdk::ProgressionEvent(ProgressionStatus::Start, "1");
  AnalyticsSdk::ProgressionEvent(ProgressionStatus::Complete, "7");
  AnalyticsSdk::ProgressionEvent(ProgressionStatus::Fail, "3");
  AnalyticsSdk::DesignEvent("Session:Level_4:State_X", 12.5f);
  AnalyticsSdk::DesignEvent("whole", 3.0f);

  EXPECT_EQ(AnalyticsSdk::InitializeCount(), 1);
  // Six calls were made but five lines are expected, since Initialize is counted and writes
  // nothing. Both kinds of event share one file in the order of the calls.
  EXPECT_EQ(ReadLines(dir_ / "analytics_events.jsonl"),
            (std::vector<std::string>{
                R"({"kind": "progression", "status": "Start", "progression01": "1"})",
                R"({"kind": "progression", "status": "Complete", "progression01": "7"})",
                R"({"kind": "progression", "status": "Fail", "progression01": "3"})",
                R"({"kind": "design", "eventId": "Session:Level_4:State_X", "value": 12.5})",
                R"({"kind": "design", "eventId": "whole", "value": 3.0})",
            }));
  // In memory the two kinds are kept in separate lists, so a design event's index does not count
  // the progression events logged before it.
  ASSERT_EQ(AnalyticsSdk::ProgressionEvents().size(), 3u);
  EXPECT_EQ(AnalyticsSdk::ProgressionEvents()[1].status, ProgressionStatus::Complete);
  EXPECT_EQ(AnalyticsSdk::ProgressionEvents()[1].progression01, "7");
  ASSERT_EQ(AnalyticsSdk::DesignEvents().size(), 2u);
  EXPECT_EQ(AnalyticsSdk::DesignEvents()[0].eventId, "Session:Level_4:State_X");
  EXPECT_EQ(AnalyticsSdk::DesignEvents()[0].value, 12.5f);

  AnalyticsSdk::Reset();
  EXPECT_EQ(AnalyticsSdk::InitializeCount(), 0);
  EXPECT_TRUE(AnalyticsSdk::ProgressionEvents().empty());
  EXPECT_TRUE(AnalyticsSdk::DesignEvents().empty());
}

}  // namespace
}  // namespace engine
