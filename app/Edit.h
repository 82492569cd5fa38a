#pragma once
// `pathfall edit [STAGE|FILE]`: the stage editor on a stage of the build, a stage file or a new
// stage, with its play-test: a stage document played headless from a file, as a shipped stage is.
#include <string>

#include "app/Verify.h"

namespace app {

/// Plays `scriptFile` on the stage file `sceneFile` (outside the build, as `--scene` opens it)
/// headless, from a fresh store in a temporary folder, until the level ends; the outcome and the
/// pose hash as verify reports them.
/// The command: the editor on `stage` (a build index, a scene name or a file; empty: a new
/// stage). A stage of the content folder (or of my stages) is saved back to its file; any other
/// among my stages. The game options in `options` (headless, screenshot, data folder) hold.
int RunEdit(game::GameOptions options, const std::string& stage);

StageOutcome PlayStageFile(const std::string& contentDir, const std::string& sceneFile, const std::string& scriptFile);

}  // namespace app
