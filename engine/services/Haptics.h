#pragma once
// The haptics facade: every medium-impact pulse is counted, then handed to the platform backend.
#include <functional>

namespace engine {

class Haptics {
 public:
  /// One medium-impact pulse: counted, then played by the backend if one is set.
  static void MediumImpact();
  /// Pulses since the last ResetCount.
  static int PulseCount();
  static void ResetCount();
  /// The function that plays a pulse on the device; empty for none (the default, and headless runs).
  /// The platform sets one that rumbles SDL's haptic device when the window opens and finds one.
  static void SetBackend(std::function<void()> backend);
};

}  // namespace engine
