#include "engine/render/OffscreenContext.h"

#include <SDL.h>

namespace engine {

OffscreenContext::~OffscreenContext() { Destroy(); }

bool OffscreenContext::Create(int width, int height, std::string& error) {
  Destroy();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL video init failed: ") + SDL_GetError();
      return false;
    }
    ownsVideo_ = true;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("pathfall-offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                   height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) {
    error = std::string("no window: ") + SDL_GetError();
    Destroy();
    return false;
  }
  window_ = w;
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    error = std::string("no GL 3.3 core context: ") + SDL_GetError();
    Destroy();
    return false;
  }
  context_ = c;
  SDL_GL_MakeCurrent(w, c);
  SDL_GL_SetSwapInterval(0);
  return true;
}

void OffscreenContext::Destroy() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  context_ = window_ = nullptr;
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ownsVideo_ = false;
}

}  // namespace engine
