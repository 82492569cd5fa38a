// SDL is opened at run time, only when something needs it: a headless stage run never maps it
// (each forked verify or solve child would otherwise copy the memory areas of SDL and the dozens of
// libraries it loads), and a missing library or function is reported in the loader's own words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Verify.h"
#include "engine/sdl/SdlLibrary.h"
#include "tests/app/RunTools.h"

namespace {

using engine::sdl::Api;

// The first line of /proc/self/maps that names libSDL2, or "".
std::string MappedSdl() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libSDL2") != std::string::npos) return line;
  return "";
}

TEST(SdlLibraryDeathTest, AHeadlessStageRunNeverMapsSdl) {
  // A fresh process: the re-run test binary has opened no window before this point, as a verify
  // child has not.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string content = PATHFALL_CONTENT_DIR;
        const app::StageOutcome outcome =
            app::PlayStage(content, app::testing::BuildIndexOf(content, "Stage1"), content + "/solutions/Stage1.json");
        if (!outcome.won) {
          std::fprintf(stderr, "the stage was not won: %s\n", outcome.note.c_str());
          std::exit(2);
        }
        const std::string mapped = MappedSdl();
        if (!mapped.empty() || engine::sdl::Loaded()) {
          std::fprintf(stderr, "SDL is in a headless run: %s\n", mapped.c_str());
          std::exit(1);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SdlLibrary, AMissingLibraryOrFunctionIsReported) {
  struct Case {
    const char* file;
    const char* says;  // part of the error
  };
  const Case cases[] = {
      {"libno-such-sdl.so.0", "libno-such-sdl.so.0: cannot open shared object file"},
      {"libm.so.6", "libm.so.6 has no SDL_Init"},  // a real library, but not SDL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Api api;
    std::string error;
    EXPECT_FALSE(engine::sdl::Resolve(c.file, api, error));
    EXPECT_NE(error.find("could not load SDL"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(api.Init, nullptr);  // nothing half-resolved is handed out
  }
}

TEST(SdlLibrary, LoadsOnceAndIsThenSeenLoaded) {
  std::string error;
  const Api* api = engine::sdl::Load(error);
  ASSERT_NE(api, nullptr) << error;
  EXPECT_EQ(engine::sdl::Loaded(), api);
  EXPECT_EQ(engine::sdl::Load(error), api);
}

}  // namespace
