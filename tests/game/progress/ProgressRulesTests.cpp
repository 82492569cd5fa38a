// The rules of what a player keeps: stars from ink, the best kept, the map's unlock rule, a
// damaged stored value read as the default, and the best play's file (read back, refused when
// damaged, written through a temporary file).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "game/progress/BestPlay.h"
#include "game/progress/ProgressRules.h"
#include "tests/support/TempDir.h"

namespace game::progress {
namespace {

using engine::Prefs;

class ProgressRules : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetEchoToStdout(false); }
  engine::Engine engine_;  // a memory store of its own
};

TEST_F(ProgressRules, StarsComeFromTheInkAgainstTheStagesThresholds) {
  struct Case {
    int ink, three, two, stars;
  } cases[] = {
      {1, 6, 9, 3},  {6, 6, 9, 3},  {7, 6, 9, 2}, {9, 6, 9, 2},
      {10, 6, 9, 1}, {40, 6, 9, 1}, {6, 5, 5, 1},  // no two-star band: one past three stars is one star
      {50, 0, 0, 3},                               // a stage without thresholds gives every win three
  };
  for (const Case& c : cases)
    EXPECT_EQ(StarsForInk(c.ink, {c.three, c.two}), c.stars) << "ink " << c.ink << " of " << c.three << "/" << c.two;
}

TEST_F(ProgressRules, TheBestWinIsKeptAndAWorseOneDoesNotReplaceIt) {
  struct Play {
    int stars, ink;
    bool kept;
    int storedStars, storedInk;
  } plays[] = {
      {2, 8, true, 2, 8},    // the first win
      {1, 11, false, 2, 8},  // fewer stars
      {2, 9, false, 2, 8},   // as many, more ink
      {2, 8, false, 2, 8},   // the same again: the first one stays
      {2, 7, true, 2, 7},    // as many, leaner
      {3, 6, true, 3, 6},    // more stars
      {2, 1, false, 3, 6},   // less ink but fewer stars
  };
  for (const Play& p : plays) {
    EXPECT_EQ(RecordWin("Stage3", p.ink, p.stars), p.kept) << p.stars << " stars, ink " << p.ink;
    EXPECT_EQ(StoredStars("Stage3"), p.storedStars);
    EXPECT_EQ(StoredBestInk("Stage3"), p.storedInk);
  }
  EXPECT_EQ(StoredStars("Stage4"), 0) << "stages keep their own";
}

TEST_F(ProgressRules, OnlyStagesReachedOnTheMainRoadOpenOnTheMap) {
  const int sceneCount = 6;  // the entry scene and five stages
  EXPECT_TRUE(IsReached(1, sceneCount)) << "the first stage is always open";
  EXPECT_FALSE(IsReached(2, sceneCount));
  MarkReached(3);
  MarkReached(2);  // a later, lower stage does not take the reach back
  EXPECT_EQ(HighestReached(), 3);
  for (int i : {1, 2, 3}) EXPECT_TRUE(IsReached(i, sceneCount)) << i;
  for (int i : {0, 4, 5, 6, -1}) EXPECT_FALSE(IsReached(i, sceneCount)) << i;
  MarkReached(40);  // a store from a longer build: only the stages this build has
  EXPECT_TRUE(IsReached(5, sceneCount));
  EXPECT_FALSE(IsReached(6, sceneCount));
}

TEST_F(ProgressRules, ADamagedStoredValueReadsAsTheDefault) {
  Prefs::SetFloat(StarsKey("Stage1"), 2.0f);  // the wrong type
  Prefs::SetInt(StarsKey("Stage2"), 7);       // out of range
  Prefs::SetInt(StarsKey("Stage3"), 3);
  Prefs::SetInt(BestInkKey("Stage3"), -4);
  Prefs::SetInt(kReachedKey, -9);
  Prefs::SetInt(kGhostKey, 5);
  EXPECT_EQ(StoredStars("Stage1"), 0);
  EXPECT_EQ(StoredStars("Stage2"), 0);
  EXPECT_EQ(StoredBestInk("Stage3"), 0);
  EXPECT_EQ(HighestReached(), 1);
  EXPECT_TRUE(IsReached(1, 4));
  EXPECT_TRUE(GhostEnabled());
  // A damaged record is beaten by any win, which writes sound values over it.
  EXPECT_TRUE(RecordWin("Stage2", 9, 1));
  EXPECT_EQ(StoredStars("Stage2"), 1);
  SetGhostEnabled(false);
  EXPECT_FALSE(GhostEnabled());
}

BestPlay SamplePlay() {
  BestPlay play;
  play.stage = "Stage5";
  play.ink = 6;
  play.stars = 3;
  std::string error;
  EXPECT_TRUE(engine::InputScript::Parse(
      R"({"events": [{"frame": 20, "touch": "down", "x": 300, "y": 800}, {"frame": 40, "touch": "up", "x": 700, "y": 800},
                     {"frame": 70, "tap": "StartButton"}], "screen": [1080, 1920]})",
      "sample", play.script, error))
      << error;
  play.ghost.every = 2;
  play.ghost.parts = {"Bicycle/Frame", "Bicycle/Rider/Hips"};
  for (int k = 0; k < 3; ++k)
    play.ghost.samples.push_back(
        {{{0.5f * k, 1.0f, 0.0f}, {0.0f, 0.0f, 0.1f * k, 1.0f}}, {{1.0f, 2.0f + k, 0.0f}, {}}});
  return play;
}

TEST_F(ProgressRules, TheBestPlayFileReadsBackAndADamagedOneIsRefused) {
  const BestPlay play = SamplePlay();
  const std::string text = BestPlayText(play);
  BestPlay back;
  std::string error;
  ASSERT_TRUE(ParseBestPlay(text, "best.json", back, error)) << error;
  EXPECT_EQ(back.stage, "Stage5");
  EXPECT_EQ(back.ink, 6);
  EXPECT_EQ(back.script.events.size(), 3u);
  EXPECT_EQ(back.script.screenWidth, 1080);
  ASSERT_EQ(back.ghost.samples.size(), 3u);
  EXPECT_EQ(back.ghost.parts, play.ghost.parts);
  EXPECT_FLOAT_EQ(back.ghost.samples[2][0].position.x, 1.0f);
  EXPECT_FLOAT_EQ(back.ghost.samples[2][1].position.y, 4.0f);

  const std::pair<std::string, std::string> damaged[] = {
      {"", "not a JSON object"},
      {R"({"stage": "Stage5", "ink": 6, "stars": 5, "events": []})", "/stars"},
      {R"({"stage": "Stage5", "ink": 6, "stars": 3})", "events"},
      {R"({"stage": "Stage5", "ink": 6, "stars": 3, "events": [],
           "ghost": {"every": 2, "parts": ["a"], "samples": [[1, 2, 3]]}})",
       "/ghost/samples/0"},
      {R"({"stage": "Stage5", "ink": 6, "stars": 3, "events": [],
           "ghost": {"every": 0, "parts": [], "samples": []}})",
       "/ghost/every"},
  };
  for (const auto& [file, fault] : damaged) {
    BestPlay out;
    error.clear();
    EXPECT_FALSE(ParseBestPlay(file, "best.json", out, error)) << file;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
  }
}

TEST_F(ProgressRules, TheBestPlayIsWrittenThroughATemporaryFile) {
  tests::TempDir dir("pathfall-best");
  const std::filesystem::path path = dir.path() / "best" / "Stage5.json";
  ASSERT_TRUE(WriteBestPlay(path.string(), SamplePlay()));
  BestPlay first;
  ASSERT_TRUE(LoadBestPlay(path.string(), first));
  EXPECT_EQ(first.stars, 3);
  BestPlay leaner = SamplePlay();
  leaner.ink = 5;
  ASSERT_TRUE(WriteBestPlay(path.string(), leaner));
  BestPlay second;
  ASSERT_TRUE(LoadBestPlay(path.string(), second));
  EXPECT_EQ(second.ink, 5);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
  // A file cut short (a disk that filled up under another writer) is refused, not half read.
  const std::string text = BestPlayText(leaner);
  std::ofstream(path, std::ios::trunc) << text.substr(0, text.size() / 2);
  BestPlay cut;
  EXPECT_FALSE(LoadBestPlay(path.string(), cut));
  EXPECT_TRUE(cut.ghost.empty());
}

}  // namespace
}  // namespace game::progress
