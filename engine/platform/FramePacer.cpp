/*
 * Keeps one running deadline rather than timing each frame alone, so small timing errors do not
 * add up.
 */
#include "engine/platform/FramePacer.h"

#include <algorithm>

namespace engine {

double FramePacer::MinFrameInterval(int targetFrameRate, int refreshRate) {
  const int refresh = refreshRate > 0 ? refreshRate : kDefaultRefreshRate;
  const int rate = targetFrameRate > 0 ? std::min(targetFrameRate, refresh) : refresh;
  return 1.0 / static_cast<double>(rate);
}

double FramePacer::WaitAfterFrame(double now, double interval) {
  if (deadline_ < 0.0) deadline_ = now;
  deadline_ += interval;
  // With interval 0.1 and deadline 1.0, finishing at 1.05 moves the deadline to 1.1 and waits
  // 0.05.
  if (now < deadline_) return deadline_ - now;
  if (now - deadline_ > interval) deadline_ = now;  // far behind: start a new schedule from here
  return 0.0;
}

}  // namespace engine
