// Every stage of the real build: `pathfall verify` wins them all, with the same
// pose hashes when run again, and the four stages ride the four vehicles; each
// stage's losing scripts (content/solutions/<Scene>.lose*.json, written by the
// stage generator: no path at all, a stroke that fails, a bad Start) lose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/vehicle/VehicleType.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

const std::string kContent = PATHFALL_CONTENT_DIR;

std::vector<std::string> StageNames() {
  std::vector<std::string> names;
  std::string error;
  if (ReadBuildNames(kContent, names, error) && !names.empty()) names.erase(names.begin());  // the entry scene
  return names;
}

struct Row {
  std::string scene, vehicle, result, hash;
  int frames = 0;
};

std::vector<Row> Rows(const std::string& output) {
  std::vector<Row> rows;
  std::stringstream ss(output);
  const std::regex row(R"(^(\d+)\s+(\S+)\s+(\S+)\s+(won|lost)\s+(\d+)\s+[\d.]+\s+([0-9a-f]{16})$)");
  std::smatch m;
  for (std::string line; std::getline(ss, line);)
    if (std::regex_match(line, m, row)) rows.push_back({m[2], m[3], m[4], m[6], std::stoi(m[5])});
  return rows;
}

TEST(StageScenario, VerifyWinsEveryStageWithTheSameHashesEachRun) {
  const std::vector<std::string> names = StageNames();
  ASSERT_GE(names.size(), 4u) << "at least four stages after the entry scene";
  const testing::ExeResult first = testing::RunPathfall("verify");
  EXPECT_EQ(first.status, 0) << first.output;
  const std::vector<Row> rows = Rows(first.output);
  ASSERT_EQ(rows.size(), names.size()) << first.output;
  std::vector<std::string> vehicles;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].scene, names[i]);
    EXPECT_EQ(rows[i].result, "won") << first.output;
    vehicles.push_back(rows[i].vehicle);
  }
  for (const char* v : game::kVehicleTypeNames)
    EXPECT_NE(std::find(vehicles.begin(), vehicles.end(), v), vehicles.end()) << "no stage rides a " << v;

  // The first run played the stages side by side; one at a time, each row is the same.
  const testing::ExeResult second = testing::RunPathfall("verify --jobs 1");
  const std::vector<Row> again = Rows(second.output);
  ASSERT_EQ(again.size(), rows.size()) << second.output;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(again[i].hash, rows[i].hash) << rows[i].scene;
    EXPECT_EQ(again[i].frames, rows[i].frames) << rows[i].scene;
  }
}

TEST(StageScenario, EveryLosingScriptLoses) {
  const std::vector<std::string> names = StageNames();
  ASSERT_GE(names.size(), 4u);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kContent + "/solutions")) {
      const std::string file = entry.path().filename().string();
      if (file.rfind(names[i] + ".lose", 0) != 0 || entry.path().extension() != ".json") continue;
      const std::string middle = file.substr(names[i].size() + 5, file.size() - names[i].size() - 10);
      if (!middle.empty() && middle.find_first_not_of("0123456789") != std::string::npos) continue;
      ++scripts;
      const StageOutcome o = PlayStageIsolated(kContent, static_cast<int>(i) + 1, entry.path().string());
      EXPECT_FALSE(o.won) << file;
      // A real loss: the level ended as failed, or the broken vehicle restarted
      // the stage.
      EXPECT_TRUE(o.ended || o.note.find("was left") != std::string::npos) << file << ": " << o.note;
    }
    EXPECT_GT(scripts, 0) << "no losing script";
  }
}

// A short stroke search on the first stage: it finds a win, the play it writes wins from launch
// as verify plays it, and the attempts are the same whatever the number played at once.
TEST(StageScenario, SolveFindsAWinningPlayOfTheFirstStage) {
  testing::TempDir dir;
  const std::string out = dir.string() + "/win.json";
  const testing::ExeResult r = testing::RunPathfall("solve 1 --attempts 12 --seconds 120 --jobs 4 --out " + out);
  ASSERT_EQ(r.status, 0) << r.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex(R"(attempts: (\d+)\nwins: (\d+)\n)"))) << r.output;
  EXPECT_EQ(m[1], "12");
  const std::string wins = m[2];
  EXPECT_GT(std::stoi(wins), 0);
  // Every loss is counted once, under one of the ways an attempt can end.
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex(R"(\nlosses: ([^\n]*)\n)"))) << r.output;
  const std::string losses = m[1];
  int lost = 0;
  const std::regex entry(R"(([a-z-]+) (\d+))");
  for (auto it = std::sregex_iterator(losses.begin(), losses.end(), entry); it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(std::regex_match(
        (*it)[1].str(), std::regex("crashed|fell|stalled|stopped|thrown-low|out-of-time|no-stroke|no-vehicle")))
        << losses;
    lost += std::stoi((*it)[2]);
  }
  EXPECT_EQ(std::stoi(wins) + lost, 12) << losses;
  if (lost == 0) {
    EXPECT_EQ(losses, "none");
  }
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\nattempts_per_cpu_second: [\d.]+\n)"))) << r.output;
  const StageOutcome o = PlayStageIsolated(kContent, 1, out);
  EXPECT_TRUE(o.won) << o.note;

  const testing::ExeResult serial = testing::RunPathfall("solve Stage1 --attempts 12 --seconds 120 --jobs 1");
  EXPECT_EQ(serial.status, 0) << serial.output;
  EXPECT_NE(serial.output.find("attempts: 12\nwins: " + wins + "\n"), std::string::npos) << serial.output;

  // Forked from the snapshot or on threads from a fresh launch each, every attempt ends the same,
  // pose hash and all, and the same attempt wins first.
  const std::regex results(R"(\nattempt results: ([0-9a-f]{16}) [^\n]*\nfirst win: attempt (\d+),)");
  std::smatch forked, threaded;
  const testing::ExeResult fork = testing::RunPathfall("solve 1 --attempts 12 --seconds 120 --jobs 3 --isolation fork");
  const testing::ExeResult threads =
      testing::RunPathfall("solve 1 --attempts 12 --seconds 120 --jobs 3 --isolation threads");
  ASSERT_TRUE(std::regex_search(fork.output, forked, results)) << fork.output;
  ASSERT_TRUE(std::regex_search(threads.output, threaded, results)) << threads.output;
  EXPECT_EQ(threaded[1], forked[1]);
  EXPECT_EQ(threaded[2], forked[2]);
}

// The first Jump stage and the boost stage are the lessons of their tool: the search's strokes
// and Start times win some plays, and none with the tool taken away. The Jump stage's barrier
// stops the board before a pit the ink cannot bridge; the boost stage's ramp is too steep for the
// scooter on its own and its finish higher than a thrown rider rises.
TEST(StageScenario, TheJumpAndBoostStagesAreWonOnlyWithThem) {
  struct Lesson {
    const char* stage;
    const char* without;  // the solve option that takes the tool away
    const char* says;     // what solve prints about it
  };
  const Lesson lessons[] = {
      {"Stage12", "--no-jump", "without Jump"},
      {"Stage13", "--no-boost", "without boosts: 1 boost pad switched off"},
  };
  const std::regex wins(R"(attempts: (\d+)\nwins: (\d+)\n)");
  for (const Lesson& l : lessons) {
    SCOPED_TRACE(l.stage);
    std::smatch m;
    const testing::ExeResult with =
        testing::RunPathfall(std::string("solve ") + l.stage + " --attempts 60 --seconds 300 --jobs 4");
    ASSERT_EQ(with.status, 0) << with.output;
    ASSERT_TRUE(std::regex_search(with.output, m, wins)) << with.output;
    EXPECT_GT(std::stoi(m[2]), 0);
    const testing::ExeResult without = testing::RunPathfall(std::string("solve ") + l.stage + " " + l.without +
                                                            " --attempts 300 --seconds 300 --jobs 4");
    EXPECT_EQ(without.status, 1) << without.output;
    EXPECT_NE(without.output.find(l.says), std::string::npos) << without.output;
    ASSERT_TRUE(std::regex_search(without.output, m, wins)) << without.output;
    EXPECT_EQ(m[1], "300");
    EXPECT_EQ(m[2], "0");
  }
}

}  // namespace
}  // namespace app
