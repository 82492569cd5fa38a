#include "engine/core/Routine.h"

#include <mutex>
#include <new>
#include <vector>

#include "engine/core/Time.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PF_POISON(p, n) ((void)(p), (void)(n))
#define PF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {

// Size classes of 64 bytes up to 4 KiB. The first frame ever asked for lays out a few frames of
// every class at once (during a scene's load, as a rule), so the routines a stage starts later
// find theirs ready; a class that runs dry takes another slab. Frames go back to their class's
// free list and are never returned to the heap. Free frames are poisoned under AddressSanitizer
// so that touching a finished routine's frame is still caught.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;       // up to 64 * 64 = 4096 bytes
constexpr std::size_t kSmallClasses = 32;  // up to 2 KiB: the usual routine
constexpr int kWarmFrames = 4;             // frames laid out up front per small class (1 per large)
constexpr int kSlabFrames = 8;             // frames taken when a class runs dry

struct FreeFrameNode {
  FreeFrameNode* next;
};

struct FramePool {
  std::mutex mutex;
  FreeFrameNode* free[kClasses] = {};
  int count[kClasses] = {};
  bool warm = false;
  // Every slab, held from here: the free lists run through poisoned frames, where a leak
  // checker does not look for pointers.
  std::vector<void*> slabs;

  void AddSlab(std::size_t cls, int frames) {
    const std::size_t bytes = (cls + 1) * kGrain;
    auto* slab = static_cast<unsigned char*>(::operator new(bytes* static_cast<std::size_t>(frames)));
    slabs.push_back(slab);
    for (int i = 0; i < frames; ++i) Push(cls, slab + bytes * static_cast<std::size_t>(i));
  }
  void Push(std::size_t cls, void* p) {
    auto* node = static_cast<FreeFrameNode*>(p);
    node->next = free[cls];
    free[cls] = node;
    ++count[cls];
    PF_POISON(p, (cls + 1) * kGrain);
  }
  void* Pop(std::size_t cls) {
    FreeFrameNode* node = free[cls];
    PF_UNPOISON(node, (cls + 1) * kGrain);
    free[cls] = node->next;
    --count[cls];
    return node;
  }
};

FramePool& Pool() {
  static FramePool* pool = new FramePool;  // outlives every routine, static ones included
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* Routine::AllocateFrame(std::size_t size) {
  const std::size_t cls = ClassOf(size);
  if (cls >= kClasses) return ::operator new(size);
  FramePool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (!pool.warm) {
    pool.warm = true;
    pool.slabs.reserve(2 * kClasses);
    for (std::size_t c = 0; c < kClasses; ++c) pool.AddSlab(c, c < kSmallClasses ? kWarmFrames : 1);
  }
  if (!pool.free[cls]) pool.AddSlab(cls, kSlabFrames);
  return pool.Pop(cls);
}

void Routine::FreeFrame(void* p, std::size_t size) noexcept {
  if (!p) return;
  const std::size_t cls = ClassOf(size);
  if (cls >= kClasses) {
    ::operator delete(p, size);
    return;
  }
  FramePool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  pool.Push(cls, p);
}

int Routine::PooledFramesFor(std::size_t size) {
  const std::size_t cls = ClassOf(size);
  if (cls >= kClasses) return 0;
  FramePool& pool = Pool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  return pool.count[cls];
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  resumeFrame = Time::frameCount() + 1;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait::Time;
  resumeTime = Time::time() + w.seconds;
  return {};
}

void Routine::DestroyChain(std::coroutine_handle<promise_type> h) {
  while (h) {
    auto child = h.promise().wait == Wait::Child ? h.promise().child : std::coroutine_handle<promise_type>{};
    h.destroy();
    h = child;
  }
}

bool Routine::Step(std::coroutine_handle<promise_type> h, int frame, float time) {
  promise_type& p = h.promise();
  switch (p.wait) {
    case Wait::Frame:
      if (frame < p.resumeFrame) return false;
      break;
    case Wait::Time:
      if (time < p.resumeTime) return false;
      break;
    case Wait::Child:
      if (!Step(p.child, frame, time)) return false;
      p.child.destroy();
      p.child = {};
      break;
    case Wait::None:
      break;
  }
  p.wait = Wait::None;
  h.resume();
  return h.done();
}

}  // namespace engine
