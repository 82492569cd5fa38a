/*
 * Opens stages in a headless game run and prints what the stage warnings find, one tab-separated
 * line per warning. RunCheck turns its options into a list of build index and name pairs, then
 * calls CheckStageOnScreen for each pair on the entries of kCheckScreens, until one fails to open.
 * A call makes its own data folder and its own GameApp, so no stored setting carries over between
 * screens. The counts and the failure flag gathered on the way decide the exit status.
 */
#include "app/Check.h"

#include <cstdio>
#include <filesystem>

#include "app/Solve.h"
#include "app/Verify.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "game/vehicle/VehicleManager.h"

namespace app {
namespace {

// Frames the stage runs once it is up before it is looked at: its drawing view fitted, the
// interface laid out, the vehicle set down.
constexpr int kSettleFrames = 30;
constexpr int kMaxLoadFrames = 600;

}  // namespace

bool CheckStageOnScreen(const std::string& contentDir, int buildIndex, const std::string& sceneFile,
                        const CheckScreen& screen, std::vector<game::StageWarning>& out, std::string& error) {
  const std::string dir = MakeTempDir("pathfall-check-");
  if (dir.empty()) {
    error = "could not make a temporary data folder";
    return false;
  }
  if (sceneFile.empty()) SeedStore(dir, buildIndex);
  game::GameOptions options = StageRunOptions(contentDir, dir, "");
  options.sceneFile = sceneFile;
  options.screenWidth = screen.width;
  options.screenHeight = screen.height;
  bool ok = false;
  {
    // The inner block destroys the run before the data folder it was given is deleted below.
    game::GameApp run(options);
    ok = run.Start(error);
    engine::Engine::Current current(run.engine());
    int upAt = -1;
    while (ok && run.frameIndex() < kMaxLoadFrames) {
      // upAt keeps the frame at which the vehicle was first seen, -1 until then. Seen at frame 12,
      // the loop stops at frame 42; the limit of 600 frames covers loading and settling together.
      if (upAt < 0 && game::VehicleManager::instance().Get()) upAt = run.frameIndex();
      if (upAt >= 0 && run.frameIndex() >= upAt + kSettleFrames) break;
      ok = run.Step(error);
    }
    const engine::SceneManager& sm = run.engine().sceneManager();
    if (!ok && error.empty()) error = !sm.lastError().empty() ? sm.lastError() : LastLogError();
    if (ok && upAt < 0) {
      ok = false;
      error = "the stage did not open within " + std::to_string(kMaxLoadFrames) + " frames";
    }
    if (ok) out = game::FindStageWarnings(run.engine().sceneManager().GetActiveScene(), engine::Camera::main());
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return ok;
}

int RunCheck(const CheckOptions& options) {
  std::vector<std::pair<int, std::string>> stages;  // build index (-1: the scene file), name
  std::string error;
  if (!options.sceneFile.empty()) {
    stages.push_back({-1, options.sceneFile});
  } else if (!options.stage.empty()) {
    const int index = FindStage(options.contentDir, options.stage, error);
    if (index < 0) {
      std::fprintf(stderr, "pathfall check: %s\n", error.c_str());
      return 2;
    }
    stages.push_back({index, options.stage});
  } else {
    std::vector<engine::BuildScene> list;
    if (!ReadBuildList(options.contentDir, list, error)) {
      std::fprintf(stderr, "pathfall check: %s\n", error.c_str());
      return 2;
    }
    // Entry 0 of the build list is passed over: a list of three gives stages 1 and 2.
    for (size_t i = 1; i < list.size(); ++i) stages.push_back({static_cast<int>(i), list[i].name});
  }
  int warnings = 0;
  bool failed = false;
  for (const auto& [index, name] : stages) {
    int own = 0;
    for (const CheckScreen& screen : kCheckScreens) {
      std::vector<game::StageWarning> found;
      if (!CheckStageOnScreen(options.contentDir, index, options.sceneFile, screen, found, error)) {
        std::printf("%s\t%s\terror\t%s\n", name.c_str(), screen.name, error.c_str());
        failed = true;
        // The stage's remaining screens are skipped, but the next stages still run.
        break;
      }
      for (const game::StageWarning& w : found)
        std::printf("%s\t%s\t%s\t%s: %s\n", name.c_str(), screen.name, game::StageWarningKindName(w.kind),
                    w.object.c_str(), w.message.c_str());
      // Counted per screen, so a warning found on all four screens adds 4.
      own += static_cast<int>(found.size());
    }
    if (own == 0 && !failed) std::printf("%s\tok\n", name.c_str());
    warnings += own;
  }
  std::printf("check: %d stage(s), %d warning(s)\n", static_cast<int>(stages.size()), warnings);
  // A stage that did not open outranks warnings: the status is 2 even when some were counted.
  if (failed) return 2;
  return warnings > 0 ? 1 : 0;
}

}  // namespace app
