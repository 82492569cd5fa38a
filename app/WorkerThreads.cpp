#include "app/WorkerThreads.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// The worker's messages to its parent: "S ID\n" as a piece starts, "D ID LENGTH\n" and then the
// piece's text as it ends. Each is written whole under the worker's lock.

bool WriteAll(int fd, const std::string& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// True once the parent has closed its end of the stop pipe (it wants no further piece started).
bool StopAsked(int stopFd) {
  pollfd p{stopFd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// The worker process: `threads` threads take the pieces in order until none is left, the
// deadline has passed or the parent asks them to stop.
[[noreturn]] void RunWorker(const std::vector<int>& pieces, const WorkerThreads::Options& options,
                            const WorkerThreads::MakeWork& makeWork, int out, int stopFd) {
  std::mutex lock;
  size_t next = 0;
  auto take = [&](int& id) {
    std::lock_guard<std::mutex> hold(lock);
    if (next >= pieces.size() || Clock::now() >= options.deadline || StopAsked(stopFd)) return false;
    id = pieces[next++];
    return WriteAll(out, "S " + std::to_string(id) + "\n");
  };
  auto give = [&](int id, const std::string& text) {
    std::lock_guard<std::mutex> hold(lock);
    WriteAll(out, "D " + std::to_string(id) + " " + std::to_string(text.size()) + "\n" + text);
  };
  std::vector<std::thread> threads;
  const size_t count = std::min(pieces.size(), static_cast<size_t>(std::max(options.threads, 1)));
  for (size_t t = 0; t < count; ++t)
    threads.emplace_back([&] {
      const WorkerThreads::Work work = makeWork();
      for (int id; take(id);) give(id, work(id));
    });
  for (std::thread& t : threads) t.join();
  close(out);
  _exit(0);  // no destructors: they belong to the parent's copy
}

// Reads the worker's messages until it closes its end; `started` gets each piece it began.
void ReadWorker(int fd, std::vector<int>& started, std::set<int>& running, const WorkerThreads::OnDone& onDone,
                int& stopFd) {
  std::string buf;
  char chunk[4096];
  for (;;) {
    // Every whole message in the buffer.
    for (;;) {
      const size_t eol = buf.find('\n');
      if (eol == std::string::npos) break;
      int id = -1;
      size_t length = 0;
      if (buf[0] == 'S' && std::sscanf(buf.c_str(), "S %d", &id) == 1) {
        started.push_back(id);
        running.insert(id);
        buf.erase(0, eol + 1);
      } else if (buf[0] == 'D' && std::sscanf(buf.c_str(), "D %d %zu", &id, &length) == 2) {
        if (buf.size() < eol + 1 + length) break;  // the text is still coming
        ChildPool::Done done;
        done.id = id;
        done.ok = true;
        done.text = buf.substr(eol + 1, length);
        buf.erase(0, eol + 1 + length);
        running.erase(id);
        if (!onDone(done) && stopFd >= 0) {
          close(stopFd);
          stopFd = -1;
        }
      } else {
        buf.erase(0, eol + 1);  // not a message of ours: skipped
      }
    }
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    buf.append(chunk, static_cast<size_t>(n));
  }
}

std::string EndNote(int status) {
  if (WIFSIGNALED(status)) return "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "ended with exit status " + std::to_string(WEXITSTATUS(status));
  return "ended without a result";
}

}  // namespace

bool WorkerThreads::Run(const std::vector<int>& ids, const Options& options, const MakeWork& makeWork,
                        const OnDone& onDone, std::string& error) {
  size_t next = 0;  // ids[next...] have not been handed to a worker yet
  bool stopped = false;
  while (next < ids.size() && !stopped && Clock::now() < options.deadline) {
    int toParent[2], stop[2];
    if (pipe(toParent) != 0) {
      error = std::string("could not make a pipe: ") + std::strerror(errno);
      return false;
    }
    if (pipe(stop) != 0) {
      close(toParent[0]);
      close(toParent[1]);
      error = std::string("could not make a pipe: ") + std::strerror(errno);
      return false;
    }
    // Buffered output would otherwise be written once by the parent and once by the worker.
    std::fflush(stdout);
    std::fflush(stderr);
    const std::vector<int> pieces(ids.begin() + static_cast<std::ptrdiff_t>(next), ids.end());
    const pid_t pid = fork();
    if (pid == 0) {
      close(toParent[0]);
      close(stop[1]);
      RunWorker(pieces, options, makeWork, toParent[1], stop[0]);
    }
    close(toParent[1]);
    close(stop[0]);
    if (pid < 0) {
      close(toParent[0]);
      close(stop[1]);
      error = std::string("could not start a worker process: ") + std::strerror(errno);
      return false;
    }
    int stopFd = stop[1];
    std::vector<int> started;
    std::set<int> running;
    ReadWorker(toParent[0], started, running, onDone, stopFd);
    stopped = stopped || stopFd < 0;
    close(toParent[0]);
    if (stopFd >= 0) close(stopFd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    next += started.size();
    if (started.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      error = "the worker process " + EndNote(status) + " before it started anything";
      return false;
    }
    if (running.empty()) continue;
    // The worker died with these pieces running: one of them (or more) crashed it.
    const std::string note = EndNote(status);
    if (running.size() == 1) {
      stopped = !onDone({*running.begin(), false, "", note}) || stopped;
      continue;
    }
    for (const int id : started) {
      if (!running.count(id)) continue;
      ChildPool alone(1);
      ChildPool::Done done;
      if (!alone.Start(
              id, [&] { return makeWork()(id); }, error) ||
          !alone.WaitOne(done))
        done = {id, false, "", note + "; playing it again alone failed: " + error};
      stopped = !onDone(done) || stopped;
    }
  }
  return true;
}

}  // namespace app
