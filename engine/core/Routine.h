#pragma once
// Timed routines as C++20 coroutines. A component starts one with StartCoroutine; its first step
// runs at once, and the engine resumes it after each `co_await`:
//   co_await NextFrame{};            // the next frame's routine pass
//   co_await WaitForSeconds{0.5f};   // once 0.5 s of game time have passed
//   co_await OtherRoutine();         // runs the other routine to its end first
// Routine frames come from a pool of size classes that keeps freed frames for the next routine,
// so starting routines in the middle of play does not touch the heap once the pool is warm.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

struct NextFrame {};
struct WaitForSeconds {
  float seconds;
};

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Routine {
 public:
  enum class Wait : uint8_t { None, Frame, Time, Child };

  struct promise_type {
    static void* operator new(std::size_t size) { return AllocateFrame(size); }
    static void operator delete(void* p, std::size_t size) noexcept { FreeFrame(p, size); }

    Wait wait = Wait::None;
    int resumeFrame = 0;
    float resumeTime = 0.0f;
    std::coroutine_handle<promise_type> child;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitForSeconds w);
    /// Runs the child's first step now; waits for it only if it did not finish.
    auto await_transform(Routine&& child) {
      struct Awaiter {
        promise_type* self;
        std::coroutine_handle<promise_type> handle;
        bool await_ready() {
          handle.resume();
          if (handle.done()) {
            handle.destroy();
            return true;
          }
          self->wait = Wait::Child;
          self->child = handle;
          return false;
        }
        void await_suspend(std::coroutine_handle<>) {}
        void await_resume() {}
      };
      return Awaiter{this, child.Release()};
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

  /// A routine frame of `size` bytes from the pool (frames above the largest class come from the
  /// heap); FreeFrame takes it back with the same size.
  static void* AllocateFrame(std::size_t size);
  static void FreeFrame(void* p, std::size_t size) noexcept;
  /// Frames the pool holds ready in the class `size` falls into (0 for heap-sized frames).
  static int PooledFramesFor(std::size_t size);

  /// Destroys a routine frame and every child routine it is waiting on.
  static void DestroyChain(std::coroutine_handle<promise_type> h);
  /// Resumes `h` if its wait is over; returns true when it has finished.
  static bool Step(std::coroutine_handle<promise_type> h, int frame, float time);

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void Destroy() {
    if (handle_) DestroyChain(std::exchange(handle_, {}));
  }
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
