// Two engines in one process: plays two stages at once on two threads, each in a GameApp of its
// own, then each alone, and prints `engines_in_one_process_ok: 1` when both end the same way
// (result, frames, pose hash) together as alone, else 0 with what differed.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/scene/StateDump.h"

int main() {
  const std::string content = PATHFALL_CONTENT_DIR;
  // Stage1 (a bicycle) and Stage12 (a skateboard).
  const std::vector<std::pair<int, std::string>> stages = {{1, content + "/solutions/Stage1.json"},
                                                           {4, content + "/solutions/Stage12.json"}};
  const std::vector<app::StageOutcome> together = app::PlayStagesAtOnce(content, stages);
  bool ok = together.size() == stages.size();
  for (size_t i = 0; ok && i < stages.size(); ++i) {
    const app::StageOutcome alone = app::PlayStage(content, stages[i].first, stages[i].second);
    const bool same = alone.won && together[i].won == alone.won && together[i].frames == alone.frames &&
                      together[i].hash == alone.hash;
    std::printf("%s: alone %s %d %s, beside another %s %d %s\n", alone.scene.c_str(), alone.won ? "won" : "lost",
                alone.frames, engine::HashText(alone.hash).c_str(), together[i].won ? "won" : "lost",
                together[i].frames, engine::HashText(together[i].hash).c_str());
    ok = ok && same;
  }
  std::printf("engines_in_one_process_ok: %d\n", ok ? 1 : 0);
  return ok ? 0 : 1;
}
