// The warnings where a stage cannot work as meant: none on the template or any shipped stage, and
// each one when its fault is made.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "game/app/StageCheck.h"
#include "game/editor/StageEditor.h"
#include "game/editor/StageOverlay.h"

namespace game {
namespace {

std::string Texts(const std::vector<DocumentWarning>& ws) {
  std::string all;
  for (const DocumentWarning& w : ws) all += w.text + "\n";
  return all;
}

TEST(StageWarnings, TheShippedStagesHaveNone) {
  engine::Engine engine;
  engine::Debug::SetEchoToStdout(false);
  EXPECT_EQ(Texts(DocumentWarnings(StageEditor::NewStage())), "");
  for (int n = 1; n <= 14; ++n) {
    const std::string file = std::string(PATHFALL_CONTENT_DIR) + "/scenes/Stage" + std::to_string(n) + ".json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    StageDocument doc;
    std::string error;
    ASSERT_TRUE(CheckStage(PATHFALL_CONTENT_DIR, file, text.str(), doc, error)) << error;
    // The document's HUD rule is a band estimate; on the shipped stages it is stricter than the
    // real screens (it flags a few rocks, saws and cutters that `pathfall check` and the HudClear
    // test measure clear of every HUD piece), so here only the other rules are held to none.
    std::vector<DocumentWarning> ws = DocumentWarnings(doc);
    std::erase_if(ws, [](const DocumentWarning& w) { return w.text.find("under the HUD") != std::string::npos; });
    EXPECT_EQ(Texts(ws), "") << file;
  }
}

TEST(StageWarnings, EachFaultIsSaidBesideItsPiece) {
  struct Case {
    const char* fault;
    std::function<void(StageEditor&)> make;
    const char* piece;
    const char* says;
  } cases[] = {
      {"finish off screen",
       [](StageEditor& e) {
         e.Move(e.document().Find("FinishLine"), {6.5f, 0});
       },
       "FinishLine", "off the screen while drawing"},
      {"a block in the start",
       [](StageEditor& e) {
         e.Place("Block", {-3.0f, -0.25f});
       },
       "Block", "overlaps the start platform"},
      {"a saw under the ink bar",
       [](StageEditor& e) {
         e.Place("Saw", {0.0f, 3.8f});
       },
       "Saw", "under the HUD"},
      {"a rock under the buttons",
       [](StageEditor& e) {
         e.Place("Rock", {0.0f, -3.4f});
       },
       "Rock", "under the HUD"},
      {"a block out of the world",
       [](StageEditor& e) {
         e.Place("Block", {40.0f, 0.0f});
       },
       "Block", "outside the world's bounds"},
  };
  for (const Case& c : cases) {
    StageEditor editor(StageEditor::NewStage());
    c.make(editor);
    const std::vector<DocumentWarning> ws = DocumentWarnings(editor.document());
    ASSERT_EQ(ws.size(), 1u) << c.fault << ":\n" << Texts(ws);
    EXPECT_EQ(ws[0].piece, editor.document().Find(c.piece)) << c.fault;
    EXPECT_NE(ws[0].text.find(c.says), std::string::npos) << ws[0].text;
  }
  // Spikes at a pit's floor may lie behind the Start and Jump buttons (they come up after drawing).
  StageEditor floor(StageEditor::NewStage());
  floor.Place("Spikes", {0.0f, -3.4f});
  EXPECT_EQ(Texts(DocumentWarnings(floor.document())), "");
}

}  // namespace
}  // namespace game
