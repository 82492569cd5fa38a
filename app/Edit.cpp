#include "app/Edit.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/scene/StateDump.h"
#include "game/editor/MyStages.h"

namespace app {
namespace fs = std::filesystem;

namespace {

bool Inside(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  const fs::path f = fs::weakly_canonical(file, ec), d = fs::weakly_canonical(folder, ec);
  const std::string fs_ = f.string(), ds = d.string() + "/";
  return !ec && fs_.compare(0, ds.size(), ds) == 0;
}

// The stage file STAGE names: a file, a build index or a scene name of the content folder.
bool ResolveStage(const std::string& contentDir, const std::string& stage, std::string& file, std::string& error) {
  std::error_code ec;
  if (fs::is_regular_file(stage, ec)) {
    file = stage;
    return true;
  }
  std::vector<engine::BuildScene> list;
  if (!ReadBuildList(contentDir, list, error)) return false;
  const bool number = !stage.empty() && stage.find_first_not_of("0123456789") == std::string::npos && stage.size() < 6;
  for (size_t i = 1; i < list.size(); ++i)
    if ((number && std::stoul(stage) == i) || fs::path(list[i].path).stem() == stage) {
      file = contentDir + "/" + list[i].path;
      return true;
    }
  error = "no stage \"" + stage + "\": neither a file nor a stage of the build (a build index or a scene name)";
  return false;
}

}  // namespace

void SolverWinRate::Restart(const std::string& stageText) {
  if (job_) {
    job_->Cancel();
    dropped_.push_back(std::move(job_));
  }
  // Where the stage's own view stands, to read the winning stroke's pixels back into the plane.
  camera_ = {0, 1};
  try {
    const auto doc = nlohmann::ordered_json::parse(stageText);
    for (const auto& o : doc.at("objects"))
      if (o.value("prefab", std::string()) == game::StageDocument::kSetupPrefab)
        for (const auto& ov : o.value("overrides", nlohmann::ordered_json::array()))
          if (ov.value("path", std::string()) == "GameCam" && ov.contains("localPosition"))
            camera_ = {ov["localPosition"][0].get<float>(), ov["localPosition"][1].get<float>()};
  } catch (const std::exception&) {
    // The search reports a stage it cannot load; the stroke is then never asked for.
  }
  SolveOptions options;
  options.contentDir = contentDir_;
  options.attempts = attempts_;
  options.seconds = 300;
  options.jobs = jobs_;
  job_ = std::make_unique<SolveJob>(stageText, options);
}

bool SolverWinRate::done() { return job_ && job_->Done(); }

std::string SolverWinRate::Text() {
  // A dropped search that has ended goes now (its destructor would wait for one still running).
  dropped_.erase(std::remove_if(dropped_.begin(), dropped_.end(), [](const auto& j) { return j->Done(); }),
                 dropped_.end());
  if (!job_) return "";
  if (!job_->Done()) {
    int attempts = 0, wins = 0;
    job_->Progress(attempts, wins);
    return "win rate: searching... " + std::to_string(wins) + " won of " + std::to_string(attempts);
  }
  const SolveResult& r = job_->Wait();
  if (!r.ran) return "win rate: no search (" + r.error.substr(0, 60) + ")";
  if (r.wins == 0 && r.noJump.wins == 0) return "no win found in " + std::to_string(r.attempts) + " attempts";
  const Rate with{r.wins, r.attempts};
  return "win rate " + with.Text() + " with Jump, " + r.noJump.Text() + " without (" + std::to_string(r.attempts) +
         " attempts)";
}

std::vector<engine::Vector2> SolverWinRate::FirstWinStroke() {
  std::vector<engine::Vector2> out;
  if (!job_ || !job_->Done()) return out;
  const SolveResult& r = job_->Wait();
  if (r.firstWinAttempt < 0) return out;
  // The stage's own view on the screen the search drew at: 60° high, the track plane 11 units
  // ahead, so a pixel is 2 * 11 * tan 30° / height units (pixels from the bottom-left).
  const float w = r.firstWin.screenWidth > 0 ? static_cast<float>(r.firstWin.screenWidth) : 1080.0f;
  const float h = r.firstWin.screenHeight > 0 ? static_cast<float>(r.firstWin.screenHeight) : 1920.0f;
  const float unit = 2.0f * 11.0f * std::tan(30.0f * 3.14159265f / 180.0f) / h;
  for (const engine::ScriptEvent& e : r.firstWin.events)
    if (e.kind == engine::ScriptEvent::Kind::Touch)
      out.push_back({camera_.x + (e.x - w / 2) * unit, camera_.y + (e.y - h / 2) * unit});
  return out;
}

int RunEdit(game::GameOptions options, const std::string& stage, bool winRate) {
  options.edit = true;
  if (!stage.empty()) {
    std::string error;
    if (!ResolveStage(options.contentDir, stage, options.editFile, error)) {
      std::cerr << "pathfall edit: " << error << "\n";
      return 2;
    }
    // A stage maker's stage of the content folder, or one of my stages, is saved back to its file.
    if (Inside(options.editFile, options.contentDir) ||
        Inside(options.editFile, game::MyStages::Folder(options.dataDir)))
      options.editSaveTo = options.editFile;
  }
  if (options.headless && options.screenshotFile.empty() && options.frames < 0) options.frames = 2;
  // The editor's view is built in its first frame: the picture comes a few frames on.
  if (!options.screenshotFile.empty() && options.screenshotFrame == 1) options.screenshotFrame = 3;
  game::GameApp gameApp(options);
  if (winRate || !options.headless) gameApp.SetEditorWinRate(std::make_unique<SolverWinRate>(options.contentDir));
  return gameApp.Run();
}

StageOutcome PlayStageFile(const std::string& contentDir, const std::string& sceneFile, const std::string& scriptFile) {
  return PlayStageRun(contentDir, 0, sceneFile, scriptFile);
}

}  // namespace app
