#pragma once
// Runs the pathfall executable and captures what it prints (standard output and error together).
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempDir.h"

namespace app::testing {

struct ExeResult {
  int status = -1;
  std::string output;
};

/// Runs a shell command line.
inline ExeResult RunCommand(const std::string& commandLine) {
  ExeResult r;
  const std::string command = commandLine + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) r.output.append(buf, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline ExeResult RunPathfall(const std::string& args) { return RunCommand(std::string(PATHFALL_EXE) + " " + args); }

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

/// The build index of the scene named `scene` in `contentDir`/build.json (the stages are listed
/// in the order they are played, which is not the order of their names), or -1.
inline int BuildIndexOf(const std::string& contentDir, const std::string& scene) {
  std::ifstream in(contentDir + "/build.json");
  const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  if (!list.is_object() || !list.contains("scenes")) return -1;
  for (size_t i = 0; i < list["scenes"].size(); ++i)
    if (list["scenes"][i].value("name", "") == scene) return static_cast<int>(i);
  return -1;
}

}  // namespace app::testing
