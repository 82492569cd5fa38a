#pragma once
// Paths named by content (prefabs, sprites, fonts) resolve inside the content folder only, and
// files read whole are capped in size: a pack is untrusted input.
#include <cstddef>
#include <string>

namespace engine {

class ContentPath {
 public:
  /// Largest JSON file read whole (scenes, prefabs, the build list, scripts, replays): 64 MB.
  static constexpr size_t kMaxJsonBytes = size_t{64} << 20;
  /// Largest image or font file read whole: 32 MB.
  static constexpr size_t kMaxAssetBytes = size_t{32} << 20;

  /// The file `relative` names inside `folder`, in `full`. Refused (false, `error` saying why) when
  /// it is empty, absolute, climbs out with "..", or leads out through a symbolic link.
  static bool Resolve(const std::string& folder, const std::string& relative, std::string& full, std::string& error);
  /// Reads a whole regular file of at most `maxBytes`; false with `error` ("is not a regular file",
  /// "is larger than the limit of N MB", ...) otherwise. A FIFO or a device is refused without
  /// waiting on it, and an oversized file before any of it is read.
  static bool ReadFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);
  /// Resolve() then ReadFile(): a file of the pack that must not lead out of it.
  static bool ReadInside(const std::string& folder, const std::string& relative, size_t maxBytes, std::string& out,
                         std::string& error);
};

}  // namespace engine
