#include "engine/core/Routine.h"

#include <cassert>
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

// Size classes of 64 bytes up to 4 KiB. The first frame asked for on a thread lays out a few
// frames of every class at once (during a scene's load, as a rule), so the routines a stage starts
// later find theirs ready; a class that runs dry takes another slab. Frames go back to their
// class's free list and are never returned to the heap while the thread runs. Free frames are
// poisoned under AddressSanitizer so that touching a finished routine's frame is still caught.
//
// The pool is per thread rather than per engine: it is only memory and holds nothing an engine
// could observe (one frame is as good as another), and an engine makes and frees its routines'
// frames on the thread that runs it. Two engines on two threads then never share a free list and
// no lock is taken. Per engine, each frame would have to remember its pool, and a routine never
// started, destroyed by its holder after its engine, would have none to go back to.
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;       // up to 64 * 64 = 4096 bytes
constexpr std::size_t kSmallClasses = 32;  // up to 2 KiB: the usual routine
constexpr int kWarmFrames = 4;             // frames laid out up front per small class (1 per large)
constexpr int kSlabFrames = 8;             // frames taken when a class runs dry

struct FreeFrameNode {
  FreeFrameNode* next;
};

struct Slab {
  void* memory;
  std::size_t bytes;
};

struct FramePool {
  FreeFrameNode* free[kClasses] = {};
  int count[kClasses] = {};
  long handedOut = 0;  // frames in use: a thread that ends with some keeps its pool for them
  bool warm = false;
  // Every slab, held from here: the free lists run through poisoned frames, where a leak
  // checker does not look for pointers.
  std::vector<Slab> slabs;

  ~FramePool() {
    for (const Slab& slab : slabs) {
      PF_UNPOISON(slab.memory, slab.bytes);
      ::operator delete(slab.memory);
    }
  }
  void AddSlab(std::size_t cls, int frames) {
    const std::size_t bytes = (cls + 1) * kGrain;
    const std::size_t total = bytes * static_cast<std::size_t>(frames);
    auto* memory = static_cast<unsigned char*>(::operator new(total));
    slabs.push_back({memory, total});
    for (int i = 0; i < frames; ++i) Push(cls, memory + bytes * static_cast<std::size_t>(i));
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

// The pool lives on the heap and the thread's pointer to it outlasts the thread's other
// thread-locals: an engine held in a static (destroyed after them, at exit) still frees its
// routines' frames into it. When the thread ends with no frame in use the pool goes with it.
thread_local FramePool* t_pool = nullptr;
struct PoolKeeper {
  ~PoolKeeper() {
    if (t_pool && t_pool->handedOut == 0) {
      delete t_pool;
      t_pool = nullptr;
    }
  }
};

FramePool& Pool() {
  thread_local PoolKeeper keeper;
  if (!t_pool) t_pool = new FramePool;
  return *t_pool;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* Routine::AllocateFrame(std::size_t size) {
  const std::size_t cls = ClassOf(size);
  if (cls >= kClasses) return ::operator new(size);
  FramePool& pool = Pool();
  if (!pool.warm) {
    pool.warm = true;
    pool.slabs.reserve(2 * kClasses);
    for (std::size_t c = 0; c < kClasses; ++c) pool.AddSlab(c, c < kSmallClasses ? kWarmFrames : 1);
  }
  if (!pool.free[cls]) pool.AddSlab(cls, kSlabFrames);
  ++pool.handedOut;
  return pool.Pop(cls);
}

void Routine::FreeFrame(void* p, std::size_t size) noexcept {
  if (!p) return;
  const std::size_t cls = ClassOf(size);
  if (cls >= kClasses) {
    ::operator delete(p, size);
    return;
  }
  assert(t_pool && "A routine's frame is freed on a thread that made none: free it where it was made");
  FramePool& pool = *t_pool;  // kept while a frame of it is out, even past the thread's end
  --pool.handedOut;
  pool.Push(cls, p);
}

int Routine::PooledFramesFor(std::size_t size) {
  const std::size_t cls = ClassOf(size);
  if (cls >= kClasses) return 0;
  return Pool().count[cls];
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
