#pragma once
#include <string>

#include "game/app/GameApp.h"

namespace app {

enum class Mode { Play, Prefs, Verify, Help };

struct CommandLine {
  Mode mode = Mode::Play;
  game::GameOptions game;
  std::string recordFile;  ///< --record: write what was played as a replay
  std::string replayFile;  ///< --replay: play a recorded replay back
  int stage = 0;           ///< --stage: build index opened at launch (stored as the last played); 0: the store's
};

/// The usage text printed by --help and on a bad command line.
const char* Usage();
/// Parses argv; false with `error` set on an unknown flag or a bad value.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
/// $XDG_DATA_HOME/pathfall, else ~/.local/share/pathfall.
std::string DefaultDataDir();

}  // namespace app
