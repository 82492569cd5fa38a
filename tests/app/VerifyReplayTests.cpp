// The executable's verify, record and replay commands, and how it refuses bad scripts and replays.
// The fixture build (tests/app/data/content) has a stage whose solution wins and one whose
// solution loses, both by calling GameManager.EndGame.
#include <gtest/gtest.h>

#include <filesystem>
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
  // On threads of one process, each stage with an engine of its own: the same again.
  const ExeResult threads = RunPathfall("verify --isolation threads --content " + kFixture);
  EXPECT_EQ(threads.status, 1) << threads.output;
  EXPECT_EQ(Rows(threads.output), rows) << threads.output;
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

// A replay plays only on the pack it was recorded on: a changed scene is named and the replay
// refused unless --replay-any-content is given. The solutions are no part of the pack, and a
// replay from before replays held a content hash plays with a warning.
TEST(Replay, IsRefusedOnAnotherPack) {
  TempDir dir;
  const std::string pack = dir.string() + "/pack", replay = dir.string() + "/run.json";
  std::filesystem::copy(kFixture, pack, std::filesystem::copy_options::recursive);
  const ExeResult rec = RunPathfall("--headless --content " + pack + " --data-dir " + dir.string() + "/data --script " +
                                    pack + "/solutions/Winning.json --frames 60 --record " + replay);
  ASSERT_EQ(rec.status, 0) << rec.output;
  const std::string play = "--headless --content " + pack + " --replay " + replay;
  std::ofstream(pack + "/solutions/Winning.json", std::ios::app) << "\n";
  const ExeResult same = RunPathfall(play);
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_NE(same.output.find("replay: matches the recording"), std::string::npos) << same.output;

  std::ofstream(pack + "/scenes/Stage.json", std::ios::app) << "\n";
  const ExeResult refused = RunPathfall(play);
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(
      refused.output.find(replay + " was recorded on other content than " + pack + " (scenes/Stage.json differs)"),
      std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.output.find("replay: "), std::string::npos) << "not played";

  const ExeResult anyway = RunPathfall(play + " --replay-any-content");
  EXPECT_EQ(anyway.status, 0) << anyway.output;
  EXPECT_NE(anyway.output.find("(scenes/Stage.json differs); playing it anyway"), std::string::npos) << anyway.output;
  EXPECT_NE(anyway.output.find("replay: matches the recording"), std::string::npos) << anyway.output;

  nlohmann::json doc = nlohmann::json::parse(ReadFile(replay));
  doc.erase("content");
  std::ofstream(replay) << doc.dump();
  const ExeResult older = RunPathfall(play);
  EXPECT_EQ(older.status, 0) << older.output;
  EXPECT_NE(older.output.find(replay + " holds no content hash"), std::string::npos) << older.output;
  EXPECT_NE(older.output.find("replay: matches the recording"), std::string::npos) << older.output;
}

TEST(Replay, RefusesABadFrameTimeRun) {
  TempDir dir;
  const std::string replay = dir.string() + "/bad.json";
  std::ofstream(replay) << R"({"events": [], "frameTimes": [[0.016, 10], [-1, 3]]})";
  const ExeResult r = RunPathfall("--headless --content " + kFixture + " --replay " + replay);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("/frameTimes/1: the frame time must be in (0, 1] seconds"), std::string::npos) << r.output;
}

// Recording and replaying real stages. A replay's end is checked against the scene, frame count
// and pose hash it names, so each run below ends where something still depends on what is changed.
class RealStageReplay : public ::testing::Test {
 protected:
  const std::string content_ = PATHFALL_CONTENT_DIR;
  TempDir dir_;
  const std::string file_ = dir_.string() + "/stage.json";

  // Plays with a settings store of its own in `data` and returns the recording.
  nlohmann::json Record(const std::string& options, const std::string& data = "data") {
    const ExeResult rec = RunPathfall("--headless --content " + content_ + " --data-dir " + dir_.string() + "/" + data +
                                      " " + options + " --record " + file_);
    EXPECT_EQ(rec.status, 0) << rec.output;
    return nlohmann::json::parse(ReadFile(file_));
  }
  ExeResult Play(const nlohmann::json& doc) {
    std::ofstream(file_) << doc.dump();
    return RunPathfall("--headless --content " + content_ + " --replay " + file_);
  }
  static bool Matches(const ExeResult& r) {
    return r.output.find("replay: matches the recording") != std::string::npos;
  }
  static bool Differs(const ExeResult& r) {
    return r.output.find("replay: differs from the recording") != std::string::npos;
  }
};

// Stage 1 stopped mid-ride (frame 220, the vehicle on the stroke), played with frames of three
// lengths: the same file plays to the same end, and a changed frame time or stroke is caught.
TEST_F(RealStageReplay, VariedFrameTimesReplayAndAChangedFrameTimeOrStrokeIsCaught) {
  nlohmann::json doc = Record("--stage 1 --seed 1234 --frames 220 --script " + content_ + "/solutions/Stage1.json");
  ASSERT_EQ(doc["end"]["frames"], 220);
  ASSERT_EQ(doc["end"]["scene"], "Stage1");
  EXPECT_EQ(doc["screen"], nlohmann::json::parse("[1080, 1920]"));
  const std::string steadyHash = doc["end"]["hash"].get<std::string>();

  doc["frameTimes"] = nlohmann::json::array({nlohmann::json::array({1.0 / 60, 120}), nlohmann::json::array({0.025, 40}),
                                             nlohmann::json::array({1.0 / 90, 60})});
  doc.erase("end");
  const ExeResult first = Play(doc);
  // Without its end the replay plays, but nothing says it played as recorded.
  EXPECT_EQ(first.status, 1) << first.output;
  EXPECT_NE(first.output.find("replay: unverified: " + file_ + " has no \"end\""), std::string::npos) << first.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(first.output, m,
                                std::regex(R"(replay: (\S+) \(build index (-?\d+)\), (\d+) frames, pose hash (\w+))")))
      << first.output;
  EXPECT_NE(m[4].str(), steadyHash) << "the varied frame times were played";
  doc["end"] = {{"scene", m[1].str()},
                {"buildIndex", std::stoi(m[2].str())},
                {"frames", std::stoi(m[3].str())},
                {"hash", m[4].str()}};
  const ExeResult again = Play(doc);
  EXPECT_EQ(again.status, 0) << again.output;
  EXPECT_TRUE(Matches(again)) << again.output;

  nlohmann::json changedTime = doc;
  changedTime["frameTimes"][1][0] = 0.03;
  const ExeResult t = Play(changedTime);
  EXPECT_TRUE(Differs(t)) << t.output;

  nlohmann::json changedEvent = doc;
  for (auto& ev : changedEvent["events"])
    if (ev.contains("touch")) ev["y"] = ev["y"].get<float>() + 60.0f;  // the stroke drawn higher
  const ExeResult e = Play(changedEvent);
  EXPECT_TRUE(Differs(e)) << e.output;
}

// Past the last stage the next one is drawn at random: seeds 1 and 3 draw different stages after
// the last one, so a replay that ignored its seed would not see the change.
TEST_F(RealStageReplay, TheRecordedSeedIsPlayedAndAChangedSeedIsCaught) {
  const nlohmann::json build = nlohmann::json::parse(ReadFile(content_ + "/build.json"));
  const int last = static_cast<int>(build["scenes"].size()) - 1;
  const std::string name = build["scenes"][last]["name"];
  const std::string play = "--stage " + std::to_string(last) + " --script " + content_ + "/solutions/" + name + ".json";
  const nlohmann::json other = Record(play + " --seed 3", "data2");
  nlohmann::json doc = Record(play + " --seed 1");
  ASSERT_EQ(doc["seed"], 1);
  ASSERT_NE(doc["end"]["scene"], other["end"]["scene"]) << "pick seeds that draw different stages";
  const ExeResult same = Play(doc);
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_TRUE(Matches(same)) << same.output;

  doc["seed"] = 3;
  const ExeResult changed = Play(doc);
  EXPECT_TRUE(Differs(changed)) << changed.output;
  const std::string reached = "replay: " + other["end"]["scene"].get<std::string>() + " (build index " +
                              std::to_string(other["end"]["buildIndex"].get<int>()) + ")";
  EXPECT_NE(changed.output.find(reached), std::string::npos) << changed.output;
}

// The run goes on without the dump, but does not end as a success.
TEST(DumpOption, AnUnwritableDumpFileFailsTheRun) {
  TempDir dir;
  const std::string dump = dir.string() + "/no/such/folder/state.json";
  const ExeResult r = RunPathfall("--headless --frames 3 --content " + kFixture + " --data-dir " + dir.string() +
                                  "/data --dump " + dump);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("Could not write the state dump to " + dump), std::string::npos) << r.output;
}

TEST(LogOption, AnUnwritableLogFileIsReported) {
  TempDir dir;
  const ExeResult r = RunPathfall("--headless --frames 3 --content " + kFixture + " --data-dir " + dir.string() +
                                  "/data --log " + dir.string() + "/no/such/folder/run.log");
  EXPECT_NE(r.output.find("Cannot write the log file " + dir.string() + "/no/such/folder/run.log"), std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace app::testing
