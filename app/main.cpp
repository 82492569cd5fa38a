// pathfall: plays the game in a window, or headless with a fixed frame time; `prefs` lists the
// settings store, `verify` plays every stage's solution, `solve` searches for a winning play of a
// stage, `check` prints where stages cannot work as meant. The options are declared in Options.cpp.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/Check.h"
#include "app/ChildPool.h"
#include "app/Edit.h"
#include "app/Options.h"
#include "app/Replay.h"
#include "app/Share.h"
#include "app/Solve.h"
#include "app/Verify.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"

#ifndef PATHFALL_CONTENT_DIR
#define PATHFALL_CONTENT_DIR "content"
#endif

namespace {

int ListPrefs(const std::string& dataDir) {
  engine::Engine owner;  // the store belongs to an engine
  engine::Prefs::Open(dataDir);
  for (const engine::Prefs::Entry& e : engine::Prefs::All()) {
    if (e.isFloat) {
      std::printf("%s\tfloat\t%g\n", e.key.c_str(), static_cast<double>(e.floatValue));
    } else {
      std::printf("%s\tint\t%d\n", e.key.c_str(), e.intValue);
    }
  }
  engine::Prefs::Close();
  return 0;
}

// --stage N: the build must hold stage N (index 0 is the entry scene); the store then names it
// as the last played stage, which the entry scene opens. False with `error` set otherwise.
bool SeedStage(const app::CommandLine& cl, std::string& error) {
  int scenes = 0;
  {
    engine::Engine reader;
    if (!reader.sceneManager().LoadBuildList(cl.game.contentDir, error)) return false;
    scenes = static_cast<int>(reader.sceneManager().buildList().size());
  }
  if (cl.stage >= scenes) {
    error = "--stage " + std::to_string(cl.stage) + ": the build has stages 1 to " + std::to_string(scenes - 1);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(cl.game.dataDir, ec);
  app::SeedStore(cl.game.dataDir, cl.stage);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  app::CommandLine cl;
  std::string error;
  if (!app::ParseCommandLine(argc, argv, cl, error)) {
    std::cerr << "pathfall: " << error << "\nRun with --help for the options.\n";
    return 2;
  }
  switch (cl.mode) {
    case app::Mode::Help:
      std::cout << cl.help;
      return 0;
    case app::Mode::Check: {
      app::CheckOptions check = cl.check;
      check.contentDir = cl.game.contentDir.empty() ? PATHFALL_CONTENT_DIR : cl.game.contentDir;
      return app::RunCheck(check);
    }
    case app::Mode::Prefs:
      return ListPrefs(cl.game.dataDir);
    case app::Mode::Verify: {
      app::VerifyOptions verify;
      verify.contentDir = cl.game.contentDir.empty() ? PATHFALL_CONTENT_DIR : cl.game.contentDir;
      verify.jobs = cl.jobs > 0 ? cl.jobs : app::CoreCount();
      verify.difficulty = cl.difficulty;
      verify.difficultyAttempts = cl.difficultyAttempts;
      if (!cl.isolation.empty())
        verify.isolation = cl.isolation == "fork" ? app::Isolation::Fork : app::Isolation::Threads;
      return app::RunVerify(verify);
    }
    case app::Mode::Solve: {
      app::SolveOptions solve = cl.solve;
      solve.contentDir = cl.game.contentDir.empty() ? PATHFALL_CONTENT_DIR : cl.game.contentDir;
      solve.jobs = cl.jobs > 0 ? cl.jobs : app::CoreCount();
      if (!cl.isolation.empty())
        solve.isolation = cl.isolation == "fork" ? app::Isolation::Fork : app::Isolation::Threads;
      return app::RunSolve(solve);
    }
    case app::Mode::Share:
      return app::RunShare(cl.game.contentDir.empty() ? PATHFALL_CONTENT_DIR : cl.game.contentDir, cl.stageFile);
    case app::Mode::Import:
      return app::RunImport(cl.game.contentDir.empty() ? PATHFALL_CONTENT_DIR : cl.game.contentDir, cl.game.dataDir,
                            cl.shareCode);
    case app::Mode::Edit:
      if (cl.game.contentDir.empty()) cl.game.contentDir = PATHFALL_CONTENT_DIR;
      cl.game.editCommands = cl.editScript;
      return app::RunEdit(cl.game, cl.stageFile, cl.editWinRate);
    case app::Mode::Play:
      break;
  }
  if (cl.game.contentDir.empty()) cl.game.contentDir = PATHFALL_CONTENT_DIR;
  if (cl.stage > 0 && !SeedStage(cl, error)) {
    std::cerr << "pathfall: " << error << "\n";
    return 2;
  }
  if (!cl.replayFile.empty()) return app::RunReplay(cl);
  if (!cl.recordFile.empty()) return app::RunRecorded(cl);
  if (!cl.game.headless) {
    game::GameApp gameApp(cl.game);
    return gameApp.Run();
  }
  // A headless run ends with how the level ended: the pass itself is reported only at Continue.
  app::LevelEndWatcher watcher;  // outlives the game, which calls it while it shuts down
  int status = 0, frames = 0;
  {
    game::GameApp gameApp(cl.game);
    gameApp.SetObserver(&watcher);
    status = gameApp.Run();
    frames = gameApp.frameIndex();
  }
  std::printf("%s\n", app::LevelEndLine(watcher, frames).c_str());
  return status;
}
