/*
 * Opens a hidden SDL window with an OpenGL 3.3 core context and makes that context current. Create
 * first tears down what an earlier call made, and a failure after the video start goes through
 * Destroy, so a half-built state is released too.
 */
#include "engine/render/OffscreenContext.h"

#include "engine/sdl/SdlLibrary.h"

namespace engine {

OffscreenContext::~OffscreenContext() { Destroy(); }

bool OffscreenContext::Create(int width, int height, std::string& error) {
  Destroy();
  const sdl::Api* sdl = sdl::Load(error);
  if (!sdl) return false;
  // Video that was already running belongs to someone else, and Destroy leaves it on.
  if (!sdl->WasInit(SDL_INIT_VIDEO)) {
    if (sdl->InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("SDL video init failed: ") + sdl->GetError();
      return false;
    }
    ownsVideo_ = true;
  }
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = sdl->CreateWindow("pathfall-offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                    height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) {
    // The message is read before Destroy makes further SDL calls that could replace it.
    error = std::string("no window: ") + sdl->GetError();
    Destroy();
    return false;
  }
  window_ = w;
  SDL_GLContext c = sdl->GL_CreateContext(w);
  if (!c) {
    error = std::string("no GL 3.3 core context: ") + sdl->GetError();
    Destroy();
    return false;
  }
  context_ = c;
  sdl->GL_MakeCurrent(w, c);
  sdl->GL_SetSwapInterval(0);
  return true;
}

void OffscreenContext::Destroy() {
  // Something was made only if SDL was loaded for it.
  const sdl::Api* sdl = sdl::Loaded();
  if (!sdl) return;
  // Released in reverse order of creation: context, window, then the video subsystem.
  if (context_) sdl->GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) sdl->DestroyWindow(static_cast<SDL_Window*>(window_));
  context_ = window_ = nullptr;
  if (ownsVideo_) sdl->QuitSubSystem(SDL_INIT_VIDEO);
  ownsVideo_ = false;
}

}  // namespace engine
