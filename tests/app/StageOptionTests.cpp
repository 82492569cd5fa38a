// --stage N opens build index N at launch and refuses an index the build does not hold. The fixture
// build (tests/app/data/content) has the entry scene and two stages, "Winning" and "Losing".
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/app/RunTools.h"

namespace app::testing {
namespace {

const std::string kFixture = std::string(PATHFALL_TEST_DATA_DIR) + "/../app/data/content";

TEST(StageOption, OpensTheNamedStageFromAFreshStore) {
  TempDir dir;
  const std::string dump = dir.string() + "/end.json";
  // A fresh store would open stage 1; the option opens the second stage instead.
  const ExeResult r = RunPathfall("--headless --frames 120 --content " + kFixture + " --data-dir " + dir.string() +
                                  "/data --stage 2 --dump " + dump);
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(dump);
  const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
  EXPECT_EQ(state.value("buildIndex", -1), 2) << r.output;
  EXPECT_EQ(state.value("scene", std::string()), "Losing");
}

TEST(StageOption, RefusesAnIndexOutsideTheBuildsStages) {
  struct Case {
    const char* value;
    const char* expected;
  };
  for (const Case& c :
       {Case{"3", "--stage 3: the build has stages 1 to 2"}, Case{"0", "--stage: needs a stage's build index from 1"},
        Case{"two", "--stage: needs a stage's build index from 1"}}) {
    TempDir dir;
    const ExeResult r = RunPathfall("--headless --frames 10 --content " + kFixture + " --data-dir " + dir.string() +
                                    " --stage " + c.value);
    EXPECT_EQ(r.status, 2) << c.value << "\n" << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.value << "\n" << r.output;
  }
}

}  // namespace
}  // namespace app::testing
