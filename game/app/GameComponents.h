#pragma once
// The game's composition root for registration: each folder registers its own component types and
// calls in its <Folder>Components.cpp; this calls them all.

namespace game {

/// Registers every game component type with the engine's component registry (each folder's own,
/// with the button methods that belong to them).
void RegisterGameComponents();

/// Registers the game's script commands (GameManager.StartGame, .EndGame [bool], .NextStage,
/// .RestartStage, Sound.ToggleMute); each GameManager command acts on the live GameManager.
void RegisterGameCommands();

}  // namespace game
