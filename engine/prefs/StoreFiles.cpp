#include "engine/prefs/StoreFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine::store_files {
namespace {

namespace fs = std::filesystem;

std::string Errno(const char* doing, const std::string& file) {
  return std::string(doing) + " '" + file + "': " + std::strerror(errno);
}

bool SyncPath(const std::string& path, int flags, std::string& why) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    why = Errno("cannot open", path);
    return false;
  }
  const bool synced = ::fsync(fd) == 0;
  if (!synced) why = Errno("cannot sync", path);
  ::close(fd);
  return synced;
}

// Writes all of `size` bytes, through short writes; false with errno set (ENOSPC on a full disk).
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool MoveAside(const std::string& file, std::string& aside, std::error_code& ec) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file + ".corrupt-" + stamp;
  aside = base;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(file, aside, ec);
  if (ec) return false;
  // A journal left beside the new file would be played into it, so the side files must go. They keep
  // the suffixes SQLite looks for, so the moved file can still be opened, journal and all, by hand.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::string side = file + suffix;
    if (!fs::exists(fs::symlink_status(side, ec))) continue;
    fs::rename(side, aside + suffix, ec);
    if (ec && !fs::remove(side, ec)) return false;
  }
  ec.clear();
  return true;
}

bool SyncAndRename(const std::string& temp, const std::string& target, std::string& why) {
  std::error_code ec;
  bool done = SyncPath(temp, O_RDONLY, why);
  if (done) {
    fs::rename(temp, target, ec);
    if (ec) why = "cannot rename '" + temp + "' to '" + target + "': " + ec.message();
    done = !ec;
  }
  if (!done) {
    fs::remove(temp, ec);
    return false;
  }
  // The rename is an entry in the folder: until the folder is synced, a power cut may undo it.
  const fs::path folder = fs::path(target).parent_path();
  return SyncPath(folder.empty() ? "." : folder.string(), O_RDONLY | O_DIRECTORY, why);
}

bool CopyDurably(const std::string& from, const std::string& to, std::string& why) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    why = Errno("cannot read", from);
    return false;
  }
  const std::string temp = to + ".tmp";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    why = Errno("cannot create", temp);
    ::close(in);
    return false;
  }
  char buffer[16384];
  bool copied = true;
  for (ssize_t n; copied && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = Errno("cannot read", from);
      copied = false;
    } else if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      why = Errno("cannot write", temp);
      copied = false;
    }
  }
  ::close(in);
  if (::close(out) != 0 && copied) {
    why = Errno("cannot write", temp);
    copied = false;
  }
  if (!copied) {
    std::error_code ec;
    fs::remove(temp, ec);
    return false;
  }
  return SyncAndRename(temp, to, why);
}

}  // namespace engine::store_files
