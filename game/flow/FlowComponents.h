#pragma once

namespace game {

/// Registers the component types of this folder with the engine's component registry, and the
/// LevelManager's button methods (OnStartButtonPressed, OnJumpButtonPressed).
void RegisterFlowComponents();

/// Registers the flow's script commands (GameManager.StartGame, .EndGame [bool], .NextStage,
/// .RestartStage); each acts on the live GameManager.
void RegisterFlowCommands();

}  // namespace game
