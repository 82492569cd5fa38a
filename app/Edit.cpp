#include "app/Edit.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/scene/StateDump.h"

namespace app {

StageOutcome PlayStageFile(const std::string& contentDir, const std::string& sceneFile, const std::string& scriptFile) {
  StageOutcome out;
  const std::string dir = MakeTempDir("pathfall-play-");
  if (dir.empty()) {
    out.note = "could not make a temporary data folder";
    return out;
  }
  game::GameOptions options = StageRunOptions(contentDir, dir, scriptFile);
  options.sceneFile = sceneFile;
  LevelEndWatcher watcher;
  {
    game::GameApp gameApp(options);
    gameApp.SetObserver(&watcher);
    std::string error;
    const bool started = gameApp.Start(error);
    engine::Engine::Current current(gameApp.engine());
    if (!started) {
      out.note = error.empty() ? "the stage did not load" : error;
    } else {
      const int limit = FrameLimit(gameApp.script(), options.frameTime);
      bool stepped = true;
      while (!watcher.done() && gameApp.frameIndex() < limit && stepped) stepped = gameApp.Step(error);
      out = watcher.outcome();
      if (!watcher.done()) {
        out.frames = gameApp.frameIndex();
        out.seconds = engine::Time::time();
        out.hash = engine::PoseHash();
        out.note = stepped ? "the level did not end within " + std::to_string(limit) + " frames" : error;
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return out;
}

}  // namespace app
