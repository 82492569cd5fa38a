// content/build.json: the list of scenes, read from a folder of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

// Writes each input to build.json in a temporary folder and has the scene manager read it back
// from there. The engine and the folder are made on the first call and reused; the process id in
// the folder's name keeps processes running side by side from overwriting each other's file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine engine;
  static const std::string dir = [] {
    engine::Debug::SetEchoToStdout(false);
    std::string d =
        (std::filesystem::temp_directory_path() / ("pathfall-fuzz-build-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(d + "/scenes");
    return d;
  }();
  if (std::FILE* f = std::fopen((dir + "/build.json").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::string error;
  engine.sceneManager().LoadBuildList(dir, error);
  return 0;
}
