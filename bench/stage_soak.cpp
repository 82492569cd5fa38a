// Soak: 1,000 stage loads in one process, headless, each stage run for a few frames. Prints the
// peak and current resident memory and the live object and component counts after 100 and after
// 1,000 loads; they must stay flat. Run by tools/soak.sh.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/app/GameApp.h"

namespace {

// A line of /proc/self/status in kB ("VmHWM": peak resident, "VmRSS": resident now).
long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

size_t Objects(engine::SceneManager& sm) {
  return sm.GetActiveScene().objects().size() + sm.persistentScene().objects().size() +
         sm.assetScene().objects().size();
}

}  // namespace

int main(int argc, char** argv) {
  const int loads = argc > 1 ? std::stoi(argv[1]) : 1000;
  const std::string data =
      (std::filesystem::temp_directory_path() / ("pathfall-soak-" + std::to_string(::getpid()))).string();
  game::GameOptions options;
  options.echoLog = false;
  options.headless = true;
  options.dataDir = data;
  options.contentDir = PATHFALL_CONTENT_DIR;
  options.hasSeed = true;
  options.seed = 7;
  int status = 0;
  {
    game::GameApp app(options);
    std::string error;
    if (!app.Start(error)) {
      std::fprintf(stderr, "soak: the game did not start: %s\n", error.c_str());
      return 1;
    }
    engine::SceneManager& sm = app.engine().sceneManager();
    const int stages = sm.sceneCountInBuildSettings() - 1;
    for (int i = 1; i <= loads; ++i) {
      if (!sm.LoadSceneNow(1 + (i - 1) % stages)) {
        std::fprintf(stderr, "soak: load %d failed: %s\n", i, sm.lastError().c_str());
        status = 1;
        break;
      }
      for (int f = 0; f < 5; ++f)
        if (!app.Step(error)) {
          std::fprintf(stderr, "soak: frame failed after load %d: %s\n", i, error.c_str());
          return 1;
        }
      if (i == 100 || i == loads) {
        std::printf("after %4d loads: peak RSS %6ld kB, RSS %6ld kB, objects %zu, components %zu, log lines %zu\n", i,
                    StatusKb("VmHWM"), StatusKb("VmRSS"), Objects(sm), app.engine().componentCount(),
                    engine::Debug::History().size());
        std::printf("soak_peak_rss_kb_%d: %ld\nsoak_objects_%d: %zu\n", i, StatusKb("VmHWM"), i, Objects(sm));
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return status;
}
