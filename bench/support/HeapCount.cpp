// Heap accounting for every benchmark: all allocations of the program go through these
// replacements, so the bytes the heap holds, and their peak, are known at any moment.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/BenchSupport.h"

namespace {
std::atomic<std::size_t> g_heapNow{0};
std::atomic<std::size_t> g_heapPeak{0};
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t now = g_heapNow.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
  std::size_t peak = g_heapPeak.load(std::memory_order_relaxed);
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_heapNow.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace bench {

std::size_t HeapBytes() { return g_heapNow.load(std::memory_order_relaxed); }

std::size_t HeapPeakBytes() { return g_heapPeak.load(std::memory_order_relaxed); }

void ResetHeapPeak() { g_heapPeak.store(g_heapNow.load(std::memory_order_relaxed), std::memory_order_relaxed); }

}  // namespace bench
