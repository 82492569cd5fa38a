#pragma once
// The editor's model: a stage document and the commands that change it. Every change is a
// command that can be undone (place, move, rotate, scale, set a value, delete, the stage's own
// settings); undo and redo walk the list. Snapping belongs to the command: positions keep to the
// track plane (z = 0 for what the ride touches), to the grid, and to the edges of the pieces
// nearby; sizes and values keep to their ranges.
//
//   StageEditor editor(StageEditor::NewStage());
//   int saw = editor.Place("Saw", {1.2f, 3.0f});
//   editor.Move(saw, {1.5f, 3.1f});
//   editor.SetValue(saw, "", "ObstacleController", "timer", 1.5f);
//   editor.Undo();
//   editor.Save(path, error);
#include <string>
#include <vector>

#include "game/editor/StageDocument.h"

namespace game {

class StageEditor {
 public:
  struct Snapping {
    float grid = 0.25f;  ///< world units; 0: no grid
    float edge = 0.2f;   ///< a piece's edge within this of a neighbour's edge meets it; 0: none
  };

  explicit StageEditor(StageDocument document) : doc_(std::move(document)) {}
  /// The template for a new stage: StageSetup, a start platform with the bicycle, a gap, a
  /// finish platform with the finish line.
  static StageDocument NewStage();

  const StageDocument& document() const { return doc_; }
  Snapping& snapping() { return snap_; }

  // ---- the commands (each one step of undo); a piece is its index among the scene's roots ----
  /// Places a piece of the palette's kind `kind` at `at` (snapped); its index, or −1 for an
  /// unknown kind. Its name is the kind's, numbered when the name is taken.
  int Place(const std::string& kind, engine::Vector2 at);
  /// Moves a piece to `to` (snapped). With `continuing` the move joins the previous one when that
  /// moved the same piece: a drag is one command. The start platform takes the vehicles with it.
  bool Move(int piece, engine::Vector2 to, bool continuing = false);
  /// Turns a piece to `degrees` about z (snapped to 5° steps), keeping its other turns.
  bool Rotate(int piece, float degrees, bool continuing = false);
  /// Sets a piece's scale in the track plane, each axis kept from kMinScale to kMaxScale.
  bool Scale(int piece, engine::Vector2 scale, bool continuing = false);
  /// Sets a tuning value the piece's kind offers, kept within its range; false for a value the
  /// kind does not offer (the panel shows only what may be tuned).
  bool SetValue(int piece, const std::string& path, const std::string& component, const std::string& field,
                float value);
  /// Sets one of the stage's own settings (StageTuning: ink, vehicle), kept within its range;
  /// a new vehicle is also followed by the ride camera.
  bool SetStageValue(const std::string& field, float value);
  /// Sets a colour of the stage's palette: "sky" (the camera's background and the ambiance's sky),
  /// "path" (the drawn path's nodes and segments), each channel kept within 0 to 1.
  bool SetStageColour(const std::string& which, float r, float g, float b);
  /// Deletes a piece; StageSetup cannot be deleted.
  bool Delete(int piece);

  bool Undo();
  bool Redo();
  bool canUndo() const { return done_ > 0; }
  bool canRedo() const { return done_ < static_cast<int>(history_.size()); }
  /// Commands done (and not undone), for tests and the panel.
  int commandCount() const { return done_; }

  /// Writes the stage file to `path` through OutputFile (whole or not at all).
  bool Save(const std::string& path, std::string& error) const;

  /// Where `at` lands for `piece` (its footprint's edges pulled to its neighbours' edges within
  /// the edge distance, else to the grid).
  engine::Vector2 Snap(int piece, engine::Vector2 at) const;

 private:
  // One object replaced, inserted (before null) or erased (after null) at `index`.
  struct Change {
    int index;
    nlohmann::ordered_json before, after;
  };
  struct Command {
    std::string kind;  // "move", "rotate"... (joins a continuing command of its kind and piece)
    int piece;
    std::vector<Change> changes;
  };
  void Apply(const Change& c, bool forward);
  void Do(Command command, bool continuing);
  bool IsPiece(int piece) const;
  std::string FreeName(const std::string& base) const;

  StageDocument doc_;
  Snapping snap_;
  std::vector<Command> history_;
  int done_ = 0;  // history_[0, done_) is done; the rest can be redone
};

}  // namespace game
