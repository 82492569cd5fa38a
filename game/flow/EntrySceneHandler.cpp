#include "game/flow/EntrySceneHandler.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/GameManager.h"

namespace game {

void EntrySceneHandler::Awake() {
  MonoSingleton<EntrySceneHandler>::Awake();
  if (!IsStray()) engine::GameObject::DontDestroyOnLoad(gameObject());
}

void EntrySceneHandler::Start() { StartCoroutine(OpenStageRoutine()); }

engine::Routine EntrySceneHandler::OpenStageRoutine() {
  co_await engine::NextFrame{};
  ApplyFrameSettings();
  co_await engine::WaitForSeconds{0.25f};
  engine::Engine::Get().sceneManager().LoadScene(StageToOpen());
}

int EntrySceneHandler::StageToOpen() const {
  engine::SceneManager& scenes = engine::Engine::Get().sceneManager();
  const int firstStage = scenes.GetActiveScene().buildIndex() + 1;
  const int stored = engine::Prefs::GetInt(GameManager::lastPlayedStageKey, firstStage);
  // Stages are build indices 1..N−1. A stored index outside them (the scene list was shortened
  // since it was saved) would ask for a scene that does not exist, or reopen this entry scene.
  const int sceneCount = scenes.sceneCountInBuildSettings();
  if (stored < 1 || stored >= sceneCount) {
    engine::Debug::LogError("EntrySceneHandler: the stored last played stage (\"" + GameManager::lastPlayedStageKey +
                            "\" = " + std::to_string(stored) + ") is not a stage of this build (build indices 1.." +
                            std::to_string(sceneCount - 1) + "); opening the first stage (build index 1) instead");
    return 1;
  }
  return stored;
}

}  // namespace game
