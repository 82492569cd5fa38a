#pragma once
#include <string>

#include "app/Check.h"
#include "app/Solve.h"
#include "game/app/GameApp.h"

namespace app {

enum class Mode { Play, Prefs, Verify, Solve, Check, Share, Import, Edit, Help };

struct CommandLine {
  Mode mode = Mode::Play;
  game::GameOptions game;
  std::string recordFile;        ///< --record: write what was played as a replay
  std::string replayFile;        ///< --replay: play a recorded replay back
  int stage = 0;                 ///< --stage: build index opened at launch (stored as the last played); 0: the store's
  std::string help;              ///< Mode::Help: the usage text of the command asked about
  int jobs = 0;                  ///< verify and solve --jobs: runs at once; 0: one per core
  bool difficulty = false;       ///< verify --difficulty: each stage's win rate from a stroke search
  int difficultyAttempts = 200;  ///< verify --attempts: that search's attempts per stage
  std::string isolation;         ///< verify and solve --isolation: "threads" or "fork"; empty: the command's default
  SolveOptions solve;            ///< Mode::Solve: the stage and the search's limits (jobs: above)
  std::string stageFile;         ///< share FILE; edit [STAGE|FILE] (empty: a new stage)
  std::string shareCode;         ///< import CODE
  std::string editScript;        ///< edit --script: editor commands run on the stage, one a line
  bool editWinRate = false;      ///< edit --win-rate: the live win rate headless too
  /// --replay-any-content: play a --replay recorded on other content, with a warning
  bool replayAnyContent = false;
  CheckOptions check;  ///< Mode::Check: the stage or scene file to check
};

/// Parses argv: the game's options, or one of the commands `prefs`, `verify` and `solve` with theirs.
/// False with `error` set on an unknown option or command, a missing value, or a value the
/// option's type or range does not hold; `--help` gives Mode::Help with `help` set.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
/// $XDG_DATA_HOME/pathfall, else ~/.local/share/pathfall.
std::string DefaultDataDir();

}  // namespace app
