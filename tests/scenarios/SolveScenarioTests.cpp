// The stroke search on the real stages: its rates and their intervals, its seed, the Jump-only
// check, a scene file that does not load, the search of a scene held in memory with a cancel, and
// the line a headless run ends with.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "app/Solve.h"
#include "app/Verify.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

const std::string kContent = PATHFALL_CONTENT_DIR;
const std::string kLosing = kContent + "/solutions";  // the generator writes each stage's losing scripts there

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SolveRate, WilsonIntervals) {
  struct Case {
    int wins, n;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, "0.0% [0.0, 0.0]"},   // nothing played: no claim
      {0, 60, "0.0% [0.0, 6.0]"},  // none won still leaves room above 0
      {60, 60, "100.0% [94.0, 100.0]"}, {50, 100, "50.0% [40.4, 59.6]"},
      {17, 60, "28.3% [18.5, 40.8]"},  // not symmetric about the share
      {72, 2000, "3.6% [2.9, 4.5]"},
  };
  for (const Case& c : cases) {
    const Rate r{c.wins, c.n};
    EXPECT_EQ(r.Text(), c.text) << c.wins << " of " << c.n;
    EXPECT_LE(r.low(), r.share());
    EXPECT_GE(r.high(), r.share());
  }
}

// The same seed plays the same attempts to the same ends; another seed plays others. Every
// attempt that taps Jump is played again without it, so the rate without Jump covers them all.
TEST(SolveScenario, TheSeedFixesTheAttemptsAndBothRatesAreGiven) {
  const std::regex digest(R"(\nattempt results: ([0-9a-f]{16}) )");
  const std::regex without(
      R"(\nwithout Jump: [\d.]+% \[[\d.]+, [\d.]+\] of (\d+) \(the same strokes and Start; (\d+))");
  const std::regex kinds(R"(\nby stroke: ([^\n]*)\n)");
  std::smatch a, b, c, w, k;
  const testing::ExeResult first = testing::RunPathfall("solve 1 --attempts 16 --jobs 4 --seed 7");
  const testing::ExeResult again = testing::RunPathfall("solve Stage1 --attempts 16 --jobs 2 --seed 7");
  const testing::ExeResult other = testing::RunPathfall("solve 1 --attempts 16 --jobs 4 --seed 8");
  ASSERT_TRUE(std::regex_search(first.output, a, digest)) << first.output;
  ASSERT_TRUE(std::regex_search(again.output, b, digest)) << again.output;
  ASSERT_TRUE(std::regex_search(other.output, c, digest)) << other.output;
  EXPECT_EQ(a[1], b[1]);
  EXPECT_NE(a[1], c[1]);
  EXPECT_TRUE(std::regex_search(first.output, std::regex(R"(\nwin rate: [\d.]+% \[[\d.]+, [\d.]+\] \(95% interval\))")))
      << first.output;
  ASSERT_TRUE(std::regex_search(first.output, w, without)) << first.output;
  EXPECT_EQ(w[1], "16");
  EXPECT_GT(std::stoi(w[2]), 0) << "some attempts tap Jump";
  // More than bridges: the search draws several kinds of stroke.
  ASSERT_TRUE(std::regex_search(first.output, k, kinds)) << first.output;
  int named = 0;
  for (const char* kind : {"arc", "bridge", "free", "roof", "solution", "wall", "wedge"})
    named += k[1].str().find(kind) != std::string::npos ? 1 : 0;
  EXPECT_GE(named, 4) << k[1];
}

// --jump-only draws no real stroke: every attempt is a stray tap, Start and Jump.
TEST(SolveScenario, JumpOnlyTapsAndJumps) {
  const testing::ExeResult r = testing::RunPathfall("solve 1 --jump-only --attempts 8 --jobs 4");
  EXPECT_NE(r.output.find("Jump only: a stray tap, then Start and Jump\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nattempts: 8\n"), std::string::npos) << r.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex(R"(\nby stroke: ([^\n]*)\n)"))) << r.output;
  EXPECT_TRUE(std::regex_match(m[1].str(), std::regex(R"(tap \d+/8)"))) << m[1];
  // Each attempt already taps Jump: no twin without it.
  EXPECT_EQ(r.output.find("without Jump:"), std::string::npos) << r.output;
}

// A scene file that does not load: the reason in full, from the search's own run.
TEST(SolveScenario, ASceneThatDoesNotLoadSaysWhy) {
  testing::TempDir dir;
  const std::string scene = dir.string() + "/broken.json";
  std::ofstream(scene) << "{\"objects\": [1, 2";
  const testing::ExeResult r = testing::RunPathfall("solve --attempts 4 --scene " + scene);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("pathfall solve: the stage did not load: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("not valid JSON"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("debug log"), std::string::npos) << r.output;
}

// The editor's search: a scene held in memory, on a thread, its progress read while it runs and
// stopped by a cancel well short of its attempts.
TEST(SolveScenario, ASceneInMemoryIsSearchedOnAThreadAndCancelled) {
  SolveOptions options;
  options.contentDir = kContent;
  options.attempts = 400;
  options.seconds = 300;
  options.jobs = 2;
  SolveJob job(FileText(kContent + "/scenes/Stage1.json"), options);
  int attempts = 0, wins = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (attempts < 3 && !job.Done() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    job.Progress(attempts, wins);
  }
  ASSERT_GE(attempts, 3);
  job.Cancel();
  const SolveResult& r = job.Wait();
  EXPECT_TRUE(r.ran) << r.error;
  EXPECT_EQ(r.scene.empty(), false);
  EXPECT_GE(r.attempts, 3);
  EXPECT_LT(r.attempts, 100) << "the cancel stopped it";
  job.Progress(attempts, wins);
  EXPECT_EQ(attempts, r.attempts);
  EXPECT_EQ(wins, r.wins);

  SolveJob broken("{\"objects\": [", options);
  EXPECT_FALSE(broken.Wait().ran);
  EXPECT_NE(broken.Wait().error.find("not valid JSON"), std::string::npos) << broken.Wait().error;
}

// A headless run of a script ends with how the level ended, at the frame verify reports.
TEST(SolveScenario, AHeadlessRunSaysHowTheLevelEnded) {
  const int stage = testing::BuildIndexOf(kContent, "Stage1");
  ASSERT_GT(stage, 0);
  const StageOutcome verified = PlayStage(kContent, stage, kContent + "/solutions/Stage1.json");
  ASSERT_TRUE(verified.won) << verified.note;
  struct Case {
    std::string script;
    std::string frames;  // long enough for the level to end
    std::string line;    // the start of the last line
  };
  const Case cases[] = {
      {kContent + "/solutions/Stage1.json", "",
       "level: won at frame " + std::to_string(verified.frames) + " (" +
           [&] {
             char buf[32];
             std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(verified.seconds));
             return std::string(buf);
           }() +
           " s) on Stage1"},
      {kLosing + "/Stage1.lose.json", " --frames 1800", "level: lost at frame "},
  };
  for (const Case& c : cases) {
    testing::TempDir data;
    const testing::ExeResult r =
        testing::RunPathfall("--headless --seed 1 --stage " + std::to_string(stage) + " --data-dir " + data.string() +
                             " --script " + c.script + c.frames);
    std::string output = r.output;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    const std::string last = output.substr(output.rfind('\n') + 1);
    EXPECT_EQ(last.rfind(c.line, 0), 0u) << c.script << "\n" << last;
  }
}

}  // namespace
}  // namespace app
