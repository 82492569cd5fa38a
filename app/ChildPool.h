#pragma once
// Work run in child processes, a given number at once: each child is a copy of the caller as it
// stood at the fork (a loaded stage, say), so no state of one piece of work reaches the next and
// a crash ends only that child. A child hands back one text (a few kilobytes at most) through a pipe.
// When there are at least as many cores as jobs, each of the `jobs` places runs on a core of its
// own, the first on the core the caller runs on: a child then finds in that core's caches what the
// last child there read of the same pages (the code, the stage as loaded), instead of starting cold
// wherever the system would put it.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {

class ChildPool {
 public:
  /// How a child ended.
  struct Done {
    int id = -1;       ///< the id given to Start
    bool ok = false;   ///< the child exited normally (its text may still be empty)
    std::string text;  ///< what the work returned
    std::string note;  ///< why not ok: the signal, or the exit status
  };

  explicit ChildPool(int jobs);
  ~ChildPool();
  ChildPool(const ChildPool&) = delete;
  ChildPool& operator=(const ChildPool&) = delete;

  /// True while fewer than `jobs` children run.
  bool HasRoom() const { return static_cast<int>(running_.size()) < jobs_; }
  int running() const { return static_cast<int>(running_.size()); }
  /// The cores the places run on, one per job; empty when the jobs outnumber the cores (the
  /// children then run wherever the system puts them).
  const std::vector<int>& cores() const { return cores_; }
  /// Forks a child that runs `work` and exits with its text; false (with `error`) when no
  /// child could be made. The child never returns from here.
  bool Start(int id, const std::function<std::string()>& work, std::string& error);
  /// Waits for any running child to end; false when none runs.
  bool WaitOne(Done& out);

 private:
  struct Child {
    int id;
    int fd;     // the read end of its pipe
    int place;  // its index in cores_, or -1
  };
  /// The first place no running child holds, or -1 (no places, or all held).
  int FreePlace() const;

  int jobs_;
  std::vector<int> cores_;
  std::map<int, Child> running_;  // by process id
};

/// The number of cores this process may run on (at least 1).
int CoreCount();

/// Before forking many children: maps this process's larger private memory areas (the heap among
/// them) in huge pages where the system offers them, so that each fork copies, and each child's
/// exit frees, far fewer page-table entries. A child that writes to such an area still copies only
/// the small page it writes. Best effort: returns how many areas were mapped so, 0 where the system
/// cannot.
int UseHugePagesBeforeForks();

}  // namespace app
