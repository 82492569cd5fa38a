#include "app/ChildPool.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1 on; older kernels refuse it
#endif

namespace app {

ChildPool::ChildPool(int jobs) : jobs_(jobs < 1 ? 1 : jobs) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < jobs_) return;
  // The caller's own core first, then the others it may run on, in order.
  const int here = sched_getcpu();
  if (here >= 0 && here < CPU_SETSIZE && CPU_ISSET(here, &allowed)) cores_.push_back(here);
  for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<int>(cores_.size()) < jobs_; ++cpu)
    if (CPU_ISSET(cpu, &allowed) && cpu != here) cores_.push_back(cpu);
  if (static_cast<int>(cores_.size()) < jobs_) cores_.clear();
}

ChildPool::~ChildPool() {
  // Children still running when the pool goes are stopped, not left behind.
  for (auto& [pid, child] : running_) {
    kill(pid, SIGKILL);
    close(child.fd);
    waitpid(pid, nullptr, 0);
  }
}

bool ChildPool::Start(int id, const std::function<std::string()>& work, std::string& error) {
  int fds[2];
  if (pipe(fds) != 0) {
    error = std::string("could not make a pipe: ") + std::strerror(errno);
    return false;
  }
  // Buffered output would otherwise be written once by the parent and once by every child.
  std::fflush(stdout);
  std::fflush(stderr);
  const int place = FreePlace();
  const pid_t pid = fork();
  if (pid == 0) {
    if (place >= 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cores_[static_cast<size_t>(place)], &one);
      sched_setaffinity(0, sizeof one, &one);  // best effort: a refusal leaves the child where it is
    }
    close(fds[0]);
    for (auto& [otherPid, other] : running_) close(other.fd);
    const std::string text = work();
    size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = write(fds[1], text.data() + written, text.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    close(fds[1]);
    _exit(0);  // no destructors: they belong to the parent's copy
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    error = std::string("could not start a child process: ") + std::strerror(errno);
    return false;
  }
  running_[pid] = {id, fds[0], place};
  return true;
}

bool ChildPool::WaitOne(Done& out) {
  if (running_.empty()) return false;
  int status = 0;
  pid_t pid;
  do {
    pid = waitpid(-1, &status, 0);
  } while ((pid < 0 && errno == EINTR) || (pid > 0 && running_.find(pid) == running_.end()));
  if (pid < 0) {
    // Every child is gone without a status (nothing to wait for): report them all as lost.
    auto it = running_.begin();
    out = {it->second.id, false, "", std::string("lost the child process: ") + std::strerror(errno)};
    close(it->second.fd);
    running_.erase(it);
    return true;
  }
  const Child child = running_[pid];
  running_.erase(pid);
  out = Done{};
  out.id = child.id;
  char buf[4096];
  for (ssize_t n; (n = read(child.fd, buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.text.append(buf, static_cast<size_t>(n));
  }
  close(child.fd);
  if (WIFSIGNALED(status)) {
    out.note = "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    out.note = "ended with exit status " + std::to_string(WEXITSTATUS(status));
  } else {
    out.ok = true;
  }
  return true;
}

int ChildPool::FreePlace() const {
  for (int place = 0; place < static_cast<int>(cores_.size()); ++place) {
    bool taken = false;
    for (const auto& [pid, child] : running_) taken = taken || child.place == place;
    if (!taken) return place;
  }
  return -1;
}

int CoreCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int UseHugePagesBeforeForks() {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  // Private, writable, not backed by a file and mostly in memory: the heap and the larger
  // allocations. Stacks, the kernel's own areas ("[stack]", "[vvar]", ...) and areas only
  // reserved (a thread's stack, a sanitizer's shadow) are left alone: moving those would fill them.
  struct Area {
    uintptr_t lo, hi;
    bool candidate;
  };
  std::vector<std::pair<uintptr_t, uintptr_t>> areas;
  std::ifstream smaps("/proc/self/smaps");
  Area area{0, 0, false};
  for (std::string line; std::getline(smaps, line);) {
    unsigned long lo = 0, hi = 0, offset = 0, inode = 0, rssKb = 0;
    char perms[5] = {}, dev[16] = {};
    int name = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx %4s %lx %15s %lu %n", &lo, &hi, perms, &offset, dev, &inode, &name) >= 6) {
      const std::string path = name > 0 && static_cast<size_t>(name) <= line.size() ? line.substr(name) : "";
      area = {lo, hi, inode == 0 && std::strcmp(perms, "rw-p") == 0 && (path.empty() || path == "[heap]")};
    } else if (area.candidate && std::sscanf(line.c_str(), "Rss: %lu kB", &rssKb) == 1) {
      // Only whole, aligned huge pages inside the area.
      const uintptr_t from = (area.lo + kHuge - 1) & ~(kHuge - 1), to = area.hi & ~(kHuge - 1);
      if (to > from && rssKb * 1024 * 2 >= area.hi - area.lo) areas.push_back({from, to});
      area.candidate = false;
    }
  }
  int mapped = 0;
  for (const auto& [from, to] : areas)
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_COLLAPSE) == 0) ++mapped;
  return mapped;
}

}  // namespace app
