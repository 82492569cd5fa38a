#pragma once
// One editing session of one engine: the stage's editor (its document and commands), where it is
// saved, what is selected, and the requests the editor's screen makes of the host (play the
// stage, come back to editing), which the host carries out between frames.
#include <memory>
#include <string>

#include "engine/core/EngineContext.h"
#include "game/editor/StageEditor.h"
#include "game/editor/WinRate.h"

namespace game {

struct EditorSession {
  std::unique_ptr<StageEditor> editor;  ///< null: no editing session in this engine
  std::string contentDir;
  std::string dataDir;
  std::string saveTo;  ///< the stage's file; empty: saved among my stages under `name` on first save
  std::string name = "MyStage";
  int selected = -1;   ///< the selected piece's index, −1 none
  std::string status;  ///< the last thing said to the stage maker (saved, refused...)
  bool playRequested = false;
  bool editRequested = false;
  bool playing = false;
  /// The stage map asked for the editor on `openFile` (empty: a new stage); closing it (Escape)
  /// goes back to the build's stage `returnTo`.
  bool openRequested = false;
  std::string openFile;
  int returnTo = -1;
  bool exitRequested = false;
  /// The live win rate's search (null: none shown); set by the host.
  std::unique_ptr<WinRateSource> winRate;
  bool showStroke = false;
  int palette = 0;  ///< the next of the editor's palettes COLOURS gives  ///< the first winning stroke drawn faintly
  std::string searched;  ///< the stage text the win rate's search was last started on
  /// The editor's camera, kept across rebuilds of the view and plays: x, y and vertical fov.
  float viewX = 0, viewY = 1, viewFov = 60;
  bool viewSet = false;

  static EditorSession& Get() { return engine::EngineContext::Current().Get<EditorSession>(); }
  /// Saves the document to `saveTo` (choosing it among my stages the first time); false with
  /// `status` saying why.
  bool Save();
  /// Runs one editor command written as a line (a `pathfall edit --script` file):
  ///   place KIND X Y | move NAME X Y | rotate NAME DEGREES | scale NAME SX SY
  ///   set NAME PATH COMPONENT FIELD VALUE (PATH "." for the piece itself) | stage FIELD VALUE
  ///   colour sky|path R G B | delete NAME | select NAME | undo | redo | save | play
  /// Blank lines and lines from '#' on are skipped. False with `error` for a line it cannot run.
  bool Run(const std::string& line, std::string& error);
};

}  // namespace game
