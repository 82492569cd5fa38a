#pragma once
#include <string>

#include "game/core/GameApp.h"

namespace app {

enum class Mode { Play, Prefs, Help };

struct CommandLine {
  Mode mode = Mode::Play;
  game::GameOptions game;
};

/// The usage text printed by --help and on a bad command line.
const char* Usage();
/// Parses argv; false with `error` set on an unknown flag or a bad value.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
/// $XDG_DATA_HOME/pathfall, else ~/.local/share/pathfall.
std::string DefaultDataDir();

}  // namespace app
