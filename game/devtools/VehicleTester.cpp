/*
 * Start launches a coroutine that signals the level one frame later.
 */
#include "game/devtools/VehicleTester.h"

#include "game/base/LevelSignals.h"

namespace game {

void VehicleTester::Start() { StartCoroutine(PressStart()); }

engine::Routine VehicleTester::PressStart() {
  co_await engine::NextFrame{};
  // Without a LevelSignals instance the press is silently skipped.
  if (LevelSignals* level = LevelSignals::instance().Get()) level->OnStartButtonPressed();
}

}  // namespace game
