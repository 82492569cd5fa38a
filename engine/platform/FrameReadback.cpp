/*
 * Copies the back buffer to memory; call it before the swap, which leaves that buffer's contents
 * undefined.
 */
#include "engine/platform/FrameReadback.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

bool ReadDefaultFramebuffer(int width, int height, std::vector<uint8_t>& rgba) {
  if (!SDL_GL_GetCurrentContext() || width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows are written without padding, matching the width * height * 4 bytes allocated.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
