#pragma once
// `pathfall share FILE` and `pathfall import CODE`: a stage file as a share code, and a share code
// saved among my stages in the data folder.
#include <string>

#include "game/editor/StageDocument.h"

namespace app {

/// Reads a stage file (any path: a stage being made) as the game would load it; false with `error`.
bool ReadStageFile(const std::string& contentDir, const std::string& file, game::StageDocument& doc,
                   std::string& error);
/// The share code of a stage file, checked as the game would load it; false with `error`.
bool ShareStage(const std::string& contentDir, const std::string& file, std::string& code, std::string& error);
/// Decodes and checks a code, saves it among my stages in `dataDir`; the saved file in `path`.
bool ImportStage(const std::string& contentDir, const std::string& dataDir, const std::string& code, std::string& path,
                 std::string& error);

/// The commands: print the code (or the saved path); exit 1 with the reason on standard error.
int RunShare(const std::string& contentDir, const std::string& file);
int RunImport(const std::string& contentDir, const std::string& dataDir, const std::string& code);

}  // namespace app
