/*
 * Keeps one pause flag per engine context. Reading goes through Find and takes a missing state as
 * not paused, so Set need not have run first.
 */
#include "game/base/GamePause.h"

#include "engine/core/EngineContext.h"

namespace game {
namespace {

struct PauseState {
  bool paused = false;
};

}  // namespace

void GamePause::Set(bool paused) { engine::EngineContext::Current().Get<PauseState>().paused = paused; }

bool GamePause::paused() { return paused(engine::EngineContext::Current()); }

bool GamePause::paused(engine::EngineContext& context) {
  const PauseState* state = context.Find<PauseState>();
  return state && state->paused;
}

}  // namespace game
