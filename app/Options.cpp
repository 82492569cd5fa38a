#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace app {
namespace {

bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && out >= lo && out <= hi;
}

bool ParseFloat(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool ParseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  long long a, b;
  if (!ParseInt(s.substr(0, x), 1, 16384, a) || !ParseInt(s.substr(x + 1), 1, 16384, b)) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

const char* Usage() {
  return "usage: pathfall [--headless] [--data-dir DIR] [--content DIR] [--frames N] [--frame-time SECONDS]\n"
         "                [--screen WxH] [--seed N] [--script FILE] [--dump FILE] [--dump-at FRAME] [--log FILE]\n"
         "                [--record FILE | --replay FILE] [--stage N]\n"
         "                [--window WxH] [--fullscreen] [--screenshot FILE.png [--at-frame N]] [--gizmos]\n"
         "       pathfall prefs [--data-dir DIR]     # one line per key, sorted: KEY<TAB>int|float<TAB>VALUE\n"
         "       pathfall verify [--content DIR]     # plays every stage's solution; exit 1 unless all are won\n"
         "       pathfall --help\n";
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pathfall";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pathfall";
  return "./pathfall-data";
}

bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
  game::GameOptions& g = out.game;
  g.dataDir = DefaultDataDir();
  int i = 1;
  bool atFrameGiven = false;
  if (argc > 1 && std::strcmp(argv[1], "prefs") == 0) {
    out.mode = Mode::Prefs;
    i = 2;
  } else if (argc > 1 && std::strcmp(argv[1], "verify") == 0) {
    out.mode = Mode::Verify;
    i = 2;
  }
  for (; i < argc; ++i) {
    std::string flag = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = flag + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (flag == "--help" || flag == "-h") {
      out.mode = Mode::Help;
      return true;
    } else if (flag == "--data-dir") {
      if (!value(g.dataDir)) return false;
      continue;
    } else if (out.mode == Mode::Prefs) {
      error = "unknown option for prefs: " + flag;
      return false;
    } else if (out.mode == Mode::Verify && flag != "--content") {
      error = "unknown option for verify: " + flag;
      return false;
    } else if (flag == "--headless") {
      g.headless = true;
    } else if (flag == "--content") {
      if (!value(g.contentDir)) return false;
    } else if (flag == "--frames") {
      long long n;
      if (!value(v)) return false;
      if (!ParseInt(v, 0, 100000000, n)) {
        error = "--frames needs a whole number of frames, not \"" + v + "\"";
        return false;
      }
      g.frames = static_cast<int>(n);
    } else if (flag == "--frame-time") {
      double s;
      if (!value(v)) return false;
      if (!ParseFloat(v, s) || s <= 0.0 || s > 1.0) {
        error = "--frame-time needs seconds between 0 and 1, not \"" + v + "\"";
        return false;
      }
      g.frameTime = static_cast<float>(s);
    } else if (flag == "--screen") {
      if (!value(v)) return false;
      if (!ParseSize(v, g.screenWidth, g.screenHeight)) {
        error = "--screen needs WIDTHxHEIGHT in pixels, not \"" + v + "\"";
        return false;
      }
    } else if (flag == "--seed") {
      long long n;
      if (!value(v)) return false;
      if (!ParseInt(v, 0, 4294967295LL, n)) {
        error = "--seed needs a whole number from 0 to 4294967295, not \"" + v + "\"";
        return false;
      }
      g.hasSeed = true;
      g.seed = static_cast<uint32_t>(n);
    } else if (flag == "--script") {
      if (!value(g.scriptFile)) return false;
    } else if (flag == "--dump") {
      if (!value(g.dumpFile)) return false;
    } else if (flag == "--dump-at") {
      long long n;
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 100000000, n)) {
        error = "--dump-at needs a frame number from 1, not \"" + v + "\"";
        return false;
      }
      g.dumpAt = static_cast<int>(n);
    } else if (flag == "--log") {
      if (!value(g.logFile)) return false;
    } else if (flag == "--window") {
      if (!value(v)) return false;
      if (!ParseSize(v, g.windowWidth, g.windowHeight)) {
        error = "--window needs WIDTHxHEIGHT, not \"" + v + "\"";
        return false;
      }
    } else if (flag == "--fullscreen") {
      g.fullscreen = true;
    } else if (flag == "--screenshot") {
      if (!value(g.screenshotFile)) return false;
    } else if (flag == "--at-frame") {
      long long n;
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 100000000, n)) {
        error = "--at-frame needs a frame number from 1, not \"" + v + "\"";
        return false;
      }
      g.screenshotFrame = static_cast<int>(n);
      atFrameGiven = true;
    } else if (flag == "--gizmos") {
      g.gizmos = true;
    } else if (flag == "--record") {
      if (!value(out.recordFile)) return false;
    } else if (flag == "--replay") {
      if (!value(out.replayFile)) return false;
    } else if (flag == "--stage") {
      long long n;
      if (!value(v)) return false;
      if (!ParseInt(v, 1, 100000, n)) {
        error = "--stage needs a stage's build index from 1, not \"" + v + "\"";
        return false;
      }
      out.stage = static_cast<int>(n);
    } else {
      error = "unknown option: " + flag;
      return false;
    }
  }
  if (atFrameGiven && g.screenshotFile.empty()) {
    error = "--at-frame names the frame of a --screenshot";
    return false;
  }
  if (!out.replayFile.empty() && (!g.scriptFile.empty() || !out.recordFile.empty() || out.stage > 0)) {
    error = "--replay plays a recording by itself: it takes no --script, --record or --stage";
    return false;
  }
  return true;
}

}  // namespace app
