#pragma once
// Files the game writes on request (screenshots, state dumps, recordings, solved plays) appear
// whole or not at all: the bytes go to a temporary file beside the target, every write is
// checked and synced, and only then is it renamed over the target. A full disk leaves the old
// file (or none), never a truncated one that a later step would take for good.
//
//   std::string error;
//   if (!OutputFile::Write("shot.png", bytes, error)) Debug::LogError(error);
#include <string>
#include <string_view>

namespace engine {

class OutputFile {
 public:
  /// Writes `bytes` to `target` through `<target>.tmp-XXXXXX` in the same folder, then renames it.
  /// Refused when `target` exists and is not a regular file (a FIFO, a device, a folder). False
  /// with `error` naming the file and the fault; the temporary file is removed.
  static bool Write(const std::string& target, std::string_view bytes, std::string& error);
};

}  // namespace engine
