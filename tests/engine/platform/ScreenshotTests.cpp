// Screenshots of the real game with no display at all: SDL's offscreen driver, the GL renderer,
// the frame read back and written as a PNG. The pictures are checked pixel by pixel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSprites.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first
  // Through the game's own PNG decoder (libpng), which thereby reads whole frames too.
  bool Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    engine::UiTexture picture;
    std::string error;
    if (!engine::UiSprites::DecodePng(bytes, picture, error)) return false;
    width = picture.width;
    height = picture.height;
    rgb.clear();
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
      rgb.insert(rgb.end(), &picture.pixels[i], &picture.pixels[i + 3]);
    return true;
  }
  size_t pixels() const { return rgb.size() / 3; }
  /// Share of pixels whose every channel is within `tolerance` of `colour` (0..255 each).
  double ShareNear(const int colour[3], int tolerance) const {
    size_t near = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
      if (std::abs(rgb[i] - colour[0]) <= tolerance && std::abs(rgb[i + 1] - colour[1]) <= tolerance &&
          std::abs(rgb[i + 2] - colour[2]) <= tolerance)
        ++near;
    }
    return static_cast<double>(near) / static_cast<double>(pixels());
  }
  /// Distinct colours after dropping the low 3 bits of each channel.
  size_t Colours() const {
    std::map<uint32_t, int> seen;
    for (size_t i = 0; i < rgb.size(); i += 3)
      ++seen[(static_cast<uint32_t>(rgb[i] >> 3) << 10) | (static_cast<uint32_t>(rgb[i + 1] >> 3) << 5) |
             static_cast<uint32_t>(rgb[i + 2] >> 3)];
    return seen.size();
  }
  /// The most common colour's share of the picture.
  double LargestShare() const {
    std::map<uint32_t, size_t> seen;
    size_t best = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
      const uint32_t key = (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
      best = std::max(best, ++seen[key]);
    }
    return static_cast<double>(best) / static_cast<double>(pixels());
  }
};

class ScreenshotTest : public ::testing::Test {
 protected:
  // Runs the game with no display; each run starts from a first launch (stage 1).
  int Run(const std::string& args, const std::string& run) {
    // A run that blocks (on a FIFO, say) is ended after a minute rather than holding the test.
    const std::string cmd = "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY '" PATHFALL_EXE "' --data-dir '" + dir_ +
                            "/" + run + "' " + args + " > '" + dir_ + "/" + run + ".log' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log(const std::string& run) {
    std::ifstream in(dir_ + "/" + run + ".log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  tests::TempDir temp_{"pathfall-shot"};
  std::string dir_ = temp_.string();
};

TEST_F(ScreenshotTest, HeadlessStageScreenshotIsAPicture) {
  const std::string shot = dir_ + "/stage.png";
  ASSERT_EQ(Run("--headless --screenshot '" + shot + "' --at-frame 120", "a"), 0) << Log("a");
  EXPECT_NE(Log("a").find("Screenshot of frame 120"), std::string::npos) << Log("a");
  Picture p;
  ASSERT_TRUE(p.Load(shot));
  EXPECT_EQ(p.width, 1080);
  EXPECT_EQ(p.height, 1920);
  // A stage, its panel and label: many colours, and no single colour covering nearly everything.
  EXPECT_GT(p.Colours(), 50u);
  EXPECT_LT(p.LargestShare(), 0.9);
}

// The stage's screen fader is opaque over the whole stage at its first frame, and a second
// later the stage shows through. The fader's colour and alpha come from the state dump of the same
// frame, so the pixels are checked against what the scene says is drawn.
TEST_F(ScreenshotTest, ScreenFaderDimsTheStagesFirstFrameAndClearsWithinAThirdOfASecond) {
  // The entry scene opens the stage after a short wait: find the stage's first frame.
  auto sceneAt = [&](int frame) {
    const std::string dump = dir_ + "/find.json";
    EXPECT_EQ(Run("--headless --frames " + std::to_string(frame) + " --dump '" + dump + "'", "find"), 0);
    std::ifstream in(dump);
    return nlohmann::json::parse(in, nullptr, false).value("buildIndex", -1);
  };
  int lo = 1, hi = 120;  // the stage is open at `hi`, not at `lo - 1`
  ASSERT_EQ(sceneAt(hi), 1);
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (sceneAt(mid) == 1) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  const int first = lo;

  struct Shot {
    Picture picture;
    int colour[3] = {0, 0, 0};
    double alpha = -1;
  };
  auto shoot = [&](int frame, Shot& shot) {
    const std::string run = "f" + std::to_string(frame), png = dir_ + "/" + run + ".png";
    const std::string dump = dir_ + "/" + run + ".json";
    ASSERT_EQ(Run("--headless --screenshot '" + png + "' --at-frame " + std::to_string(frame) + " --dump '" + dump +
                      "' --dump-at " + std::to_string(frame),
                  run),
              0)
        << Log(run);
    ASSERT_TRUE(shot.picture.Load(png));
    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in);
    for (const auto& o : state["objects"]) {
      if (o["name"] != "ScreenFader") continue;
      for (const auto& c : o["components"]) {
        if (c["type"] != "Image") continue;
        const auto& rgba = c["fields"]["color"];
        for (int i = 0; i < 3; ++i) shot.colour[i] = static_cast<int>(std::lround(rgba[i].get<double>() * 255.0));
        shot.alpha = rgba[3].get<double>();
      }
    }
    ASSERT_GE(shot.alpha, 0.0) << "frame " << frame << ": no ScreenFader image in the state dump";
  };

  Shot start, later;
  shoot(first, start);
  shoot(first + 20, later);  // a third of a second of game time at 60 frames a second
  EXPECT_GT(start.alpha, 0.8) << "frame " << first << ": the half-built first frame is faded";
  EXPECT_GT(start.picture.ShareNear(start.colour, 40), 0.99) << "frame " << first << ": the fader dims all of it";
  EXPECT_EQ(later.alpha, 0.0) << "a short fade, not a long dark screen";
  EXPECT_LT(later.picture.ShareNear(later.colour, 16), 0.5) << "frame " << first + 20 << ": the stage should show";
  EXPECT_GT(later.picture.Colours(), 50u);
}

TEST_F(ScreenshotTest, WindowModeWithoutADisplayRendersOffscreen) {
  const std::string shot = dir_ + "/window.png";
  ASSERT_EQ(Run("--window 360x640 --screenshot '" + shot + "' --at-frame 90", "w"), 0) << Log("w");
  Picture p;
  ASSERT_TRUE(p.Load(shot));
  EXPECT_EQ(p.width, 360);
  EXPECT_EQ(p.height, 640);
  EXPECT_GT(p.Colours(), 1u);
}

// Debug drawing is off in a plain screenshot and forced on by --gizmos: a scene with a gizmo
// tester and nothing else shows the tester's green up-handle only with the flag.
TEST_F(ScreenshotTest, GizmosFlagForcesDebugDrawingOn) {
  auto greenPixels = [&](const std::string& flags, const std::string& run) {
    const std::string png = dir_ + "/" + run + ".png";
    EXPECT_EQ(Run("--headless --content '" PATHFALL_TEST_DATA_DIR "/platform-gizmos' --screen 270x480 --screenshot '" +
                      png + "' --at-frame 3 " + flags,
                  run),
              0)
        << Log(run);
    Picture p;
    EXPECT_TRUE(p.Load(png));
    size_t green = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
      if (p.rgb[i + 1] > 200 && p.rgb[i] < 80 && p.rgb[i + 2] < 80) ++green;
    return green;
  };
  EXPECT_EQ(greenPixels("", "plain"), 0u);
  EXPECT_GT(greenPixels("--gizmos", "gizmos"), 50u);
}

// The game asks for 999 frames a second; the window never runs faster than the display refreshes
// (60 Hz when the display does not say, as offscreen).
TEST_F(ScreenshotTest, WindowFramesArePacedToTheRefreshRate) {
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run("--window 270x480 --frames 60", "paced"), 0) << Log("paced");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 60.0 / 60.0 - 0.01);
}

TEST_F(ScreenshotTest, BadWindowAndScreenshotOptionsAreRefused) {
  struct Case {
    const char* args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"--window 0x960", 2, "--window: needs WIDTHxHEIGHT"},
      {"--window wide", 2, "--window: needs WIDTHxHEIGHT"},
      {"--at-frame 3", 2, "--at-frame requires --screenshot"},
      {"--screenshot x.png --at-frame 0", 2, "--at-frame: needs a frame number from 1"},
      {"--headless --screenshot /nonexistent-dir/x.png --at-frame 2", 1, "/nonexistent-dir/x.png: could not write"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args, "bad"), c.status) << c.args << "\n" << Log("bad");
    EXPECT_NE(Log("bad").find(c.message), std::string::npos) << c.args << "\n" << Log("bad");
  }
}

// An output goes to a temporary file beside the target and is renamed over it only when whole.
// A FIFO as the target is refused (opening it would wait for a reader). On a full disk (a small
// tmpfs, mounted in a mount namespace of its own) nothing is written and the run fails: the
// files already there keep what they held, and no temporary file is left.
TEST_F(ScreenshotTest, OutputsAreWrittenWholeOrNotAtAll) {
  const std::string fifo = dir_ + "/fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Run("--headless --screenshot '" + fifo + "'", "fifo"), 1) << Log("fifo");
  EXPECT_NE(Log("fifo").find(fifo + " is not a regular file; nothing was written"), std::string::npos) << Log("fifo");

  const std::string full = dir_ + "/full", exe = "env -u DISPLAY -u WAYLAND_DISPLAY '" PATHFALL_EXE "' --headless";
  fs::create_directories(full);
  const std::string script =
      "mount -t tmpfs -o size=64k pathfall-full '" + full +
      "' || exit 77\n"
      "cd '" +
      full +
      "' && printf old > shot.png && printf old > state.json && printf old > run.json\n"
      "head -c 1048576 /dev/zero > filler 2>/dev/null\n"  // stops when the disk is full
      + exe + " --data-dir '" + dir_ + "/data' --screenshot shot.png --dump state.json > '" + dir_ +
      "/shot.log' 2>&1\n"
      "echo \"status $?\" >> '" +
      dir_ + "/shot.log'\n" + exe + " --data-dir '" + dir_ + "/data' --frames 3 --record run.json > '" + dir_ +
      "/record.log' 2>&1\n"
      "echo \"status $?\" >> '" +
      dir_ +
      "/record.log'\n"
      "ls -A > '" +
      dir_ + "/list.log'; cat shot.png state.json run.json > '" + dir_ + "/kept.log'\n";
  std::ofstream(dir_ + "/full.sh") << script;
  const int status =
      std::system(("unshare --user --map-root-user --mount sh '" + dir_ + "/full.sh' 2>/dev/null").c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    GTEST_SKIP() << "no small tmpfs can be mounted here (unshare --user --mount): the full-disk case is not run";
  EXPECT_NE(Log("shot").find("shot.png: could not write: No space left on device; nothing was written"),
            std::string::npos)
      << Log("shot");
  EXPECT_NE(Log("shot").find("Could not write the state dump to state.json: could not write: No space left on device"),
            std::string::npos)
      << Log("shot");
  EXPECT_NE(Log("shot").find("status 1"), std::string::npos) << Log("shot");
  EXPECT_NE(Log("record").find("could not write the recording: run.json: could not write: No space left on device"),
            std::string::npos)
      << Log("record");
  EXPECT_NE(Log("record").find("status 1"), std::string::npos) << Log("record");
  EXPECT_EQ(Log("list"), "filler\nrun.json\nshot.png\nstate.json\n") << "no temporary file is left";
  const std::string kept = Log("kept");
  EXPECT_TRUE(kept == "oldoldold") << "the files already there keep what they held; they hold " << kept.size()
                                   << " bytes";
}

// Peak resident memory of one run of the game, in MB.
double PeakMb(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

TEST_F(ScreenshotTest, AHeadlessScreenshotLateInTheRunTakesNoMoreMemoryThanAnEarlyOne) {
  auto peak = [&](int frame) {
    return PeakMb({PATHFALL_EXE, "--data-dir", dir_ + "/f" + std::to_string(frame), "--headless", "--screenshot",
                   dir_ + "/f" + std::to_string(frame) + ".png", "--at-frame", std::to_string(frame)});
  };
  const double early = peak(20), late = peak(200);
  // Drawing every frame without a swap grew by megabytes a frame; one drawn frame stays flat.
  EXPECT_LT(late - early, 60.0) << early << " MB at frame 20, " << late << " MB at frame 200";
}

}  // namespace
