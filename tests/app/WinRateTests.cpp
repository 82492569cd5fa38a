// The editor's live win rate: a search of the stage as it stands that ends with both rates (or
// "no win found"), and that a change drops without waiting for it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/Edit.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "game/editor/StageEditor.h"

namespace app {
namespace {

bool WaitDone(SolverWinRate& rate) {
  for (int i = 0; i < 1200 && !rate.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return rate.done();
}

TEST(EditorWinRate, TheTemplateIsSearchedAndAnUnreachableFinishWinsNothing) {
  engine::Engine engine;
  engine::Debug::SetEchoToStdout(false);
  constexpr int kAttempts = 40;
  SolverWinRate rate(PATHFALL_CONTENT_DIR, 4, kAttempts);
  EXPECT_EQ(rate.Text(), "");
  game::StageEditor editor(game::StageEditor::NewStage());
  // A first search dropped at once by a change: the second one is what is shown.
  rate.Restart(editor.document().ToText());
  const auto before = std::chrono::steady_clock::now();
  editor.SetStageValue("maxNodeCount", 14);
  rate.Restart(editor.document().ToText());
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));  // not waited for
  EXPECT_NE(rate.Text().find("searching"), std::string::npos) << rate.Text();
  ASSERT_TRUE(WaitDone(rate));
  const std::string open = rate.Text();
  EXPECT_NE(open.find("% ["), std::string::npos) << open;  // a rate with its interval
  EXPECT_NE(open.find("without"), std::string::npos) << open;
  EXPECT_NE(open.find(std::to_string(kAttempts) + " attempts"), std::string::npos) << open;

  // Its first winning stroke, read back into the track plane, lies about the gap.
  const std::vector<engine::Vector2> stroke = rate.FirstWinStroke();
  ASSERT_GE(stroke.size(), 2u);
  for (const engine::Vector2& p : stroke) {
    EXPECT_GT(p.x, -6.0f);
    EXPECT_LT(p.x, 6.0f);
    EXPECT_GT(p.y, -3.0f);
    EXPECT_LT(p.y, 5.0f);
  }

  // The finish high out of reach: nothing wins.
  editor.Move(editor.document().Find("FinishLine"), {2.6f, 14.0f});
  rate.Restart(editor.document().ToText());
  ASSERT_TRUE(WaitDone(rate));
  EXPECT_EQ(rate.Text(), "no win found in " + std::to_string(kAttempts) + " attempts");
  EXPECT_TRUE(rate.FirstWinStroke().empty());
}

}  // namespace
}  // namespace app
