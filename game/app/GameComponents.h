#pragma once

namespace game {

/// Registers every game component type with the engine's component registry.
void RegisterGameComponents();

/// Registers the game's script commands (GameManager.StartGame, .EndGame [bool], .NextStage,
/// .RestartStage); each acts on the live GameManager.
void RegisterGameCommands();

}  // namespace game
