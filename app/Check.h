#pragma once
// `pathfall check [STAGE|--scene FILE]`: opens each stage headless as a player gets it, lets it
// settle, and prints the warnings where it cannot work as meant (see game/devtools/StageWarnings.h),
// on each of the screens a phone or tablet gives. Exit 0 when no stage has any, 1 when one has,
// 2 when a stage does not open.
#include <string>
#include <vector>

#include "game/devtools/StageWarnings.h"

namespace app {

struct CheckOptions {
  std::string contentDir;
  std::string stage;      ///< a scene name or build index (1 up); empty with no scene file: every stage
  std::string sceneFile;  ///< a scene file outside the build (a stage being made) instead
};

struct CheckScreen {
  const char* name;
  int width, height;
};

/// The screens a stage is checked on: 9:16, 20:9, 4:3 and landscape.
inline constexpr CheckScreen kCheckScreens[] = {
    {"9:16", 1080, 1920}, {"20:9", 1080, 2400}, {"4:3", 1536, 2048}, {"landscape", 1920, 1080}};

/// Opens the stage `buildIndex` (or `sceneFile` when set) headless at `screen` and returns its
/// warnings once it has settled; false with `error` when it does not open.
bool CheckStageOnScreen(const std::string& contentDir, int buildIndex, const std::string& sceneFile,
                        const CheckScreen& screen, std::vector<game::StageWarning>& out, std::string& error);

int RunCheck(const CheckOptions& options);

}  // namespace app
