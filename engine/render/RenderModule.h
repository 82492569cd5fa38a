#pragma once

namespace engine {

/// Registers this module's component types with the component registry (the cameras and virtual
/// cameras, lights, mesh, skinned-mesh and line renderers, particle systems), the built-in meshes
/// (so scene files can name them) and the gizmo drawing pass.
void RegisterRenderComponents();

}  // namespace engine
