#include "game/app/StageCheck.h"

#include "engine/EngineComponents.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/SceneLoader.h"
#include "game/app/GameComponents.h"
#include "game/editor/MyStages.h"
#include "game/editor/ShareCode.h"

namespace game {

bool CheckStage(const std::string& contentDir, const std::string& name, const std::string& text, StageDocument& out,
                std::string& error) {
  {
    engine::Engine scratch;                 // current on this thread until it goes, then the caller's again
    engine::Debug::SetEchoToStdout(false);  // its own log; the refusal is in `error`
    engine::RegisterEngineComponents();
    RegisterGameComponents();
    scratch.sceneManager().SetBuildList({}, contentDir);
    // The loader counts the values against its limits before any tree is built.
    const bool loads =
        engine::SceneLoader::LoadSceneFromText(contentDir, name, text, scratch.sceneManager().GetActiveScene(), error);
    scratch.sceneManager().UnloadActiveScene();
    if (!loads) return false;
  }
  return StageDocument::FromText(name, text, out, error);
}

bool ImportSharedStage(const std::string& contentDir, const std::string& dataDir, const std::string& code,
                       std::string& path, std::string& error) {
  std::string text;
  if (!ShareCode::Decode(code, text, error)) return false;
  StageDocument doc;
  if (!CheckStage(contentDir, "the shared stage", text, doc, error)) {
    error = "the code's stage is refused: " + error;
    return false;
  }
  return MyStages::SaveNew(dataDir, MyStages::ImportName(text), doc, path, error);
}

}  // namespace game
