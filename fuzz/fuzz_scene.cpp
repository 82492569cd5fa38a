// Scene files and the prefabs they name, loaded against the real content folder and every
// component the game registers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "game/app/GameComponents.h"

// Loads each input as scene text into the active scene of one engine, which the first call creates
// and fills with the registered components. Whether or not loading succeeds, the scene is then
// unloaded and the debug history cleared, so that objects and messages do not pile up from one
// input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine* engine = [] {
    auto* e = new engine::Engine();
    engine::Debug::SetEchoToStdout(false);
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    e->sceneManager().SetBuildList({}, PATHFALL_CONTENT_DIR);
    return e;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  engine::SceneManager& sm = engine->sceneManager();
  engine::SceneLoader::LoadSceneFromText(PATHFALL_CONTENT_DIR, "scenes/Fuzz.json", text, sm.GetActiveScene(), error);
  sm.UnloadActiveScene();
  engine::Debug::ClearHistory();
  return 0;
}
