// The editor's commands: each one undone and redone gives back the document exactly; a drag is
// one command; values, sizes and turns keep to their ranges and steps; the start platform takes
// the vehicles along; what may not be changed is refused.
#include <gtest/gtest.h>

#include <functional>

#include "game/editor/PiecePalette.h"
#include "game/editor/StageEditor.h"

namespace game {
namespace {

using json = nlohmann::ordered_json;

TEST(StageEditor, EveryCommandUndoesAndRedoesExactly) {
  StageEditor editor(StageEditor::NewStage());
  // The index is taken once and used by several steps, so it holds only while the steps before
  // them leave FinishLine at its place in the list. The steps also depend on their order: "value"
  // and "delete" look up the Saw that "place" puts down.
  const int finish = editor.document().Find("FinishLine");
  struct Step {
    const char* what;
    std::function<bool(StageEditor&)> run;
  } steps[] = {
      {"place",
       [](StageEditor& e) {
         return e.Place("Saw", {0.3f, 3.1f}) >= 0;
       }},
      {"move",
       [&](StageEditor& e) {
         return e.Move(finish, {2.9f, 0.4f});
       }},
      {"rotate", [&](StageEditor& e) { return e.Rotate(finish, -42.0f); }},
      {"scale",
       [&](StageEditor& e) {
         return e.Scale(finish, {1.3f, 0.7f});
       }},
      {"value",
       [](StageEditor& e) { return e.SetValue(e.document().Find("Saw"), "", "ObstacleController", "timer", 2.5f); }},
      {"stage", [](StageEditor& e) { return e.SetStageValue("vehicleType", 2); }},
      {"colour", [](StageEditor& e) { return e.SetStageColour("path", 0.2f, 0.9f, 0.3f); }},
      {"delete", [](StageEditor& e) { return e.Delete(e.document().Find("Saw")); }},
  };
  // states[0] is the untouched template and states[i] the document after steps[i - 1], so eight
  // steps give nine states. These are full copies, which lets undo and redo be compared with the
  // whole document.
  std::vector<json> states{editor.document().root()};
  for (Step& s : steps) {
    ASSERT_TRUE(s.run(editor)) << s.what;
    // A step that changed nothing would make its undo and redo checks pass without proving
    // anything.
    EXPECT_NE(editor.document().root(), states.back()) << s.what << " changed nothing";
    states.push_back(editor.document().root());
  }
  // Counts down to 1, not 0, because each round compares with states[i - 1]. After it the document
  // is the template again and one more Undo has nothing to take back.
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(editor.document().root(), states[i - 1]) << "undo of " << steps[i - 1].what;
  }
  EXPECT_FALSE(editor.Undo());
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(editor.Redo());
    EXPECT_EQ(editor.document().root(), states[i]) << "redo of " << steps[i - 1].what;
  }
  EXPECT_FALSE(editor.Redo());
  // A new command after an undo drops what could have been redone.
  editor.Undo();
  editor.Place("Block", {0, 5});
  EXPECT_FALSE(editor.canRedo());
}

TEST(StageEditor, ValuesKeepToTheirRangesAndSteps) {
  StageEditor editor(StageEditor::NewStage());
  const int tnt = editor.Place("TNT", {0, 2});
  // A reference, not a copy: the checks below read the piece as it stands after each command.
  const json& doc = editor.document().objects();
  // A number out of range is pulled to the nearest limit and the call still succeeds: 99 becomes
  // 5, and the timer's -3 becomes 0.1.
  ASSERT_TRUE(editor.SetValue(tnt, "", "TNTController", "range", 99.0f));
  EXPECT_EQ(StageDocument::GetField(doc[tnt], "", "TNTController", "range"), 5.0f);
  ASSERT_TRUE(editor.SetValue(tnt, "", "TNTController", "timer", -3.0f));
  EXPECT_EQ(StageDocument::GetField(doc[tnt], "", "TNTController", "timer"), 0.1f);
  // Only what the panel offers: a TNT's force is not a stage maker's.
  EXPECT_FALSE(editor.SetValue(tnt, "", "TNTController", "explosionForce", 10.0f));
  // NaN is refused instead of clamped. It compares false with both limits, so an ordinary clamp
  // would let it through into the document.
  EXPECT_FALSE(editor.SetValue(tnt, "", "TNTController", "range", std::nanf("")));
  ASSERT_TRUE(editor.SetStageValue("maxNodeCount", 100000));
  EXPECT_EQ(editor.document().ink(), 400);
  ASSERT_TRUE(editor.SetStageValue("vehicleType", 7));
  EXPECT_EQ(editor.document().vehicleType(), 3);
  // Choosing a vehicle also has to re-aim the follow camera. Type 7 was clamped to 3, and the
  // camera's target must then be the hips of the Skateboard's rider, or it would follow a vehicle
  // that is not in play.
  EXPECT_EQ(editor.document().SetupValue("FollowCam", "VirtualCamera", "follow"),
            "./Vehicles/Skateboard/VehicleMesh/Rider/Hips");
  // Each axis is clamped by itself: 0 is raised to the smallest scale while 500 is lowered to the
  // largest.
  ASSERT_TRUE(editor.Scale(tnt, {0.0f, 500.0f}));
  EXPECT_EQ(StageDocument::ScaleOf(doc[tnt]).x, PiecePalette::kMinScale);
  EXPECT_EQ(StageDocument::ScaleOf(doc[tnt]).y, PiecePalette::kMaxScale);
  // Angles are wrapped first and then rounded to a step: 362 is 2 after a full turn and rounds to
  // 0, and 268 is -92, which rounds to -90.
  ASSERT_TRUE(editor.Rotate(tnt, 362.0f));
  EXPECT_EQ(StageDocument::RotationZOf(doc[tnt]), 0.0f);
  ASSERT_TRUE(editor.Rotate(tnt, 268.0f));
  EXPECT_EQ(StageDocument::RotationZOf(doc[tnt]), -90.0f);
  // StageSetup is the stage, not a piece.
  EXPECT_FALSE(editor.Delete(editor.document().setupIndex()));
  EXPECT_FALSE(editor.Move(editor.document().setupIndex(), {1, 1}));
  // An index past the end of the list is refused like the setup object. Place answers with an
  // index, so its refusal is -1 and not false.
  EXPECT_FALSE(editor.Move(99, {1, 1}));
  EXPECT_EQ(editor.Place("NoSuchPiece", {0, 0}), -1);
}

TEST(StageEditor, SnappingMeetsEdgesElseTheGridAndTheStartPlatformTakesTheVehicles) {
  StageEditor editor(StageEditor::NewStage());
  const int block = editor.Place("Block", {0.0f, 3.0f});  // 1 x 1, nothing near: the grid
  EXPECT_EQ(StageDocument::PositionOf(editor.document().objects()[block]).x, 0.0f);
  // The grid step is 0.25: 0.13 is nearer to 0.25 than to 0, and 3.06 goes back to 3.0.
  ASSERT_TRUE(editor.Move(block, {0.13f, 3.06f}));
  EXPECT_EQ(StageDocument::PositionOf(editor.document().objects()[block]).x, 0.25f);
  EXPECT_EQ(StageDocument::PositionOf(editor.document().objects()[block]).y, 3.0f);
  // Dropped onto the finish platform's top (y 0): its bottom edge meets it, not the grid's 0.5.
  ASSERT_TRUE(editor.Move(block, {4.0f, 0.62f}));
  EXPECT_EQ(StageDocument::PositionOf(editor.document().objects()[block]).y, 0.5f);
  // The block is 1 high, so at 0.41 its bottom would sink 0.09 below the platform's top. Snapping
  // lifts the centre to 0.5, where the edges touch.
  ASSERT_TRUE(editor.Move(block, {4.0f, 0.41f}));
  EXPECT_EQ(StageDocument::PositionOf(editor.document().objects()[block]).y, 0.5f);
  // With both snapping values at zero a piece stays exactly where it is put, here at 0.41. This
  // also holds for the platform's move below.
  editor.snapping() = {0.0f, 0.0f};
  ASSERT_TRUE(editor.Move(block, {4.03f, 0.41f}));
  EXPECT_EQ(StageDocument::PositionOf(editor.document().objects()[block]).y, 0.41f);

  const engine::Vector3 before = editor.document().vehicleStart();
  ASSERT_TRUE(editor.Move(editor.document().Find("StartPlatform"), {-4.75f, -1.5f}));
  const engine::Vector3 after = editor.document().vehicleStart();
  // The vehicles shift by the same offset as the platform, so the test compares differences and
  // needs no fixed start position.
  EXPECT_FLOAT_EQ(after.x - before.x, -1.0f);
  EXPECT_FLOAT_EQ(after.y - before.y, 0.5f);
  // A single Undo brings the vehicles back, so their shift belongs to the same command as the
  // platform's move.
  ASSERT_TRUE(editor.Undo());
  EXPECT_FLOAT_EQ(editor.document().vehicleStart().x, before.x);
}

}  // namespace
}  // namespace game
