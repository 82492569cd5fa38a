#pragma once

namespace engine {

/// Registers this module's component types with the component registry.
void RegisterRenderComponents();

}  // namespace engine
