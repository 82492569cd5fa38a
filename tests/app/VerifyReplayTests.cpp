// The executable's verify, record and replay commands, and how it refuses bad scripts and replays.
// The fixture build (tests/app/data/content) has a stage whose solution wins and one whose
// solution loses, both by calling GameManager.EndGame.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "tests/app/RunTools.h"

namespace app::testing {
namespace {

const std::string kData = std::string(PATHFALL_TEST_DATA_DIR) + "/../app/data";
const std::string kFixture = kData + "/content";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct BadScript {
  const char* file;
  const char* expected;  // a fragment of the refusal, naming the event and the fault
};

class BadInput : public ::testing::TestWithParam<BadScript> {};

// Each bad file is refused both as a script and as a replay, with exit status 1.
TEST_P(BadInput, IsRefusedWithAMessageNamingTheEvent) {
  const BadScript& c = GetParam();
  const std::string file = kData + "/scripts/" + c.file;
  for (const char* flag : {"--script", "--replay"}) {
    TempDir data;
    const ExeResult r = RunPathfall("--headless --frames 60 --content " + kFixture + " --data-dir " + data.string() +
                                    " " + flag + " " + file);
    EXPECT_EQ(r.status, 1) << flag << " " << c.file << "\n" << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << flag << " " << c.file << "\n" << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, BadInput,
                         ::testing::Values(BadScript{"not_json.json", "not_json.json: not valid JSON"},
                                           BadScript{"unknown_command.json",
                                                     "event 1: unknown command \"GameManager.Explode\""},
                                           BadScript{"frames_back.json", "event 1: frame 12 goes back"},
                                           BadScript{"unknown_tap.json", "(tap NoSuchButton)"}));

/// The table rows of a verify run: "index scene vehicle result frames seconds hash".
std::vector<std::string> Rows(const std::string& output) {
  std::vector<std::string> rows;
  std::stringstream ss(output);
  const std::regex row(R"(^\d+\s+\S+\s+\S+\s+(won|lost)\s+\d+\s+[\d.]+\s+[0-9a-f]{16}$)");
  for (std::string line; std::getline(ss, line);)
    if (std::regex_match(line, row)) rows.push_back(line);
  return rows;
}

TEST(Verify, ReportsEachStageAndFailsWhenOneIsLost) {
  const ExeResult first = RunPathfall("verify --content " + kFixture);
  EXPECT_EQ(first.status, 1) << first.output;
  const std::vector<std::string> rows = Rows(first.output);
  ASSERT_EQ(rows.size(), 2u) << first.output;
  EXPECT_TRUE(std::regex_search(rows[0], std::regex(R"(^1\s+Winning\s+-\s+won\s)"))) << rows[0];
  EXPECT_TRUE(std::regex_search(rows[1], std::regex(R"(^2\s+Losing\s+-\s+lost\s)"))) << rows[1];
  EXPECT_NE(first.output.find("1 of 2 stages won"), std::string::npos) << first.output;

  // The level ends 1 frame after the solution's EndGame at frame 40 is applied: frame 40.
  EXPECT_TRUE(std::regex_search(rows[0], std::regex(R"(\swon\s+40\s+0\.67\s)"))) << rows[0];

  // The first run played both stages at once (one per core); one at a time gives the same table.
  const ExeResult second = RunPathfall("verify --jobs 1 --content " + kFixture);
  EXPECT_EQ(Rows(second.output), rows) << "a second run must give the same rows and hashes";
}

// The fixture's stages have no vehicle to ride: the stroke search cannot play them. It says so
// with exit 1, and verify --difficulty keeps its rows, in order, with no win rate.
TEST(Verify, AStageTheSearchCannotPlay) {
  const ExeResult solve = RunPathfall("solve Winning --seconds 5 --content " + kFixture);
  EXPECT_EQ(solve.status, 1) << solve.output;
  EXPECT_NE(solve.output.find("pathfall solve: the stage did not load: the stage has no"), std::string::npos)
      << solve.output;

  const ExeResult r = RunPathfall("verify --difficulty --content " + kFixture);
  EXPECT_EQ(r.status, 1) << r.output;
  std::vector<std::string> rows;
  std::stringstream ss(r.output);
  const std::regex row(R"(^(\d+)\s+\S+\s+\S+\s+(won|lost)\s+\d+\s+[\d.]+\s+[0-9a-f]{16}\s+-$)");
  std::smatch m;
  for (std::string line; std::getline(ss, line);)
    if (std::regex_match(line, m, row)) rows.push_back(m[1].str() + " " + m[2].str());
  EXPECT_EQ(rows, (std::vector<std::string>{"1 won", "2 lost"})) << r.output;
}

TEST(Verify, RefusesOtherOptions) {
  const ExeResult r = RunPathfall("verify --frames 10");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--frames"), std::string::npos) << r.output;
}

TEST(Replay, ARecordedRunPlaysBackToTheSameEnd) {
  TempDir dir;
  const std::string replay = dir.string() + "/run.json";
  const ExeResult rec =
      RunPathfall("--headless --content " + kFixture + " --data-dir " + dir.string() + "/data --script " + kFixture +
                  "/solutions/Winning.json --frames 90 --screen 720x1280 --record " + replay);
  ASSERT_EQ(rec.status, 0) << rec.output;
  nlohmann::json doc = nlohmann::json::parse(ReadFile(replay));
  EXPECT_EQ(doc["screen"], nlohmann::json::parse("[720, 1280]")) << "the playback below takes it from here";
  ASSERT_EQ(doc["events"].size(), 1u);
  EXPECT_EQ(doc["events"][0]["frame"], 40);
  EXPECT_NEAR(doc["events"][0]["time"].get<float>(), 40.0f / 60.0f, 1e-4f);
  EXPECT_EQ(doc["frameTimes"], nlohmann::json::parse("[[0.01666666753590107, 90]]"));
  EXPECT_EQ(doc["end"]["scene"], "Winning");
  EXPECT_EQ(doc["end"]["frames"], 90);

  // Played back from a fresh store seeded with what the recording found (an empty one here).
  const ExeResult play = RunPathfall("--headless --content " + kFixture + " --replay " + replay);
  EXPECT_EQ(play.status, 0) << play.output;
  EXPECT_NE(play.output.find("replay: matches the recording"), std::string::npos) << play.output;
  EXPECT_NE(play.output.find("pose hash " + doc["end"]["hash"].get<std::string>()), std::string::npos);

  // A recording whose end does not match is reported and fails.
  doc["end"]["hash"] = "0000000000000000";
  std::ofstream(replay) << doc.dump();
  const ExeResult bad = RunPathfall("--headless --content " + kFixture + " --replay " + replay);
  EXPECT_EQ(bad.status, 1) << bad.output;
  EXPECT_NE(bad.output.find("replay: differs from the recording"), std::string::npos) << bad.output;
}

TEST(Replay, RefusesABadFrameTimeRun) {
  TempDir dir;
  const std::string replay = dir.string() + "/bad.json";
  std::ofstream(replay) << R"({"events": [], "frameTimes": [[0.016, 10], [-1, 3]]})";
  const ExeResult r = RunPathfall("--headless --content " + kFixture + " --replay " + replay);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("/frameTimes/1: the frame time must be in (0, 1] seconds"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace app::testing
