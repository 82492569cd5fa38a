#pragma once

namespace game {

/// Registers the component types of this folder with the engine's component registry.
void RegisterReportingComponents();

}  // namespace game
