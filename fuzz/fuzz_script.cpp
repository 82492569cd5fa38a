// Input scripts, as --script and the tests feed them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Replay.h"
#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "game/app/GameComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    new engine::Engine();          // the commands are its; it stays current for every input
    game::RegisterGameCommands();  // calls are checked against the registered commands
    app::RegisterReplayCommands();
    return true;
  }();
  (void)registered;
  engine::InputScript script;
  std::string error;
  if (engine::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", script, error))
    (void)script.ToJsonText();
  return 0;
}
