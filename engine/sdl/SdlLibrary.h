#pragma once
// Private to the engine's platform, audio and render files: libSDL2, opened the first time a
// window, an offscreen context, a sound device or a rumble device is wanted. The executable does
// not link SDL, so headless runs (and every process they fork) never map it and the dozens of
// libraries it pulls in. The SDL headers are still used for their types and constants.
#include <SDL.h>

#include <string>

namespace engine::sdl {

// Every SDL function the engine (and the tests that push events) calls, without its SDL_ prefix.
#define PATHFALL_SDL_FUNCTIONS(X) \
  X(Init)                         \
  X(InitSubSystem)                \
  X(QuitSubSystem)                \
  X(WasInit)                      \
  X(Quit)                         \
  X(GetError)                     \
  X(SetHint)                      \
  X(ResetHint)                    \
  X(GetCurrentVideoDriver)        \
  X(CreateWindow)                 \
  X(DestroyWindow)                \
  X(GetWindowSize)                \
  X(SetWindowSize)                \
  X(GetWindowDisplayIndex)        \
  X(GetCurrentDisplayMode)        \
  X(DisableScreenSaver)           \
  X(GL_SetAttribute)              \
  X(GL_CreateContext)             \
  X(GL_DeleteContext)             \
  X(GL_MakeCurrent)               \
  X(GL_GetCurrentContext)         \
  X(GL_GetCurrentWindow)          \
  X(GL_SetSwapInterval)           \
  X(GL_SwapWindow)                \
  X(GL_GetDrawableSize)           \
  X(PollEvent)                    \
  X(WaitEventTimeout)             \
  X(PushEvent)                    \
  X(FlushEvents)                  \
  X(OpenAudioDevice)              \
  X(CloseAudioDevice)             \
  X(PauseAudioDevice)             \
  X(QueueAudio)                   \
  X(GetQueuedAudioSize)           \
  X(NumHaptics)                   \
  X(HapticOpen)                   \
  X(HapticClose)                  \
  X(HapticName)                   \
  X(HapticIndex)                  \
  X(HapticRumbleSupported)        \
  X(HapticRumbleInit)             \
  X(HapticRumblePlay)

// The SDL functions, resolved: `api->CreateWindow(...)` calls SDL_CreateWindow.
struct Api {
#define PATHFALL_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  PATHFALL_SDL_FUNCTIONS(PATHFALL_SDL_POINTER)
#undef PATHFALL_SDL_POINTER
};

// The library's file name, as the dynamic loader looks it up.
inline constexpr const char* kLibraryFile = "libSDL2-2.0.so.0";

// The table, loading SDL on the first call (from any thread; it loads once). Null when the
// library or one of its functions is missing; `error` then says which, with the loader's words.
// A failure is remembered: later calls report the same error without trying again.
const Api* Load(std::string& error);

// The table if SDL is already loaded, else null. For teardown and queries that must not load
// SDL only to find that nothing of it was ever opened.
const Api* Loaded();

// Opens `file` and resolves every function above into `api`; false with `error` set when the
// file or a function is missing (the handle is then closed again). Load() runs this once on
// kLibraryFile; it is apart so that a missing library can be tried without losing the real one.
bool Resolve(const char* file, Api& api, std::string& error);

}  // namespace engine::sdl
