#pragma once
// A stage from outside the build (a stage file being made, a share code) is checked exactly as the
// game loads a stage, before the editor or a play gets it.
#include <string>

#include "game/editor/StageDocument.h"

namespace game {

/// Loads `text` as a scene on an engine of its own, with every component type and button method
/// of the game registered there (so nothing of it reaches the current engine's scene, its
/// singletons or its physics), then reads it as a stage document. False with `error` naming
/// `name`, the JSON path and the fault: every limit, component, field and reference of the scene
/// loader, and a stage's one StageSetup.
bool CheckStage(const std::string& contentDir, const std::string& name, const std::string& text, StageDocument& out,
                std::string& error);

/// A share code's stage, decoded and checked as above, saved among my stages in `dataDir` under
/// the name the game gives it; the saved file in `path`. False with `error` saying why the code is
/// refused (damaged, too large, made with a newer Pathfall, a stage the game would not load).
bool ImportSharedStage(const std::string& contentDir, const std::string& dataDir, const std::string& code,
                       std::string& path, std::string& error);

}  // namespace game
