#pragma once
// The engine's composition root: the one place that knows every engine folder.

namespace engine {

/// Registers the engine's own component types and sets the scene loader up as the scene manager's
/// reader (called once at start-up and by tests).
void RegisterEngineComponents();

}  // namespace engine
