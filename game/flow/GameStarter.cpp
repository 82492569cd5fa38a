#include "game/flow/GameStarter.h"

#include "engine/core/Debug.h"
#include "game/flow/GameManager.h"

namespace game {

void GameStarter::Start() { StartCoroutine(StartGameRoutine()); }

engine::Routine GameStarter::StartGameRoutine() {
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  if (GameManager::instance() == nullptr) {
    // A stage scene without its GameManager is a content fault: say so rather than crash.
    engine::Debug::LogError("GameStarter on '" + gameObject()->name +
                            "': the scene has no GameManager, so the level cannot start");
    co_return;
  }
  GameManager::instance()->StartGame();
}

}  // namespace game
