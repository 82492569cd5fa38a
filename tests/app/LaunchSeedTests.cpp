// A launch without --seed draws its random state from the clock: after the last stage of the
// build the next one is picked at random, so launches a moment apart go on to different stages.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "game/app/GameApp.h"
#include "tests/app/RunTools.h"

namespace app::testing {
namespace {

TEST(LaunchSeed, NeighbouringClockReadingsGiveUnrelatedSeeds) {
  std::set<uint32_t> seeds;
  for (int64_t tick = 1'700'000'000'000'000'000; seeds.size() < 64; ++tick) {
    const uint32_t seed = game::GameApp::ClockSeed(tick);
    ASSERT_TRUE(seeds.insert(seed).second) << "tick " << tick << " repeats a seed";
  }
  // Not a counter in disguise: neighbours differ in many bits.
  EXPECT_GE(__builtin_popcount(game::GameApp::ClockSeed(1) ^ game::GameApp::ClockSeed(2)), 6);
}

TEST(LaunchSeed, LaunchesWithoutASeedGoOnToDifferentStagesAfterTheLast) {
  const std::string content = PATHFALL_CONTENT_DIR;
  std::ifstream in(content + "/build.json");
  const nlohmann::json build = nlohmann::json::parse(in);
  const int last = static_cast<int>(build["scenes"].size()) - 1;
  const std::string name = build["scenes"][last]["name"];
  TempDir dir;
  std::set<std::string> seeds, reached;
  for (int launch = 0; launch < 5; ++launch) {
    const std::string data = dir.string() + "/data" + std::to_string(launch);
    const ExeResult run = RunPathfall("--headless --content " + content + " --data-dir " + data + " --stage " +
                                      std::to_string(last) + " --script " + content + "/solutions/" + name + ".json");
    ASSERT_EQ(run.status, 0) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"(Random seed (\d+) \(from the clock\))"))) << run.output;
    seeds.insert(m[1]);
    const ExeResult prefs = RunPathfall("prefs --data-dir " + data);
    EXPECT_NE(prefs.output.find("k_cumulativeStages\tint\t2"), std::string::npos) << "no Continue\n" << prefs.output;
    ASSERT_TRUE(std::regex_search(prefs.output, m, std::regex(R"(k_lastPlayedStage\tint\t(\d+))"))) << prefs.output;
    reached.insert(m[1]);
  }
  EXPECT_EQ(seeds.size(), 5u);
  // Thirteen stages to pick from: five launches all on one would happen once in some 30 000 runs.
  EXPECT_GE(reached.size(), 2u);
}

}  // namespace
}  // namespace app::testing
