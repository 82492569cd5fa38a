#include "engine/core/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

std::string Reason() { return std::strerror(errno); }

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// `<target>.tmp-XXXXXX`, made new (never an existing file or link), with the usual permissions
// that the umask leaves (mkstemp would make it private to the user).
int OpenTemporary(const std::string& target, std::string& name) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  (static_cast<uint64_t>(::getpid()) << 32);
  for (int attempt = 0; attempt < 64; ++attempt) {
    name = target + ".tmp-";
    for (int i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;  // a 64-bit LCG step
      name += kDigits[(seed >> 33) % 36];
    }
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool OutputFile::Write(const std::string& target, std::string_view bytes, std::string& error) {
  // Opening a FIFO for writing waits for a reader, and a device takes the bytes somewhere else:
  // only a regular file (or none yet) may be replaced. stat follows a link to what it names.
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = target + " is not a regular file; nothing was written";
    return false;
  }
  std::string tempName;
  const int fd = OpenTemporary(target, tempName);
  if (fd < 0) {
    error = target + ": could not write: cannot make a temporary file beside it (" + Reason() + ")";
    return false;
  }
  std::string fault;
  if (!WriteAll(fd, bytes)) {
    fault = Reason();
  } else if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    fault = "cannot flush to disk (" + Reason() + ")";
  }
  if (::close(fd) != 0 && fault.empty()) fault = "cannot close (" + Reason() + ")";
  if (fault.empty() && std::rename(tempName.c_str(), target.c_str()) != 0)
    fault = "cannot rename " + tempName + " to it (" + Reason() + ")";
  if (!fault.empty()) {
    ::unlink(tempName.c_str());
    error = target + ": could not write: " + fault + "; nothing was written";
    return false;
  }
  return true;
}

}  // namespace engine
