/*
 * Turns a path named by content into a file under the content folder and reads it whole into a
 * string. Resolve first refuses bad spellings by text alone, then asks the file system where links
 * lead; ReadFile checks the opened descriptor and reads up to the cap. ReadInside chains the two.
 * Failures come back as false with a message in `error`.
 */
#include "engine/core/ContentPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// True if `path` is `folder` or lies beneath it (both already canonical).
bool Within(const fs::path& folder, const fs::path& path) {
  // Compares whole path parts, not characters: "/data/pack2/a" is not within "/data/pack", because
  // "pack2" differs from "pack", though a plain string prefix test would accept it.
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
  // A std::string can carry a NUL, but open() takes a C string and stops there, so the file opened
  // would not be the one checked.
  if (relative.find('\0') != std::string::npos) {
    error = leaves + " (it holds a NUL byte)";
    return false;
  }
  const fs::path rel(relative);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
    error = leaves + " (absolute paths are not allowed)";
    return false;
  }
  // Parts are compared whole: "a..b" passes, while "x/../y" is refused even though it would stay
  // inside.
  for (const fs::path& part : rel)
    if (part == "..") {
      error = leaves + " (\"..\" is not allowed)";
      return false;
    }
  // Symbolic links inside the pack may point anywhere: compare where the path really leads.
  std::error_code ec;
  // weakly_canonical accepts a tail that does not exist, so a missing file gets through Resolve
  // and is reported by ReadFile when open() fails.
  const fs::path base = fs::weakly_canonical(fs::path(folder.empty() ? "." : folder), ec);
  if (ec) {
    error = "the content folder \"" + folder + "\" cannot be resolved (" + ec.message() + ")";
    return false;
  }
  const fs::path target = fs::weakly_canonical(base / rel, ec);
  if (ec) {
    error = "the path \"" + relative + "\" cannot be resolved (" + ec.message() + ")";
    return false;
  }
  if (!Within(base, target)) {
    error = leaves + " (through a symbolic link)";
    return false;
  }
  full = (fs::path(folder.empty() ? "." : folder) / rel).string();
  return true;
}

bool ContentPath::ReadFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  out.clear();
  // Non-blocking, so that opening a FIFO or a device returns at once; fstat then names what the
  // file really is, and only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the file (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = std::string("is not a regular file") + (S_ISDIR(st.st_mode)                          ? " (it is a folder)"
                                                    : S_ISFIFO(st.st_mode)                       ? " (it is a FIFO)"
                                                    : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? " (it is a device)"
                                                                                                 : "");
    ::close(fd);
    return false;
  }
  const std::string limit = "is larger than the limit of " + std::to_string(maxBytes >> 20) + " MB";
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    error = limit + " (" + std::to_string(static_cast<uint64_t>(st.st_size) >> 20) + " MB)";
    ::close(fd);
    return false;
  }
  // The file may grow while it is read: read at most one byte past the limit to tell.
  out.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  // The buffer starts one byte over the reported size, so an unchanged file ends without growing
  // it: for 10 bytes, the first read can fill 10 of 11 and the next returns 0. If the file grew,
  // the buffer doubles up to maxBytes + 1; filling that proves the limit is passed.
  for (;;) {
    if (got == out.size()) {
      if (out.size() > maxBytes) break;
      out.resize(std::min(maxBytes + 1, out.size() * 2));
    }
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read the file (" + std::string(std::strerror(errno)) + ")";
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) {
    error = limit;
    out.clear();
    return false;
  }
  out.resize(got);
  return true;
}

bool ContentPath::ReadInside(const std::string& folder, const std::string& relative, size_t maxBytes, std::string& out,
                             std::string& error) {
  std::string full;
  // ReadFile runs only after Resolve succeeds, so `error` comes from the step that failed. A
  // refusal by Resolve leaves `out` untouched, whereas ReadFile clears it.
  return Resolve(folder, relative, full, error) && ReadFile(full, maxBytes, out, error);
}

}  // namespace engine
