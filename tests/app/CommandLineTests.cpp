// The command line: each value is checked as the type it is stored in, the commands take only
// their own options, --help describes the command asked about, and a bad line exits with 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "tests/app/RunTools.h"

namespace app::testing {
namespace {

// Builds a C-style argument vector around ParseCommandLine. `args` is taken by value because the
// parser gets writable char pointers into its strings. The program name has to be inserted before
// the pointers are collected, since inserting moves the strings they point into. The pointers are
// valid only until this function returns.
bool Parse(std::vector<std::string> args, CommandLine& out, std::string& error) {
  args.insert(args.begin(), "pathfall");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, error);
}

// One line sets many options at once, so a value stored in the wrong field shows up as a mismatch
// in another. The numbers are chosen at the edges of parsing: a leading zero, and the largest seed
// that 32 unsigned bits can hold.
TEST(CommandLine, StoresEachValueExactly) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(
      Parse({"--headless", "--frames",   "010",     "--frame-time", "0.02", "--seed",     "4294967295", "--screen",
             "720x1280",   "--window",   "300x500", "--stage",      "2",    "--dump-at",  "7",          "--screenshot",
             "s.png",      "--at-frame", "9",       "--content",    "c",    "--data-dir", "d"},
            cl, error))
      << error;
  EXPECT_EQ(cl.mode, Mode::Play);
  EXPECT_TRUE(cl.game.headless);
  EXPECT_EQ(cl.game.frames, 10);  // decimal, not octal
  // Compared without tolerance: the text must become the very float that the literal 0.02f is.
  EXPECT_EQ(cl.game.frameTime, 0.02f);
  EXPECT_TRUE(cl.game.hasSeed);
  EXPECT_EQ(cl.game.seed, 4294967295u);
  EXPECT_EQ(cl.game.screenWidth, 720);
  EXPECT_EQ(cl.game.screenHeight, 1280);
  EXPECT_EQ(cl.game.windowWidth, 300);
  EXPECT_EQ(cl.game.windowHeight, 500);
  EXPECT_EQ(cl.stage, 2);
  EXPECT_EQ(cl.game.dumpAt, 7);
  EXPECT_EQ(cl.game.screenshotFrame, 9);
  EXPECT_EQ(cl.game.contentDir, "c");
  EXPECT_EQ(cl.game.dataDir, "d");

  // With no arguments the defaults remain. hasSeed tells a missing seed from a given seed of 0,
  // and the frame count of -1 cannot be confused with a given one, because --frames refuses -1.
  CommandLine plain;
  ASSERT_TRUE(Parse({}, plain, error)) << error;
  EXPECT_FALSE(plain.game.hasSeed);
  EXPECT_EQ(plain.game.frames, -1);
  EXPECT_EQ(plain.game.dataDir, DefaultDataDir());
}

// Every case must make Parse return false and leave a message containing the expected fragment.
// The fragment is searched for anywhere in the message, so the wording around it may change
// without breaking the test.
TEST(CommandLine, RefusesWhatTheStoredTypeCannotHold) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;  // a fragment of the message
  };
  // Near neighbours here fail for different reasons. 16384x16384 breaks the limit of 8192 per
  // side, while 2160x3840 keeps to it and fails on the product, 8294400 pixels. 4294967306 is 2^32
  // + 10, so a parser that narrowed before checking would accept it as 10 frames. Other cases hold
  // values that are fine alone and fail through the combination, such as --attempts without
  // --difficulty.
  const Case cases[] = {
      {{"--frame-time", "1e-300"},
       "--frame-time: needs seconds above 0 and at most 1, not \"1e-300\""},  // 0 as a float
      {{"--frame-time", "0"}, "needs seconds above 0"},
      {{"--frame-time", "1.5"}, "needs seconds above 0"},
      {{"--frame-time", "nan"}, "needs seconds above 0"},
      {{"--frame-time", "0.016s"}, "needs seconds above 0"},
      {{"--seed", "4294967296"}, "--seed: needs a whole number from 0 to 4294967295"},  // past 32 bits
      {{"--seed", "-1"}, "--seed: needs a whole number from 0 to 4294967295"},
      {{"--frames", "4294967306"}, "--frames: needs a whole number of frames"},  // 10 once truncated to 32 bits
      {{"--frames", "0x10"}, "--frames: needs a whole number of frames"},
      {{"--frames", "-1"}, "--frames: needs a whole number of frames"},
      {{"--stage", "0"}, "--stage: needs a stage's build index from 1"},
      {{"--dump-at", "0"}, "--dump-at: needs a frame number from 1"},
      {{"--screen", "1080"}, "--screen: needs WIDTHxHEIGHT"},
      {{"--screen", "16384x16384"}, "--screen: needs WIDTHxHEIGHT in pixels, each from 1 to 8192"},
      {{"--screen", "2160x3840"}, "--screen: 2160x3840 is 8294400 pixels, more than the limit 4194304"},
      {{"--window", "0x960"}, "--window: needs WIDTHxHEIGHT"},
      {{"--frames"}, "--frames"},  // no value
      {{"--at-frame", "5"}, "--screenshot"},
      {{"--replay", "r.json", "--script", "s.json"}, "--script excludes --replay"},
      {{"--bogus"}, "--bogus"},
      {{"verify", "--frames", "10"}, "--frames"},
      {{"prefs", "--content", "c"}, "--content"},
      {{"--headless", "verify"}, "--headless is an option of the game; verify does not take it"},
      {{"nonsense"}, "nonsense"},
      {{"verify", "--jobs", "0"}, "--jobs: needs a whole number of processes from 1"},
      {{"verify", "--jobs", "2.5"}, "--jobs: needs a whole number of processes from 1"},
      {{"solve"}, "STAGE"},
      {{"solve", "1", "--seconds", "0"}, "--seconds: needs seconds above 0"},
      {{"solve", "1", "--seconds", "inf"}, "--seconds: needs seconds above 0"},
      {{"solve", "1", "--attempts", "0"}, "--attempts: needs a whole number of attempts from 1"},
      {{"solve", "1", "--jobs", "-1"}, "--jobs: needs a whole number of processes from 1"},
      {{"solve", "1", "--difficulty"}, "--difficulty"},
      {{"verify", "--isolation", "both"}, "--isolation: both not in {threads,fork}"},
      {{"solve", "1", "--scene", "s.json"}, "STAGE excludes --scene"},
      {{"solve", "1", "--jump-only", "--no-jump"}, "--no-jump excludes --jump-only"},
      {{"solve", "1", "--seed", "-1"}, "--seed: needs a whole number from 0 to 4294967295"},
      {{"solve", "1", "--seed", "4294967296"}, "--seed: needs a whole number from 0 to 4294967295"},
      {{"verify", "--attempts", "100"}, "--attempts requires --difficulty"},
      {{"verify", "--difficulty", "--attempts", "0"}, "--attempts: needs a whole number of attempts from 1"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    // A fresh result and message for each case, so that text left by one case cannot satisfy the
    // next.
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(Parse(c.args, cl, error)) << line;
    EXPECT_NE(error.find(c.expected), std::string::npos) << line << "\n" << error;
  }
}

// The accepting side of the refusals above: verify takes --content and prefs takes --data-dir,
// although prefs refuses --content.
TEST(CommandLine, CommandsTakeTheirOwnOptions) {
  CommandLine verify;
  std::string error;
  ASSERT_TRUE(Parse({"verify", "--content", "c"}, verify, error)) << error;
  EXPECT_EQ(verify.mode, Mode::Verify);
  EXPECT_EQ(verify.game.contentDir, "c");
  CommandLine prefs;
  ASSERT_TRUE(Parse({"prefs", "--data-dir", "d"}, prefs, error)) << error;
  EXPECT_EQ(prefs.mode, Mode::Prefs);
  EXPECT_EQ(prefs.game.dataDir, "d");
}

// The stage comes either as a positional name or through --scene, and the two parses below cover
// one way each, since giving both is refused.
TEST(CommandLine, SolveTakesItsStageAndLimits) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(Parse(
      {"solve", "Stage2", "--seconds", "1.5", "--attempts", "40", "--jobs", "3", "--out", "w.json", "--content", "c"},
      cl, error))
      << error;
  EXPECT_EQ(cl.mode, Mode::Solve);
  EXPECT_EQ(cl.solve.stage, "Stage2");
  EXPECT_EQ(cl.solve.seconds, 1.5f);
  EXPECT_EQ(cl.solve.attempts, 40);
  // The job count sits beside the solve settings rather than in them, as verify takes --jobs too.
  EXPECT_EQ(cl.jobs, 3);
  EXPECT_EQ(cl.solve.outFile, "w.json");
  EXPECT_EQ(cl.game.contentDir, "c");
  EXPECT_FALSE(cl.solve.jumpOnly);

  CommandLine scene;
  ASSERT_TRUE(Parse({"solve", "--scene", "s.json", "--seed", "4294967295", "--jump-only"}, scene, error)) << error;
  EXPECT_EQ(scene.solve.sceneFile, "s.json");
  // An empty stage name is what marks a run that was given a scene file instead.
  EXPECT_EQ(scene.solve.stage, "");
  EXPECT_EQ(scene.solve.seed, 4294967295u);
  EXPECT_TRUE(scene.solve.jumpOnly);

  // The same --attempts option goes to difficultyAttempts under verify, not to solve.attempts, and
  // it is accepted only together with --difficulty.
  CommandLine verify;
  ASSERT_TRUE(Parse({"verify", "--difficulty", "--attempts", "2000"}, verify, error)) << error;
  EXPECT_TRUE(verify.difficulty);
  EXPECT_EQ(verify.difficultyAttempts, 2000);
}

// Asking for help is a successful parse: Parse returns true, the mode becomes Help and the text is
// left in `help`.
TEST(CommandLine, HelpDescribesTheCommandAskedAbout) {
  CommandLine game, verify;
  std::string error;
  ASSERT_TRUE(Parse({"--help"}, game, error)) << error;
  EXPECT_EQ(game.mode, Mode::Help);
  for (const char* word : {"--frame-time", "--replay", "verify", "prefs"})
    EXPECT_NE(game.help.find(word), std::string::npos) << word << "\n" << game.help;
  ASSERT_TRUE(Parse({"verify", "--help"}, verify, error)) << error;
  EXPECT_EQ(verify.mode, Mode::Help);
  EXPECT_NE(verify.help.find("--content"), std::string::npos) << verify.help;
  // An option of the game must not appear in verify's help, since verify would refuse it.
  EXPECT_EQ(verify.help.find("--frame-time"), std::string::npos) << verify.help;
}

// Runs the built program instead of the parser, to check what a calling script sees: the exit
// status, and the message with the program's name in front.
TEST(CommandLine, TheExecutableExitsWith2OnABadLineAnd0ForHelp) {
  const ExeResult bad = RunPathfall("--headless --frame-time 1e-300");
  EXPECT_EQ(bad.status, 2) << bad.output;
  EXPECT_NE(bad.output.find("pathfall: --frame-time: needs seconds"), std::string::npos) << bad.output;
  // The line itself is well formed here, with a stage name and a time limit. It fails because the
  // build has no such stage, and that must also end with status 2.
  const ExeResult noStage = RunPathfall("solve NoSuchStage --seconds 1");
  EXPECT_EQ(noStage.status, 2) << noStage.output;
  EXPECT_NE(noStage.output.find("the build has no stage \"NoSuchStage\""), std::string::npos) << noStage.output;
  const ExeResult help = RunPathfall("verify --help");
  EXPECT_EQ(help.status, 0) << help.output;
  EXPECT_NE(help.output.find("--content"), std::string::npos) << help.output;
}

}  // namespace
}  // namespace app::testing
