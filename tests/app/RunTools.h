#pragma once
// Runs the pathfall executable and captures what it prints (standard output and error together).
#include <stdio.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/TempDir.h"

namespace app::testing {

struct ExeResult {
  int status = -1;
  std::string output;
};

inline ExeResult RunPathfall(const std::string& args) {
  ExeResult r;
  const std::string command = std::string(PATHFALL_EXE) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) r.output.append(buf, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

using ::tests::TempDir;

/// The lines of `text` that contain `what`.
inline int CountLines(const std::string& text, const std::string& what) {
  int n = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text.substr(start, end - start).find(what) != std::string::npos) ++n;
    start = end + 1;
  }
  return n;
}

}  // namespace app::testing
