#pragma once

namespace game {

/// Registers the base kit's script command (Sound.ToggleMute, no arguments). The base kit has no
/// component types of its own; its sounds are made at start-up (RegisterGameSounds).
void RegisterBaseCommands();

}  // namespace game
