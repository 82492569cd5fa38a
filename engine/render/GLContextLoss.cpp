// A lost GL context (a browser may take WebGL away: a GPU reset, too many pages with contexts, a
// driver update) takes every GPU object with it. What the backend keeps on the CPU side (meshes,
// textures, UI atlases) is copied up again as it is drawn; only the programs and shared buffers
// are made at once, by a new backend.
#include "engine/render/GLBackendInternal.h"
#include "engine/render/GLStateInternal.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void GLBackend::ForgetObjects() { impl_->context = nullptr; }

bool RenderSystem::RebuildGLAfterContextLoss(std::string& error) {
  if (gl_) gl_->ForgetObjects();
  gl_.reset();
  return UseGL(error);
}

}  // namespace engine
