// Under a sanitizer its runtime owns operator new and calls the hooks
// installed here; elsewhere the replacement operators below count.
#include "support/AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(_WIN32) || defined(__GLIBC__)
#include <malloc.h>
#endif

#include "support/SanitizerAllocator.h"

#ifdef TYN_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// Atomics, since any thread may allocate. Their starting values are constants, so they hold before
// any constructor of a global object allocates.
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};
std::atomic<size_t> g_largestRelease{0};

// Raises the maximum without a lock. A failed exchange reloads `largest`, so the loop ends once
// this size is stored or another thread's is at least as large: if 300 gets in before 200, the 200
// sees 300 and stops.
void Note(std::atomic<size_t>& largestSoFar, size_t size)
{
  if (!g_watching) return;
  size_t largest = largestSoFar;
  while (size > largest && !largestSoFar.compare_exchange_weak(largest, size)) {
  }
}

void Note(size_t size) { Note(g_largest, size); }

#ifdef TYN_SANITIZER_ALLOCATOR
void MallocHook(const volatile void*, size_t size) { Note(size); }
// Called before the block is freed, while its size can still be asked.
void FreeHook(const volatile void* memory)
{
  if (g_watching && memory) Note(g_largestRelease, __sanitizer_get_allocated_size(const_cast<void*>(memory)));
}
#else
// Notes the block's usable size, at least the size it was asked for, and
// frees it.
void Release(void* memory) noexcept
{
  // The size has to be asked before the block is freed.
  if (g_watching && memory) {
#if defined(_WIN32)
    Note(g_largestRelease, _msize(memory));
#elif defined(__GLIBC__)
    Note(g_largestRelease, malloc_usable_size(memory));
#endif
  }
  std::free(memory);
}

void* Allocate(size_t size)
{
  // Notes the size asked for, even if the allocation then fails.
  Note(size);
  // malloc(0) may return null, which new must not, so an empty request takes one byte.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
#endif

}  // namespace

void tyn_test::WatchAllocations(bool on)
{
#ifdef TYN_SANITIZER_ALLOCATOR
  // A static, so that repeated calls install the hooks once; g_watching decides whether they
  // count.
  static const bool kInstalled = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook) != 0;
  (void)kInstalled;
#endif
  // Back to 0 before watching starts, so that no counted block is lost. Stopping keeps both
  // results for reading.
  if (on) g_largest = g_largestRelease = 0;
  g_watching = on;
}

size_t tyn_test::LargestAllocation() { return g_largest; }
size_t tyn_test::LargestRelease() { return g_largestRelease; }

long long tyn_test::AllocatedBytes()
{
#if defined(TYN_SANITIZER_ALLOCATOR)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  // Blocks that malloc maps on their own are counted in hblkhd, not in uordblks.
  return static_cast<long long>(info.uordblks + info.hblkhd);
#else
  return -1;
#endif
}

#ifndef TYN_SANITIZER_ALLOCATOR
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
  // This form answers failure with null; an exception leaving a noexcept function would end the
  // program.
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
// The size passed in is not used: Release measures the block itself.
void operator delete(void* memory, size_t) noexcept { Release(memory); }
void operator delete[](void* memory, size_t) noexcept { Release(memory); }
#endif
