// Two engines in one process: two stages played at once on two threads, each in a GameApp of its
// own, end exactly as each does alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/scene/StateDump.h"

namespace app {
namespace {

const std::string kContent = PATHFALL_CONTENT_DIR;

TEST(TwoEngines, TwoStagesAtOnceOnTwoThreadsEndAsEachDoesAlone) {
  // Two stages with different vehicles: Stage1 (a bicycle) and Stage12 (a skateboard).
  const std::vector<std::pair<int, std::string>> stages = {{1, kContent + "/solutions/Stage1.json"},
                                                           {4, kContent + "/solutions/Stage12.json"}};
  const std::vector<StageOutcome> together = PlayStagesAtOnce(kContent, stages);
  ASSERT_EQ(together.size(), 2u);
  for (size_t i = 0; i < stages.size(); ++i) {
    const StageOutcome alone = PlayStage(kContent, stages[i].first, stages[i].second);
    SCOPED_TRACE(alone.scene);
    EXPECT_TRUE(alone.won) << alone.note;
    EXPECT_EQ(together[i].scene, alone.scene);
    EXPECT_EQ(together[i].won, alone.won) << together[i].note;
    EXPECT_EQ(together[i].frames, alone.frames);
    EXPECT_EQ(engine::HashText(together[i].hash), engine::HashText(alone.hash));
  }
  EXPECT_NE(together[0].hash, together[1].hash) << "two different stages";
}

}  // namespace
}  // namespace app
