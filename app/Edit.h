#pragma once
// `pathfall edit [STAGE|FILE]`: the stage editor on a stage of the build, a stage file or a new
// stage, with its play-test: a stage document played headless from a file, as a shipped stage is.
#include <string>

#include "app/Verify.h"

namespace app {

/// Plays `scriptFile` on the stage file `sceneFile` (outside the build, as `--scene` opens it)
/// headless, from a fresh store in a temporary folder, until the level ends; the outcome and the
/// pose hash as verify reports them.
StageOutcome PlayStageFile(const std::string& contentDir, const std::string& sceneFile, const std::string& scriptFile);

}  // namespace app
