#pragma once
// Frame pacing for the window: frames start no closer together than the target frame rate's
// period, and never closer than the display's refresh period, whatever the game asks for (a
// phone's display does the same, and per-frame motions are tuned for it).

namespace engine {

class FramePacer {
 public:
  /// Refresh rate assumed when the display does not report one, Hz.
  static constexpr int kDefaultRefreshRate = 60;

  /// Shortest time between frame starts, seconds: 1 / min(target, refresh). A target of 0 or
  /// less means "as fast as the display allows"; a refresh of 0 or less is unknown (60 Hz).
  static double MinFrameInterval(int targetFrameRate, int refreshRate);

  /// Called when a frame's work is done at time `now` (seconds): how long to sleep before the
  /// next frame may start. Deadlines advance by `interval` so that the average rate never
  /// exceeds 1 / interval; a frame that runs late by more than one interval resets the schedule
  /// rather than letting the following frames hurry to catch up.
  double WaitAfterFrame(double now, double interval);

  /// Forget the schedule (after a pause, when frames stopped for a while).
  void Reset() { deadline_ = -1.0; }

 private:
  double deadline_ = -1.0;  // start time of the next frame, seconds; < 0: none yet
};

}  // namespace engine
