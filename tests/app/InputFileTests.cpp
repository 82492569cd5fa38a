// A script or a replay that is no regular file, or too large, is refused at once with a message
// naming it, before any of it is read: a FIFO would block the run for ever, a folder made the
// stream throw, and a large file was parsed whole before its size was checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/RunTools.h"

namespace app::testing {
namespace {

struct Measured {
  int status = -1;  // the exit status, or -1 when the run was stopped after 30 s
  std::string output;
  double seconds = 0;
  double peakMb = 0;
};

// Runs pathfall with `args` from a small Python process, which stops it after 30 s and reports its
// time and peak memory. A process forked from the test would start with the test's own memory
// counted in its peak, and the sanitized test process is larger than the game.
Measured RunMeasured(const std::string& args, const TempDir& dir) {
  const std::string runner = dir.string() + "/measure.py";
  std::ofstream(runner) << R"(import resource, subprocess, sys, time
start = time.monotonic()
try:
    run = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
    print(run.stdout.decode(errors="replace"))
    status = run.returncode
except subprocess.TimeoutExpired:
    status = -1
print("measured", status, time.monotonic() - start, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
)";
  const ExeResult r = RunCommand("python3 " + runner + " " + PATHFALL_EXE + " " + args);
  Measured m;
  const size_t at = r.output.rfind("measured ");
  if (at == std::string::npos) return m;
  std::istringstream(r.output.substr(at + 9)) >> m.status >> m.seconds >> m.peakMb;
  m.peakMb /= 1024.0;  // kB on Linux
  m.output = r.output.substr(0, at);
  return m;
}

TEST(InputFile, NoRegularFileAndOneTooLargeAreRefusedAtOnce) {
  TempDir dir;
  const std::string fifo = dir.string() + "/fifo.json", folder = dir.string() + "/folder.json",
                    big = dir.string() + "/big.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  {
    // 65 MB of one string: read and parsed whole before its size was checked, it took three times that.
    std::ofstream out(big);
    out << R"({"events": [], "x": ")";
    const std::string block(size_t{1} << 20, 'a');
    for (int i = 0; i < 65; ++i) out << block;
    out << "\"}";
  }
  struct Case {
    std::string file;
    std::string expected;
  };
  const Case cases[] = {
      {fifo, fifo + ": is not a regular file (it is a FIFO)"},
      {folder, folder + ": is not a regular file (it is a folder)"},
      {big, big + ": is larger than the limit of 64 MB (65 MB)"},
  };
  for (const char* flag : {"--script", "--replay"}) {
    double fifoMb = 0;  // a run that reads nothing of its file: the peak of the game itself
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(flag) + " " + c.file);
      const Measured r =
          RunMeasured("--headless --frames 10 --data-dir " + dir.string() + "/data " + flag + " " + c.file, dir);
      EXPECT_EQ(r.status, 1) << r.output;
      EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
      EXPECT_LT(r.seconds, 20.0) << "refused without waiting on the file";
      if (c.file == fifo) fifoMb = r.peakMb;
      EXPECT_LT(r.peakMb, fifoMb + 32.0) << "refused before the file is read";
    }
  }
}

}  // namespace
}  // namespace app::testing
