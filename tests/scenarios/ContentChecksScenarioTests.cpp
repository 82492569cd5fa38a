// The stages against each other and against a Jump from the start, from what the stage generator
// writes beside the solutions (content/solutions/checks.json):
// - every stage's winning script, played on every other stage, loses there, unless the pair is
//   listed as meant (the generator's also_wins, with its reason);
// - on every stage whose idea is not the Jump, a Jump from a vehicle that has not crossed the
//   first gap loses: after a stray tap whose blob falls away, and behind a short bridge laid
//   from the front wheel, each with Start and then a Jump after a few delays.
// A fault the generator lists as known (KNOWN_FAULTS, yet to be designed out) is reported and
// not failed on; one that is listed but no longer happens fails, so that the list only shrinks.
// Each play runs in a forked child of its own, as many at once as there are cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/ChildPool.h"
#include "app/Verify.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

const std::string kContent = PATHFALL_CONTENT_DIR;
// A play that has not ended this long after its script's last event has lost: no win comes
// that late in any stage.
constexpr float kGraceSeconds = 10.0f;

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return nlohmann::json::parse(in, nullptr, false);
}

// The stages of the build in play order (build index 1 on).
std::vector<std::string> Stages() {
  std::vector<std::string> names;
  const nlohmann::json build = ReadJson(kContent + "/build.json");
  if (build.is_discarded()) return names;
  for (size_t i = 1; i < build["scenes"].size(); ++i) names.push_back(build["scenes"][i]["name"]);
  return names;
}

const nlohmann::json& Checks() {
  static const nlohmann::json checks = ReadJson(kContent + "/solutions/checks.json");
  return checks;
}

// Whether `script` wins the stage `buildIndex` from launch, as verify plays it, with a shorter
// wait for the end.
bool Wins(int buildIndex, const std::string& script, std::string& note) {
  const std::string dir = MakeTempDir("pathfall-checks-");
  SeedStore(dir, buildIndex);
  game::GameOptions options = StageRunOptions(kContent, dir, script);
  LevelEndWatcher watcher;
  bool won = false;
  {
    game::GameApp gameApp(options);
    gameApp.SetObserver(&watcher);
    std::string error;
    const bool started = gameApp.Start(error);
    engine::Engine::Current current(gameApp.engine());
    if (!started) {
      note = "did not start: " + error;
    } else {
      const int limit = FrameLimit(gameApp.script(), options.frameTime, kGraceSeconds);
      while (!watcher.done() && gameApp.frameIndex() < limit && gameApp.Step(error)) {
      }
      won = watcher.done() && watcher.outcome().won && watcher.stageIndex() == buildIndex;
      note = watcher.done() ? watcher.outcome().note : "no end by frame " + std::to_string(gameApp.frameIndex());
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return won;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

struct Play {
  int buildIndex;
  std::string script;
  std::string what;    // for the message
  bool known = false;  // a known fault: expected to win
};

struct Ends {
  std::vector<std::string> won;          // unlisted plays that won
  std::vector<std::string> knownWon;     // listed faults that still win
  std::vector<std::string> knownMended;  // listed faults that now lose
};

// How the plays ended, each played in a child process of its own.
Ends PlayAll(const std::vector<Play>& plays) {
  Ends ends;
  std::vector<std::string>& won = ends.won;
  ChildPool pool(CoreCount());
  size_t next = 0;
  for (;;) {
    while (pool.HasRoom() && next < plays.size()) {
      const int id = static_cast<int>(next);
      const Play& p = plays[next++];
      std::string error;
      const bool started = pool.Start(
          id,
          [&p] {
            std::string note;
            return std::string(Wins(p.buildIndex, p.script, note) ? "won" : "lost");
          },
          error);
      if (!started) won.push_back(p.what + ": no child (" + error + ")");
    }
    ChildPool::Done done;
    if (!pool.WaitOne(done)) break;
    const Play& p = plays[static_cast<size_t>(done.id)];
    if (!done.ok)
      won.push_back(p.what + ": the play " + done.note);
    else if (p.known)
      (done.text == "won" ? ends.knownWon : ends.knownMended).push_back(p.what);
    else if (done.text == "won")
      won.push_back(p.what);
  }
  return ends;
}

// `key` of the object `j`, or null when `j` is no object or has no such key (a const operator[]
// on a missing key is undefined).
const nlohmann::json& Field(const nlohmann::json& j, const std::string& key) {
  static const nlohmann::json none;
  if (!j.is_object()) return none;
  const auto it = j.find(key);
  return it == j.end() ? none : *it;
}

bool Lists(const nlohmann::json& list, const std::string& name) {
  return list.is_array() && std::find(list.begin(), list.end(), name) != list.end();
}

void Report(const Ends& ends, const std::string& fix) {
  if (!ends.knownWon.empty()) std::cout << "known faults, still to mend:" << Joined(ends.knownWon) << "\n";
  EXPECT_TRUE(ends.won.empty()) << fix << Joined(ends.won);
  EXPECT_TRUE(ends.knownMended.empty()) << "mended: take these out of the generator's KNOWN_FAULTS:"
                                        << Joined(ends.knownMended);
}

class StageChecks : public ::testing::TestWithParam<std::string> {};

// Named by the stage a test is about: StageChecks/CrossPlay.Stage5, ...
std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

TEST_P(StageChecks, ItsSolutionLosesEveryOtherStage) {
  const std::vector<std::string> stages = Stages();
  ASSERT_TRUE(Checks().is_object()) << "no solutions/checks.json";
  const nlohmann::json& entry = Field(Field(Checks(), "stages"), GetParam());
  ASSERT_TRUE(entry.is_object()) << GetParam() << " is not in solutions/checks.json";
  const std::string script = kContent + "/solutions/" + GetParam() + ".json";
  std::vector<Play> plays;
  for (size_t j = 0; j < stages.size(); ++j) {
    if (stages[j] == GetParam() || Field(entry, "alsoWins").contains(stages[j])) continue;
    plays.push_back({static_cast<int>(j) + 1, script, GetParam() + "'s solution wins " + stages[j],
                     Lists(Field(Field(entry, "knownFaults"), "wins"), stages[j])});
  }
  ASSERT_FALSE(plays.empty());
  Report(PlayAll(plays),
         "give the stages different answers, or list the pair in the generator's also_wins with the "
         "reason:");
}

TEST_P(StageChecks, AJumpFromTheStartLosesUnlessJumpIsTheIdea) {
  const std::vector<std::string> stages = Stages();
  const nlohmann::json& entry = Field(Field(Checks(), "stages"), GetParam());
  ASSERT_TRUE(entry.is_object()) << GetParam() << " is not in solutions/checks.json";
  if (Field(entry, "jumpIdea") == true) GTEST_SKIP() << GetParam() << ": the Jump is its idea";
  const int index = static_cast<int>(std::find(stages.begin(), stages.end(), GetParam()) - stages.begin()) + 1;
  testing::TempDir dir;
  std::vector<Play> plays;
  for (const nlohmann::json& probe : Field(entry, "probes")) {
    const nlohmann::json& name = Field(probe, "name");
    ASSERT_TRUE(name.is_string() && Field(probe, "script").is_object()) << probe.dump();
    const std::string file = dir.string() + "/" + name.get<std::string>() + ".json";
    std::ofstream(file) << Field(probe, "script").dump();
    plays.push_back({index, file, GetParam() + ": " + name.get<std::string>(),
                     Lists(Field(Field(entry, "knownFaults"), "probes"), name.get<std::string>())});
  }
  ASSERT_GE(plays.size(), 4u);
  Report(PlayAll(plays), "a Jump from the start wins; move the finish out of a thrown rider's reach:");
}

INSTANTIATE_TEST_SUITE_P(Content, StageChecks, ::testing::ValuesIn(Stages()), TestName);

}  // namespace
}  // namespace app
