#pragma once
// The engine's composition root: the one place that knows every engine folder.

namespace engine {

/// Registers the engine's own component types with the current engine and sets the scene loader up
/// as its scene manager's reader (called once for each engine, after it is made).
void RegisterEngineComponents();

}  // namespace engine
