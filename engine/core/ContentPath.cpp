/*
 * Turns a content-relative name into a path under a folder, and separately reads a file into
 * memory under a size cap. Resolve first rejects bad names by their text alone, then asks the file
 * system where the path leads. ReadFile makes no folder check, so a name taken from content has to
 * pass through Resolve first.
 */
#include "engine/core/ContentPath.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// True if `path` is `folder` or lies beneath it (both already canonical).
bool Within(const fs::path& folder, const fs::path& path) {
  // Compares whole path parts, not characters: /data/pack2 shares a text prefix with /data/pack
  // but is not within it.
  auto f = folder.begin(), p = path.begin();
  for (; f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // a trailing separator
    if (p == path.end() || *f != *p) return false;
  }
  return true;
}

}  // namespace

bool ContentPath::Resolve(const std::string& folder, const std::string& relative, std::string& full,
                          std::string& error) {
  const std::string leaves = "the path \"" + relative + "\" leaves the content folder";
  if (relative.empty()) {
    error = "an empty path names no file";
    return false;
  }
  if (relative.find('\0') != std::string::npos) {
    error = leaves + " (it holds a NUL byte)";
    return false;
  }
  const fs::path rel(relative);
  // Joining a rooted path with / can discard the base folder, so this must come before the join.
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
    error = leaves + " (absolute paths are not allowed)";
    return false;
  }
  for (const fs::path& part : rel)
    if (part == "..") {
      error = leaves + " (\"..\" is not allowed)";
      return false;
    }
  // Symbolic links inside the pack may point anywhere: compare where the path really leads.
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::path(folder.empty() ? "." : folder), ec);
  if (ec) {
    error = "the content folder \"" + folder + "\" cannot be resolved (" + ec.message() + ")";
    return false;
  }
  // The weak form accepts a missing tail, so a nonexistent file can pass here and fails in
  // ReadFile instead.
  const fs::path target = fs::weakly_canonical(base / rel, ec);
  if (ec) {
    error = "the path \"" + relative + "\" cannot be resolved (" + ec.message() + ")";
    return false;
  }
  if (!Within(base, target)) {
    error = leaves + " (through a symbolic link)";
    return false;
  }
  // The caller gets the plain joined path, not the canonical one that was compared.
  full = (fs::path(folder.empty() ? "." : folder) / rel).string();
  return true;
}

bool ContentPath::ReadFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    error = "cannot open the file";
    return false;
  }
  if (!fs::is_regular_file(st)) {
    error = "not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  // The size on disk may change under us: read at most one byte past the cap to tell.
  out.clear();
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    // The last, short read sets the fail bit but still delivers bytes: 70000 bytes arrive as
    // 65536, then 4464.
    const size_t got = static_cast<size_t>(in.gcount());
    // Tested before appending, so a file of exactly maxBytes passes and out never exceeds the cap.
    if (out.size() + got > maxBytes) {
      error = "the file is larger than " + std::to_string(maxBytes >> 20) + " MB";
      out.clear();
      return false;
    }
    out.append(buffer, got);
  }
  if (in.bad()) {
    error = "cannot read the file";
    out.clear();
    return false;
  }
  return true;
}

}  // namespace engine
