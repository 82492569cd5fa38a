#pragma once
// Everything one engine knows at run time lives in its context: the clock, the frame settings, the
// screen, the random state, the object table, and one slot per engine module for that module's
// own state (the fingers, the physics world, the settings store, the SDKs, the log, the caches of
// parsed files). The `Engine` owns its context; nothing of it lives in a static, so two engines
// run side by side on two threads without seeing each other.
//
// The familiar static spellings (`Time::deltaTime()`, `Random::Range`, `Debug::Log`) reach the
// context current on the calling thread: the one an `Engine` made current when it was built, and
// made current again for each of its frames. A module keeps its state in a slot of its own:
//
//   struct KeyboardState { ... };                                   // in Keyboard.cpp
//   KeyboardState& State() { return EngineContext::Current().Get<KeyboardState>(); }
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// Game time. All values are seconds except frameCount.
struct TimeState {
  float deltaTime = 0.0f;  ///< this frame's time (the fixed step inside FixedUpdate)
  float unscaledDeltaTime = 0.0f;
  float time = 0.0f;             ///< game time at the start of this frame
  float fixedDeltaTime = 0.02f;  ///< physics step
  float fixedTime = 0.0f;        ///< game time of the current physics step
  float maximumDeltaTime = 1.0f / 3.0f;
  int frameCount = 0;
  bool inFixedTimeStep = false;
};

/// Frame settings the game asks the platform for.
struct ApplicationState {
  int targetFrameRate = -1;  ///< frames per second; −1 is the platform default
  int vSyncCount = 1;        ///< 0: no vertical sync
  int sleepTimeout = -2;     ///< −1: the screen never sleeps; −2: system setting
  bool isPaused = false;
  bool quitRequested = false;
};

/// The screen (the window's drawable) in pixels.
struct ScreenState {
  int width = 1080;
  int height = 1920;
  /// Pixels at each edge that a notch, a rounded corner or a system bar may cover.
  int safeLeft = 0, safeRight = 0, safeTop = 0, safeBottom = 0;
};

/// The xorshift128 state behind Random.
struct RandomState {
  uint32_t s[4] = {123456789u, 362436069u, 521288629u, 88675123u};
};

namespace detail {
size_t NextContextSlot();
/// One index per type, handed out on first use and the same for every context.
template <class T>
size_t ContextSlot() {
  static const size_t index = NextContextSlot();
  return index;
}
}  // namespace detail

class EngineContext {
 public:
  EngineContext();
  ~EngineContext();
  EngineContext(const EngineContext&) = delete;
  EngineContext& operator=(const EngineContext&) = delete;

  /// The context current on this thread; one must exist (an Engine makes itself current).
  static EngineContext& Current() {
    assert(current_ && "No engine on this thread: create one before using the engine");
    return *current_;
  }
  /// The current context, or null when no engine is current on this thread.
  static EngineContext* TryCurrent() { return current_; }

  /// This context's state of type T, made (default-constructed) on first use. The slots are
  /// destroyed in the reverse of the order they were made, before the object table.
  template <class T>
  T& Get() {
    const size_t i = detail::ContextSlot<T>();
    if (i < slots_.size() && slots_[i]) return static_cast<Slot<T>*>(slots_[i].get())->value;
    return static_cast<Slot<T>*>(Make(i, std::make_unique<Slot<T>>()))->value;
  }
  /// The state of type T if it has been made, else null.
  template <class T>
  T* Find() {
    const size_t i = detail::ContextSlot<T>();
    return i < slots_.size() && slots_[i] ? &static_cast<Slot<T>*>(slots_[i].get())->value : nullptr;
  }

  /// Destroys every slot now, newest first (the engine calls this once its scenes are gone, while
  /// the context is still current, so a slot's destructor may still log or touch other slots).
  void ClearSlots();

  TimeState time;
  ApplicationState application;
  ScreenState screen;
  RandomState random;
  ObjectTable objects;

 private:
  friend class ContextScope;
  friend class Engine;
  static void SetCurrent(EngineContext* context) {
    current_ = context;
    ObjectTable::current_ = context ? &context->objects : nullptr;
  }
  struct SlotBase {
    virtual ~SlotBase() = default;
  };
  template <class T>
  struct Slot final : SlotBase {
    T value{};
  };
  SlotBase* Make(size_t index, std::unique_ptr<SlotBase> slot);

  std::vector<std::unique_ptr<SlotBase>> slots_;
  std::vector<size_t> order_;  // slot indices in the order made
  // constinit: no thread-local initialiser runs, so every use is a plain thread-pointer access
  // (without it, the undefined-behaviour checker takes the lazily made address for a null one).
  static constinit thread_local EngineContext* current_;
};

/// Makes `context` current on this thread for its lifetime, then restores the one before.
class ContextScope {
 public:
  explicit ContextScope(EngineContext& context) : previous_(EngineContext::current_) {
    EngineContext::SetCurrent(&context);
  }
  ~ContextScope() { EngineContext::SetCurrent(previous_); }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  EngineContext* previous_;
};

}  // namespace engine
