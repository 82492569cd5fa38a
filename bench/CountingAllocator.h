#pragma once
// Counts every heap allocation of a benchmark program: include it in the program's one source
// file (it replaces the global operator new and delete, which a program may do only once).
//   const long long before = bench::Allocations();  ...  bench::Allocations() - before
// `bench::onAllocation`, when set, is called on every counted allocation (call-stack tracing).
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long long> allocations{0};
inline void (*onAllocation)() = nullptr;

inline long long Allocations() { return allocations.load(std::memory_order_relaxed); }

/// malloc that counts: also handed to libraries with allocators of their own.
inline void* CountedMalloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (onAllocation) onAllocation();
  return std::malloc(size ? size : 1);
}
inline void CountedFree(void* p) { std::free(p); }

}  // namespace bench

void* operator new(std::size_t size) {
  if (void* p = bench::CountedMalloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (bench::onAllocation) bench::onAllocation();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
// The replaced operator new takes its memory from malloc, so free is the matching release; GCC
// cannot see that across the replacement and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
