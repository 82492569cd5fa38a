// `pathfall edit` headless: editor commands from a file change the stage, SAVE writes a stage of
// the content folder back to its own file and a new stage among my stages; a command it cannot
// run stops it with the file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/app/RunTools.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EditCommand, SavesAContentStageBackAndANewStageAmongMyStages) {
  TempDir dir("pathfall-edit-cli");
  const fs::path content = dir / "content";
  fs::copy(PATHFALL_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path data = dir / "data";
  std::ofstream(dir / "cmds.txt")
      << "place Saw 0.5 1.5\nset Saw . ObstacleController timer 2\nstage maxNodeCount 9\nsave\n";
  const std::string before = ReadAll(content / "scenes/Stage2.json");
  const ExeResult edited = RunPathfall("edit Stage2 --headless --content " + content.string() + " --data-dir " +
                                       data.string() + " --script " + (dir / "cmds.txt").string());
  ASSERT_EQ(edited.status, 0) << edited.output;
  const std::string after = ReadAll(content / "scenes/Stage2.json");
  EXPECT_NE(after, before);
  EXPECT_NE(after.find(R"({"path": "", "type": "ObstacleController", "timer": 2.0})"), std::string::npos) << after;
  EXPECT_NE(after.find(R"("maxNodeCount": 9)"), std::string::npos);
  EXPECT_FALSE(fs::exists(data / "stages"));
  // The saved stage is a stage the game loads: it shares.
  EXPECT_EQ(RunPathfall("share " + (content / "scenes/Stage2.json").string() + " --content " + content.string()).status,
            0);

  const ExeResult made = RunPathfall("edit --headless --content " + content.string() + " --data-dir " + data.string() +
                                     " --script " + (dir / "cmds.txt").string());
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_TRUE(fs::is_regular_file(data / "stages/MyStage.json")) << made.output;

  std::ofstream(dir / "bad.txt") << "place Saw 0 0\nmove Nobody 1 1\n";
  const ExeResult bad =
      RunPathfall("edit --headless --data-dir " + data.string() + " --script " + (dir / "bad.txt").string());
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("bad.txt:2: no piece called \"Nobody\""), std::string::npos) << bad.output;
}

}  // namespace
}  // namespace app::testing
