#include "engine/render/RenderModule.h"

#include "engine/render/BuiltinResources.h"
#include "engine/render/Camera.h"
#include "engine/render/Gizmos.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Scene files name meshes and materials through the MeshFilter and MeshRenderer fields; their
// format is written at the top of engine/render/MeshRenderer.h.
void RegisterRenderComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<Camera>();
  r.Register<Light>();
  r.Register<MeshFilter>();
  r.Register<MeshRenderer>();
  r.Register<SkinnedMeshRenderer>();
  r.Register<LineRenderer>();
  r.Register<ParticleSystem>();
  r.Register<VirtualCamera>();
  r.Register<CameraBrain>();
  // The built-in meshes, so that scene files can name them, and the gizmo drawing pass.
  BuiltinResources::RegisterMeshes();
  Gizmos::Install();
}

}  // namespace engine
