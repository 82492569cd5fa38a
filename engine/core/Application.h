#pragma once

namespace engine {

/// Frame settings the game asks the platform for.
struct Application {
  static inline int targetFrameRate = -1;  ///< frames per second; −1 is the platform default
  static inline int vSyncCount = 1;        ///< 0: no vertical sync
  static inline int sleepTimeout = -2;     ///< −1: the screen never sleeps; −2: system setting
  static inline bool isPaused = false;
  static inline bool quitRequested = false;
  static void Quit() { quitRequested = true; }
  static void Reset() {
    targetFrameRate = -1;
    vSyncCount = 1;
    sleepTimeout = -2;
    isPaused = false;
    quitRequested = false;
  }
};

}  // namespace engine
