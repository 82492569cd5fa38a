// `pathfall check`: every shipped stage opens clean on every screen it is checked on, and each
// way a stage can fail to work as meant is found on a small change to a shipped stage, named by
// its kind and the object it concerns; a stage that does not open is an error.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Check.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

using nlohmann::json;

json ReadStage(const std::string& name) {
  std::ifstream in(std::string(PATHFALL_CONTENT_DIR) + "/scenes/" + name + ".json");
  return json::parse(in);
}

json& Find(json& stage, const std::string& name) {
  for (json& o : stage["objects"])
    if (o.value("name", "") == name) return o;
  ADD_FAILURE() << "no object " << name;
  return stage;
}

json Block(const std::string& name, float x, float y, float w, float h) {
  return {{"name", name},
          {"position", {x, y, 0}},
          {"components", json::array({{{"type", "BoxCollider"}, {"size", {w, h, 3.0}}}})}};
}

TEST(CheckCommand, EveryShippedStageIsClean) {
  const testing::ExeResult r = testing::RunPathfall("check");
  EXPECT_EQ(r.status, 0) << r.output;
  const int stages = testing::BuildIndexOf(PATHFALL_CONTENT_DIR, "Stage4");  // the last build index
  EXPECT_EQ(testing::CountLines(r.output, "\tok"), stages) << r.output;
  EXPECT_NE(r.output.find("check: " + std::to_string(stages) + " stage(s), 0 warning(s)"), std::string::npos)
      << r.output;
}

TEST(CheckCommand, EachBrokenStageIsFoundAtItsObject) {
  struct Case {
    const char* fault;
    std::function<void(json&)> breakIt;
    game::StageWarningKind kind;
    const char* object;
    float x;  ///< where the object was put
  } cases[] = {
      {"the finish moved off screen",
       [](json& s) {
         Find(s, "FinishLine")["position"] = {11.0, 0, 0};
       },
       game::StageWarningKind::FinishOffScreen, "FinishLine", 11.0f},
      {"a wall inside the start platform",
       [](json& s) { s["objects"].push_back(Block("Wall", -4.0f, -0.5f, 0.3f, 1.5f)); },
       game::StageWarningKind::StartOverlap, "Wall", -4.0f},
      {"a saw under the ink bar",
       [](json& s) {
         s["objects"].push_back({{"name", "HighSaw"}, {"prefab", "prefabs/Saw.json"}, {"position", {0.0, 5.5, 0}}});
       },
       game::StageWarningKind::HazardUnderHud, "HighSaw", 0.0f},
      {"a block far outside", [](json& s) { s["objects"].push_back(Block("FarBlock", 60.0f, -2.0f, 2.0f, 1.0f)); },
       game::StageWarningKind::OutsideWorld, "FarBlock", 60.0f},
  };
  const testing::TempDir dir("pathfall-check-fixture");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    json stage = ReadStage("Stage1");
    c.breakIt(stage);
    const std::string file = (dir / "Broken.json").string();
    std::ofstream(file) << stage.dump(1);
    std::vector<game::StageWarning> found;
    std::string error;
    ASSERT_TRUE(CheckStageOnScreen(PATHFALL_CONTENT_DIR, -1, file, kCheckScreens[0], found, error)) << error;
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : found[0].object + ": " + found[0].message);
    EXPECT_EQ(found[0].kind, c.kind) << found[0].message;
    EXPECT_EQ(found[0].object, c.object);
    // The mark is drawn at the object: its box holds where it was put.
    EXPECT_LE(found[0].where.min().x, c.x);
    EXPECT_GE(found[0].where.max().x, c.x);
  }
  // The command says it and fails.
  json stage = ReadStage("Stage1");
  stage["objects"].push_back(Block("FarBlock", 60.0f, -2.0f, 2.0f, 1.0f));
  const std::string file = (dir / "Far.json").string();
  std::ofstream(file) << stage.dump(1);
  const testing::ExeResult r = testing::RunPathfall("check --scene " + file);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_EQ(testing::CountLines(r.output, "outside-world\tFarBlock: lies outside the world's bounds"), 4) << r.output;
  // A stage that does not open is an error, not a clean stage.
  const testing::ExeResult broken = testing::RunPathfall("check --scene " + (dir / "Missing.json").string());
  EXPECT_EQ(broken.status, 2) << broken.output;
  EXPECT_EQ(testing::CountLines(broken.output, "\terror\t"), 1) << broken.output;
}

}  // namespace
}  // namespace app
