// A script or a replay that is no regular file, or too large, is refused at once with a message
// naming it, before any of it is read: a FIFO would block the run for ever, a folder made the
// stream throw, and a large file was parsed whole before its size was checked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/RunTools.h"

namespace app::testing {
namespace {

struct Measured {
  int status = -1;  // the exit status, or -1 when a signal ended the run
  std::string output;
  double seconds = 0;
  double peakMb = 0;
};

// Runs pathfall with `args`, killed by SIGALRM after 30 s, with its time and peak memory.
Measured RunMeasured(const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv{const_cast<char*>(PATHFALL_EXE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    alarm(30);  // kept across exec: a run that blocks is ended, not waited on by the test
    execv(argv[0], argv.data());
    _exit(127);
  }
  Measured m;
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  m.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
  std::ifstream in(log);
  m.output.assign(std::istreambuf_iterator<char>(in), {});
  return m;
}

TEST(InputFile, NoRegularFileAndOneTooLargeAreRefusedAtOnce) {
  TempDir dir;
  const std::string fifo = dir.string() + "/fifo.json", folder = dir.string() + "/folder.json",
                    big = dir.string() + "/big.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  {
    // 65 MB of one string: read and parsed as it was before the size check, it took twice that.
    std::ofstream out(big);
    out << R"({"events": [], "x": ")" << std::string(size_t{65} << 20, 'a') << "\"}";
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
  for (const Case& c : cases)
    for (const char* flag : {"--script", "--replay"}) {
      SCOPED_TRACE(std::string(flag) + " " + c.file);
      const Measured r =
          RunMeasured({"--headless", "--frames", "10", "--data-dir", dir.string() + "/data", flag, c.file},
                      dir.string() + "/run.log");
      EXPECT_EQ(r.status, 1) << r.output;
      EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
      EXPECT_LT(r.seconds, 20.0) << "refused without waiting on the file";
      EXPECT_LT(r.peakMb, 60.0) << "refused before the file is read";
    }
}

}  // namespace
}  // namespace app::testing
