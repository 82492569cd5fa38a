// `pathfall share` and `pathfall import` as a player's shell sees them: the code on standard
// output, the saved path, and exit 1 with the reason for a damaged code or a bad stage file.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/RunTools.h"

namespace app::testing {
namespace {

TEST(ShareCommand, ShareThenImportPrintsTheSavedPathAndRefusesDamage) {
  TempDir data("pathfall-share-cli");
  const ExeResult shared = RunPathfall("share " + std::string(PATHFALL_CONTENT_DIR) + "/scenes/Stage2.json");
  ASSERT_EQ(shared.status, 0) << shared.output;
  const std::string code = shared.output.substr(0, shared.output.find('\n'));
  const ExeResult imported = RunPathfall("import " + code + " --data-dir " + data.string());
  ASSERT_EQ(imported.status, 0) << imported.output;
  const std::string path = imported.output.substr(0, imported.output.find('\n'));
  EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
  EXPECT_EQ(std::filesystem::path(path).parent_path(), data.path() / "stages");

  std::string damaged = code;
  damaged[20] = damaged[20] == 'x' ? 'y' : 'x';
  const ExeResult refused = RunPathfall("import " + damaged + " --data-dir " + data.string());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("pathfall import: the code is damaged"), std::string::npos) << refused.output;

  const ExeResult missing = RunPathfall("share " + data.string() + "/none.json");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("none.json"), std::string::npos) << missing.output;
}

TEST(ShareCommand, OpenCodePlaysTheSharedStageAtOnce) {
  TempDir data("pathfall-open-code");
  const std::string content = PATHFALL_CONTENT_DIR;
  const ExeResult shared = RunPathfall("share " + content + "/scenes/Stage1.json");
  ASSERT_EQ(shared.status, 0) << shared.output;
  const std::string code = shared.output.substr(0, shared.output.find('\n'));
  // As a link opens it: the page passes what follows #stage=.
  const ExeResult played = RunPathfall("--headless --data-dir " + data.string() + " --open-code '#stage=" + code +
                                       "' --script " + content + "/solutions/Stage1.json");
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find("won with ink"), std::string::npos) << played.output;
  // A shared stage is a side trip: its pass is no level of the main road, which stays at level 1.
  EXPECT_EQ(played.output.find("LevelPassed"), std::string::npos) << played.output;
  const ExeResult store = RunPathfall("prefs --data-dir " + data.string());
  EXPECT_NE(store.output.find("k_cumulativeStages\tint\t1\n"), std::string::npos) << store.output;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data / "stages"), std::filesystem::directory_iterator()),
            1);
  const ExeResult refused =
      RunPathfall("--headless --data-dir " + data.string() + " --open-code " + code.substr(0, 40));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("--open-code: "), std::string::npos) << refused.output;
}

}  // namespace
}  // namespace app::testing
