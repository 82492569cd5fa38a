#include "engine/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace engine::sdl {
namespace {

// The one state of the engine kept for the whole process rather than per engine: SDL is a
// process-wide library, mapped once, so its function table is too. It is written exactly once,
// under call_once, the first time any engine on any thread wants SDL (it is still loaded at run
// time, never at start-up), and only read after that, so engines on several threads share it
// without a lock. What SDL opens (windows, devices, the audio subsystem's holds) belongs to the
// engine or platform object that opened it.
struct Library {
  Api api;
  std::string error;
  std::once_flag once;
  // Stays null until api is completely filled, so a non-null value means every entry can be
  // called.
  std::atomic<const Api*> ready{nullptr};
};

Library& TheLibrary() {
  static Library library;
  return library;
}

// dlerror clears its message as it returns it, so call this once per failure, before another dl
// call replaces the text.
std::string LoaderError() {
  const char* why = dlerror();
  return why ? why : "no reason given";
}

}  // namespace

bool Resolve(const char* file, Api& api, std::string& error) {
  // RTLD_LOCAL: SDL's symbols (and those of what it loads) stay out of the global namespace.
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    error = std::string("could not load SDL (") + file + "): " + LoaderError();
    return false;
  }
  Api resolved;
  bool complete = true;
// Expanded once per listed function. The first missing symbol clears complete, which skips the
// rest and keeps error on that first name. The bare dlerror call drops any stale message before
// dlsym.
#define PATHFALL_SDL_RESOLVE(name)                                                                            \
  if (complete) {                                                                                             \
    dlerror();                                                                                                \
    resolved.name = reinterpret_cast<decltype(resolved.name)>(dlsym(handle, "SDL_" #name));                   \
    if (!resolved.name) {                                                                                     \
      error = std::string("could not load SDL: ") + file + " has no SDL_" #name + " (" + LoaderError() + ")"; \
      complete = false;                                                                                       \
    }                                                                                                         \
  }
  PATHFALL_SDL_FUNCTIONS(PATHFALL_SDL_RESOLVE)
#undef PATHFALL_SDL_RESOLVE
  if (!complete) {
    dlclose(handle);
    return false;
  }
  // The handle stays open for the life of the process: SDL is never unloaded under its threads.
  api = resolved;
  return true;
}

const Api* Load(std::string& error) {
  Library& lib = TheLibrary();
  // Threads arriving during the first load wait here until it ends. On failure ready stays null
  // and lib.error keeps the text that later calls copy out.
  std::call_once(lib.once, [&lib] {
    if (Resolve(kLibraryFile, lib.api, lib.error)) lib.ready.store(&lib.api, std::memory_order_release);
  });
  const Api* api = lib.ready.load(std::memory_order_acquire);
  if (!api) error = lib.error;
  return api;
}

const Api* Loaded() { return TheLibrary().ready.load(std::memory_order_acquire); }

}  // namespace engine::sdl
