/*
 * Turns the command line into a CommandLine: the mode to run and the option values that mode
 * reads. ParseCommandLine declares the game's options and one subcommand per command with CLI11,
 * bound by reference to fields of the result or to locals, and then lets the library parse.
 * Validators built by Whole, Seconds, Size and ScreenSize refuse bad text during that parse. Sizes
 * and insets are held as text in local strings and converted afterwards, with the same ParseSize
 * and ParseInsets that checked them. Rules that span the game and its commands are tested last.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace app {
namespace {

// Every value is checked as the type it is stored in: a whole number past the field's bits or a
// time that rounds to 0 as a float is refused, never truncated. The checks rewrite the accepted
// value exactly (decimal, or a hex float), so CLI11's own conversion then stores just that value.

template <class T>
bool ParseWhole(const std::string& s, T& out) {
  // from_chars stops at the first character that is not part of the number, so p must also have
  // reached the end: "12x" yields 12 but is refused. Empty text, a leading plus or space, and a
  // value too large for T set ec instead.
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);  // base 10 only: "010" is ten, "0x10" is refused
  return ec == std::errc() && p == e;
}

/// A whole number of type T from `lo` to `hi`; `need` says what the option takes.
template <class T>
CLI::Validator Whole(T lo, T hi, std::string need) {
  // The bounds and the text are captured by copy because the validator lives on in the option
  // after this call returns. CLI11 takes an empty string as accepted and any other as the error
  // message.
  return CLI::Validator(
      [lo, hi, need](std::string& s) -> std::string {
        T v;
        // v is unset when parsing fails, so the range tests must come after ParseWhole in this
        // chain.
        if (!ParseWhole(s, v) || v < lo || v > hi) return need + ", not \"" + s + "\"";
        // The new text reaches the option because the callers attach this validator with
        // transform; a check works on a copy. "010" is read as ten and handed on as "10", which
        // leaves no leading zero to be taken for octal.
        s = std::to_string(v);
        return {};
      },
      "", "Whole");
}

/// Seconds as a float, above 0 and at most `hi`.
CLI::Validator Seconds(float hi, std::string need) {
  return CLI::Validator(
      [hi, need](std::string& s) -> std::string {
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        // The range is tested on the float since that is what gets stored: 1e-60 is above 0 as a
        // double but becomes 0 here and is refused.
        const float f = static_cast<float>(d);
        // strtod takes a valid start and ignores the rest, so end must be the end of the text:
        // "2s" is refused. Empty text needs its own test, as there end equals both the start and
        // the end.
        if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(d) || !(f > 0.0f && f <= hi))
          return need + ", not \"" + s + "\"";
        char exact[64];
        // %a writes the float's exact value, so reading it back gives the same float: 0.1 becomes
        // 0x1.99999ap-4, not a rounded decimal.
        std::snprintf(exact, sizeof exact, "%a", static_cast<double>(f));
        s = exact;
        return {};
      },
      "", "Seconds");
}

bool ParseSize(const std::string& s, int& w, int& h) {
  // The text is cut at the first x. In "10x20x30" the height part is then "20x30", which
  // ParseWhole refuses. w and h may have been written even when the result is false.
  const size_t x = s.find('x');
  if (x == std::string::npos) return false;
  return ParseWhole(s.substr(0, x), w) && ParseWhole(s.substr(x + 1), h) && w >= 1 && w <= 16384 && h >= 1 &&
         h <= 16384;
}

// "L,T,R,B": four whole numbers of pixels from 0 to 4096.
bool ParseInsets(const std::string& s, int (&out)[4]) {
  size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    // The last part runs to the end of the text instead of to a comma. "0,80,0,40" gives parts
    // starting at 0, 2, 5 and 7; with a fifth value, as in "0,80,0,40,5", the last part would be
    // "40,5", which is refused as not a whole number.
    const size_t comma = i < 3 ? s.find(',', from) : s.size();
    if (comma == std::string::npos) return false;
    if (!ParseWhole(s.substr(from, comma - from), out[i]) || out[i] < 0 || out[i] > 4096) return false;
    from = comma + 1;
  }
  return true;
}

/// WIDTHxHEIGHT, each from 1 to 16384 pixels.
CLI::Validator Size(std::string need) {
  return CLI::Validator(
      [need](std::string& s) -> std::string {
        int w, h;
        // The numbers are thrown away here: this is a yes or no test, and the text is parsed again
        // once the command line has been accepted.
        return ParseSize(s, w, h) ? std::string() : need + ", not \"" + s + "\"";
      },
      "", "Size");
}

// A headless screen is drawn off screen, and a run with a screenshot costs about 34 bytes a pixel
// over 120 MB: 2048x2048 pixels (a 1440x2560 phone) keep it under 300 MB.
constexpr int kMaxScreenSide = 8192;
constexpr int64_t kMaxScreenPixels = int64_t{2048} * 2048;

/// WIDTHxHEIGHT for the headless screen: each side up to kMaxScreenSide, the area up to kMaxScreenPixels.
CLI::Validator ScreenSize() {
  return CLI::Validator(
      [](std::string& s) -> std::string {
        int w, h;
        if (!ParseSize(s, w, h) || w > kMaxScreenSide || h > kMaxScreenSide)
          return "needs WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxScreenSide) + ", not \"" + s +
                 "\"";
        // Both limits apply. 8192x512 is 4194304 pixels, exactly the limit, and passes; 8192x513
        // has allowed sides but is refused for its area.
        if (int64_t{w} * h > kMaxScreenPixels)
          return s + " is " + std::to_string(int64_t{w} * h) + " pixels, more than the limit " +
                 std::to_string(kMaxScreenPixels);
        return {};
      },
      "", "ScreenSize");
}

constexpr int kMaxFrames = 100000000;
constexpr int kMaxJobs = 1024;

}  // namespace

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither variable the folder is relative
  // to the working directory. Nothing is created here.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pathfall";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pathfall";
  return "./pathfall-data";
}

bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
  game::GameOptions& g = out.game;
  // Set before the options are declared: their help texts quote this value, and it stays in place
  // when --data-dir is not given. A false return can therefore leave out partly filled.
  g.dataDir = DefaultDataDir();
  // Bound to options by reference, so these must stay alive until the parse is over. Empty
  // afterwards means the option was not given.
  std::string screen, window, safe;

  CLI::App cli("Pathfall: draw one stroke, ride it to the finish. With no command, plays the game.", "pathfall");
  cli.footer(
      "Exit status: 0; 1 when a scene file, the script or a replay is refused, a replay has no end to check,\n"
      "or the --dump, --record or --screenshot file cannot be written (verify: a stage is not won; solve: no\n"
      "winning play found in the time); 2 on a bad command line (solve: a stage the build lacks).");
  // At most one command. None is allowed too and leaves out.mode as the caller set it, unless help
  // is asked for.
  cli.require_subcommand(0, 1);

  // ---- the game ----
  cli.add_flag("--headless", g.headless, "Run without a window, with a fixed frame time");
  cli.add_option("--data-dir", g.dataDir, "Settings store, event files and debug log (default: " + g.dataDir + ")")
      ->type_name("DIR");
  cli.add_option("--content", g.contentDir, "The content folder: build.json, scenes, prefabs")->type_name("DIR");
  cli.add_option("--frames", g.frames, "Frames to run (default headless: 2 s after the script's last event, or 600)")
      ->type_name("N")
      ->transform(Whole(0, kMaxFrames, "needs a whole number of frames from 0 to " + std::to_string(kMaxFrames)));
  cli.add_option("--frame-time", g.frameTime, "Headless: game seconds per frame (default 1/60)")
      ->type_name("SECONDS")
      ->transform(Seconds(1.0f, "needs seconds above 0 and at most 1"));
  cli.add_option("--screen", screen, "Headless: the screen size in pixels (default 1080x1920)")
      ->type_name("WxH")
      ->check(ScreenSize());
  CLI::Option* seed = cli.add_option("--seed", g.seed, "Seed of the random generator")
                          ->type_name("N")
                          ->transform(Whole<uint32_t>(0, std::numeric_limits<uint32_t>::max(),
                                                      "needs a whole number from 0 to 4294967295"));
  CLI::Option* script = cli.add_option("--script", g.scriptFile, "Play an input script")->type_name("FILE");
  cli.add_option("--dump", g.dumpFile, "Write every object's state as JSON")->type_name("FILE");
  cli.add_option("--dump-at", g.dumpAt, "The frame of the --dump (default: when the run ends)")
      ->type_name("FRAME")
      ->transform(Whole(1, kMaxFrames, "needs a frame number from 1"));
  cli.add_option("--log", g.logFile, "The debug log (default: DIR/debug.log)")->type_name("FILE");
  CLI::Option* record =
      cli.add_option("--record", out.recordFile, "Write what was played as a replay")->type_name("FILE");
  // The range is all that is tested at this point. The build list is not read, so an index past
  // its end is still accepted here.
  CLI::Option* stage = cli.add_option("--stage", out.stage, "Open this stage's build index at launch (1 up)")
                           ->type_name("N")
                           ->transform(Whole(1, 100000, "needs a stage's build index from 1"));
  // CLI11 applies excludes in both directions, so it does not matter which of two options is
  // declared first or comes first on the command line.
  CLI::Option* scene = cli.add_option("--scene", g.sceneFile,
                                      "Open this scene file directly, without the entry scene (a stage being made)")
                           ->type_name("FILE")
                           ->excludes(stage)
                           ->excludes(record);
  CLI::Option* replay = cli.add_option("--replay", out.replayFile, "Play a replay back and check it ends as recorded")
                            ->type_name("FILE")
                            ->excludes(script)
                            ->excludes(record)
                            ->excludes(stage)
                            ->excludes(scene);
  cli.add_flag("--replay-any-content", out.replayAnyContent,
               "Play a --replay recorded on another pack (other scenes, prefabs, build list), with a warning")
      ->needs(replay);
  cli.add_option("--window", window, "The window's size (default 540x960)")
      ->type_name("WxH")
      ->check(Size("needs WIDTHxHEIGHT, each from 1 to 16384"));
  cli.add_flag("--fullscreen", g.fullscreen, "Fill the display");
  cli.add_option("--safe-area", safe,
                 "Pixels a notch or rounded corners cover at the left, top, right and bottom edges (default 0,0,0,0)")
      ->type_name("L,T,R,B")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            int v[4];
            return ParseInsets(s, v) ? std::string()
                                     : "needs four whole numbers of pixels L,T,R,B from 0 to 4096, not \"" + s + "\"";
          },
          "", "Insets"));
  CLI::Option* shot =
      cli.add_option("--screenshot", g.screenshotFile, "Write frame --at-frame as a PNG, then exit")->type_name("FILE");
  cli.add_option("--at-frame", g.screenshotFrame, "The frame of the --screenshot (default 1)")
      ->type_name("N")
      ->needs(shot)
      ->transform(Whole(1, kMaxFrames, "needs a frame number from 1"));
  cli.add_flag("--gizmos", g.gizmos, "Force the debug drawing on");
  cli.add_option("--open-code", g.openCode,
                 "Import a share code (or a link with #stage=CODE) among my stages and play its stage at once")
      ->type_name("CODE")
      ->excludes(scene)
      ->excludes(stage)
      ->excludes(replay);

  // ---- the commands ----
  CLI::App* prefs = cli.add_subcommand("prefs", "List the settings store: KEY<TAB>int|float<TAB>VALUE, sorted");
  // Commands bind some of the same fields as the game's options. That cannot clash, as the test
  // after the parse refuses a game option given along with a command.
  prefs->add_option("--data-dir", g.dataDir, "The data folder (default: " + g.dataDir + ")")->type_name("DIR");
  CLI::App* verify = cli.add_subcommand("verify", "Play every stage's solution headless; exit 1 unless all are won");
  verify->add_option("--content", g.contentDir, "The content folder (default: the built-in one)")->type_name("DIR");
  const std::string jobsNeed = "needs a whole number of processes from 1 to " + std::to_string(kMaxJobs);
  verify->add_option("--jobs", out.jobs, "Stages played at once (default: one per core)")
      ->type_name("N")
      ->transform(Whole(1, kMaxJobs, jobsNeed));
  const std::string isolationHelp =
      "How the runs are kept apart: threads (each with an engine of its own, in one worker process) or fork (a "
      "process per run)";
  verify->add_option("--isolation", out.isolation, isolationHelp + " (default: fork)")
      ->type_name("threads|fork")
      ->check(CLI::IsMember({"threads", "fork"}));
  CLI::Option* difficulty =
      verify->add_flag("--difficulty", out.difficulty,
                       "Add each stage's win rates, with Jump and without, each with its 95% interval: the share "
                       "of the stroke search's attempts that win");
  // Kept in a field of its own, apart from the attempts of solve, and accepted only together with
  // --difficulty.
  verify->add_option("--attempts", out.difficultyAttempts, "The search's attempts per stage (default 200)")
      ->type_name("N")
      ->needs(difficulty)
      ->transform(Whole(1, kMaxFrames, "needs a whole number of attempts from 1"));
  CheckOptions& co = out.check;
  CLI::App* check = cli.add_subcommand(
      "check",
      "Open STAGE (default: every stage) on a 9:16, a 20:9, a 4:3 and a landscape screen and print where it cannot "
      "work as meant: the finish off screen while drawing, a piece in the start platform, a hazard under the HUD, "
      "a piece outside the world; exit 1 when there is any");
  // Not required: with neither STAGE nor --scene given, RunCheck goes through the build list.
  CLI::Option* checkStage = check->add_option("STAGE", co.stage, "The stage: its scene name or build index (1 up)");
  check->add_option("--scene", co.sceneFile, "Check this scene file instead of a stage of the build")
      ->type_name("FILE")
      ->excludes(checkStage);
  check->add_option("--content", g.contentDir, "The content folder (default: the built-in one)")->type_name("DIR");

  SolveOptions& so = out.solve;
  CLI::App* solve = cli.add_subcommand(
      "solve",
      "Search for a winning play of STAGE: strokes from the stage's geometry, Start and Jump timing; "
      "prints attempts, wins and the win rate; exit 1 when no attempt wins in the time");
  // Optional for CLI11 because --scene can take its place. That one of the two is present is
  // tested after the parse.
  CLI::Option* stageName = solve->add_option("STAGE", so.stage, "The stage: its scene name or build index (1 up)");
  solve->add_option("--scene", so.sceneFile, "Search this scene file instead of a stage of the build")
      ->type_name("FILE")
      ->excludes(stageName);
  solve->add_option("--seed", so.seed, "The search's seed: the same seed plays the same attempts (default 388821)")
      ->type_name("N")
      ->transform(
          Whole<uint32_t>(0, std::numeric_limits<uint32_t>::max(), "needs a whole number from 0 to 4294967295"));
  solve->add_option("--seconds", so.seconds, "Stop searching after this many seconds (default 60)")
      ->type_name("S")
      ->transform(Seconds(86400.0f, "needs seconds above 0 and at most 86400"));
  solve->add_option("--attempts", so.attempts, "Stop after this many attempts (default 500)")
      ->type_name("N")
      ->transform(Whole(1, kMaxFrames, "needs a whole number of attempts from 1"));
  solve->add_option("--jobs", out.jobs, "Attempts played at once (default: one per core)")
      ->type_name("J")
      ->transform(Whole(1, kMaxJobs, jobsNeed));
  solve->add_option("--isolation", out.isolation, isolationHelp + " (default: fork)")
      ->type_name("threads|fork")
      ->check(CLI::IsMember({"threads", "fork"}));
  CLI::Option* noJump = solve->add_flag("--no-jump", so.noJump, "No attempt taps Jump: does the stage need it?");
  solve
      ->add_flag("--jump-only", so.jumpOnly,
                 "No real stroke: a stray tap, then Start and Jump at swept times: does Jump alone win?")
      ->excludes(noJump);
  solve->add_flag("--no-boost", so.noBoost, "The stage's boost pads are switched off: does it need them?");
  solve->add_option("--out", so.outFile, "Write the first winning play as an input script")->type_name("FILE");
  solve->add_option("--content", g.contentDir, "The content folder (default: the built-in one)")->type_name("DIR");

  CLI::App* share = cli.add_subcommand("share", "Print the share code of a stage file (checked as the game loads it)");
  share->add_option("FILE", out.stageFile, "The stage file")->required();
  share->add_option("--content", g.contentDir, "The content folder (default: the built-in one)")->type_name("DIR");
  CLI::App* import = cli.add_subcommand(
      "import",
      "Save a share code's stage among my stages in the data folder and print the file's path; exit 1 "
      "with the reason for a damaged code");
  import->add_option("CODE", out.shareCode, "The share code (or a link with #stage=CODE)")->required();
  import->add_option("--data-dir", g.dataDir, "The data folder (default: " + g.dataDir + ")")->type_name("DIR");
  import->add_option("--content", g.contentDir, "The content folder (default: the built-in one)")->type_name("DIR");
  CLI::App* edit = cli.add_subcommand(
      "edit",
      "The stage editor on STAGE (a build index, a scene name or a stage file; none: a new stage). A stage "
      "of the content folder is saved back to its file, any other among my stages");
  edit->add_option("STAGE", out.stageFile, "The stage: its build index, its scene name, or a stage file");
  edit->add_flag("--headless", g.headless, "Run without a window, with a fixed frame time");
  edit->add_option("--data-dir", g.dataDir, "The data folder (default: " + g.dataDir + ")")->type_name("DIR");
  edit->add_option("--content", g.contentDir, "The content folder (default: the built-in one)")->type_name("DIR");
  edit->add_option("--script", out.editScript, "Editor commands to run on the stage, one a line")->type_name("FILE");
  edit->add_option("--screenshot", g.screenshotFile, "Write the editor's view as a PNG, then exit")->type_name("FILE");
  edit->add_flag("--win-rate", out.editWinRate,
                 "Search the stage in the background and show its win rate (a window always does)");
  // Fills the same local string as the game's --screen, so the single conversion after the parse
  // serves both.
  edit->add_option("--screen", screen, "Headless: the screen size in pixels (default 1080x1920)")
      ->type_name("WxH")
      ->check(ScreenSize());

  try {
    // The bound fields are filled in here, and failures arrive as exceptions. CallForHelp is
    // itself a ParseError, so it has to be caught first, or a request for help would be returned
    // as an error.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out.mode = Mode::Help;
    out.help = cli.help();  // the help of the command named, if any
    return true;
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return false;
  }

  if (const std::vector<CLI::App*> chosen = cli.get_subcommands(); !chosen.empty()) {
    // cli.get_options() lists the game's options, not those of the command. "pathfall --headless
    // edit" is refused here, while "pathfall edit --headless" passes, because edit declares a
    // --headless of its own.
    for (const CLI::Option* o : cli.get_options())
      if (o->count() > 0) {
        error = o->get_name() + " is an option of the game; " + chosen.front()->get_name() + " does not take it";
        return false;
      }
  }
  if (prefs->parsed()) out.mode = Mode::Prefs;
  if (verify->parsed()) out.mode = Mode::Verify;
  if (check->parsed()) out.mode = Mode::Check;
  if (solve->parsed()) {
    out.mode = Mode::Solve;
    if (so.stage.empty() && so.sceneFile.empty()) {
      error = "solve needs a STAGE or --scene FILE";
      return false;
    }
  }
  if (share->parsed()) out.mode = Mode::Share;
  if (import->parsed()) out.mode = Mode::Import;
  if (edit->parsed()) out.mode = Mode::Edit;

  // The results can be ignored: the validators ran the same functions on the same text. A size or
  // inset not given leaves its fields as they were.
  if (!screen.empty()) ParseSize(screen, g.screenWidth, g.screenHeight);
  if (!window.empty()) ParseSize(window, g.windowWidth, g.windowHeight);
  if (!safe.empty()) ParseInsets(safe, g.safeInsets);
  // Counted rather than compared with 0, so that --seed 0 is a seed like any other. This is the
  // game's --seed; solve stores its own in so.seed.
  g.hasSeed = seed->count() > 0;
  return true;
}

}  // namespace app
