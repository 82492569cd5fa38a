// Replay files, as --replay reads them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Replay.h"
#include "engine/core/Engine.h"
#include "game/app/GameComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    new engine::Engine();  // the commands are its; it stays current for every input
    game::RegisterGameCommands();
    app::RegisterReplayCommands();
    return true;
  }();
  (void)registered;
  app::Replay replay;
  std::string error;
  app::LoadReplayText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.replay.json", replay, error);
  return 0;
}
