#pragma once
// Internal to the GL backend: the one place that knows which GL it runs on. The desktop has an
// OpenGL 3.3 core context (libepoxy, SDL); the browser has WebGL2, which is OpenGL ES 3.0 with
// GLSL ES 3.00. The shaders are written once in GLSL 3.30 and ported here at compile time.
#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::glplatform {

/// The context current on this thread, to tell later whether it is still the one our objects
/// belong to; null when there is none.
void* CurrentContext();

/// True when the current context can run the renderer; `error` says what it offers otherwise.
bool ContextSupported(std::string& error);

/// A shader's full source as the current GL compiles it. GLSL ES 3.00 has the same language as
/// GLSL 3.30 for what the built-in programs use, but its own version line and no default float
/// precision in fragment shaders, so both are set here.
std::string PortShaderSource(const std::string& source);

}  // namespace engine::glplatform
