#pragma once
// `pathfall edit [STAGE|FILE]`: the stage editor on a stage of the build, a stage file or a new
// stage, with its play-test: a stage document played headless from a file, as a shipped stage is.
#include <string>

#include "app/Solve.h"
#include "app/Verify.h"
#include "game/editor/WinRate.h"

namespace app {

/// Plays `scriptFile` on the stage file `sceneFile` (outside the build, as `--scene` opens it)
/// headless, from a fresh store in a temporary folder, until the level ends; the outcome and the
/// pose hash as verify reports them.
/// The command: the editor on `stage` (a build index, a scene name or a file; empty: a new
/// stage). A stage of the content folder (or of my stages) is saved back to its file; any other
/// among my stages. The game options in `options` (headless, screenshot, data folder) hold.
/// `winRate`: the editor shows the live win rate (a window always does).
int RunEdit(game::GameOptions options, const std::string& stage, bool winRate = false);

/// The editor's live win rate: SolveJob searches of the stage as it stands, each on a thread of
/// its own; a search dropped by a change ends in the background.
class SolverWinRate final : public game::WinRateSource {
 public:
  static constexpr int kAttempts = 200;
  explicit SolverWinRate(std::string contentDir, int jobs = 2, int attempts = kAttempts)
      : contentDir_(std::move(contentDir)), jobs_(jobs), attempts_(attempts) {}
  void Restart(const std::string& stageText) override;
  std::string Text() override;
  std::vector<engine::Vector2> FirstWinStroke() override;
  /// True once the search of the stage as it stands has ended.
  bool done();

 private:
  std::string contentDir_;
  int jobs_;
  int attempts_;  // per search
  std::unique_ptr<SolveJob> job_;
  engine::Vector2 camera_{0, 1};                    // the searched stage's own drawing camera, x and y
  std::vector<std::unique_ptr<SolveJob>> dropped_;  // cancelled, ending; freed once done
};

StageOutcome PlayStageFile(const std::string& contentDir, const std::string& sceneFile, const std::string& scriptFile);

}  // namespace app
