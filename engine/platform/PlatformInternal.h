#pragma once
// Private to engine/platform: the SDL state behind Platform.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/sdl/SdlLibrary.h"

namespace engine {

struct Platform::Impl {
  const sdl::Api* sdl = nullptr;  // the loaded SDL, from Open on; Close forgets it with the rest
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_Haptic* haptic = nullptr;
  std::shared_ptr<SDL_Haptic*> hapticOpen;  // the haptics backend's view of `haptic`: gone once closed
  bool offscreen = false;
  bool vsync = false;
  int refreshRate = 0;
  bool minimized = false;   // the window is minimised
  bool background = false;  // the app is in the background (phones)
  bool pausedNotified = false;
  // SDL's (touch device, finger) -> Input's finger id. Ids from 1 up; 0 is the mouse's finger.
  std::vector<std::pair<std::pair<int64_t, int64_t>, int>> fingers;
  int nextFingerId = 1;

  void HandleEvent(const SDL_Event& e, Engine& engine);
  void UpdatePause(Engine& engine);
  void UpdateScreenSize();
  int FingerId(int64_t touch, int64_t finger, bool create);
  void ReleaseFinger(int64_t touch, int64_t finger);
  void OpenHaptics();
  void CloseHaptics();
};

}  // namespace engine
