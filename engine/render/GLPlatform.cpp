/*
 * Answers which GL context is current, whether it can run the renderer and how shader source must
 * read for it. The preprocessor picks a browser or a desktop set of the same three functions, so
 * callers need no platform checks.
 */
#include "engine/render/GLPlatformInternal.h"

#include <cstdint>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#else
#include "engine/sdl/SdlLibrary.h"
#endif

namespace engine::glplatform {

#ifdef __EMSCRIPTEN__

void* CurrentContext() {
  return reinterpret_cast<void*>(static_cast<intptr_t>(emscripten_webgl_get_current_context()));
}

bool ContextSupported(std::string& error) {
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE c = emscripten_webgl_get_current_context();
  EmscriptenWebGLContextAttributes attrs;
  // Handles of zero or below mean no context; `attrs` may be read only after the query succeeds.
  if (c <= 0 || emscripten_webgl_get_context_attributes(c, &attrs) != EMSCRIPTEN_RESULT_SUCCESS) {
    error = "the renderer needs a current WebGL2 context; there is none";
    return false;
  }
  if (attrs.majorVersion < 2) {
    error = "the renderer needs WebGL2; the canvas offers WebGL " + std::to_string(attrs.majorVersion);
    return false;
  }
  return true;
}

std::string PortShaderSource(const std::string& source) {
  static const std::string kDesktop = "#version 330 core";
  const size_t at = source.find(kDesktop);
  // Source without the desktop version line passes through unchanged.
  if (at == std::string::npos) return source;
  std::string out = source;
  out.replace(at, kDesktop.size(),
              "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;");
  return out;
}

#else

// No SDL loaded, no SDL context: asking must not load the library.
void* CurrentContext() {
  const sdl::Api* sdl = sdl::Loaded();
  return sdl ? sdl->GL_GetCurrentContext() : nullptr;
}

bool ContextSupported(std::string& error) {
  // epoxy reports the version as ten times the major number plus the minor, so 33 is OpenGL 3.3.
  if (epoxy_gl_version() >= 33) return true;
  error = "the renderer needs OpenGL 3.3 core; the current context offers " + std::to_string(epoxy_gl_version());
  return false;
}

std::string PortShaderSource(const std::string& source) { return source; }

#endif

}  // namespace engine::glplatform
