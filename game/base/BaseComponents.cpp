/*
 * Binds the script command for the mute toggle; arguments are refused before ToggleMute runs, so a
 * refused call changes nothing.
 */
#include "game/base/BaseComponents.h"

#include "engine/core/Commands.h"
#include "game/base/Sounds.h"

namespace game {

void RegisterBaseCommands() {
  engine::Commands::Register("Sound.ToggleMute", [](const nlohmann::json& args, std::string& error) {
    if (!engine::Commands::NoArgs(args, error)) return false;
    ToggleMute();
    return true;
  });
}

}  // namespace game
