#pragma once
// The processor time the calling thread has used: what a measured piece of work cost it, a figure
// that waiting for a core on a loaded machine does not inflate.
#include <ctime>

namespace bench {

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench
