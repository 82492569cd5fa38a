#pragma once
#include "engine/core/EngineContext.h"

namespace engine {

/// Frame settings the game asks the platform for, kept by the engine current on this thread.
struct Application {
  /// Frames per second; −1 is the platform default.
  static int& targetFrameRate() { return State().targetFrameRate; }
  /// 0: no vertical sync.
  static int& vSyncCount() { return State().vSyncCount; }
  /// −1: the screen never sleeps; −2: system setting.
  static int& sleepTimeout() { return State().sleepTimeout; }
  static bool& isPaused() { return State().isPaused; }
  static bool& quitRequested() { return State().quitRequested; }
  static void Quit() { State().quitRequested = true; }
  static void Reset() { State() = ApplicationState{}; }

 private:
  static ApplicationState& State() { return EngineContext::Current().application; }
};

}  // namespace engine
