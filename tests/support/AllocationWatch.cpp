// Under a sanitizer its runtime owns operator new and calls the hooks
// installed here; elsewhere the replacement operators below count.
#include "support/AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/SanitizerAllocator.h"

#ifdef TYN_SANITIZER_ALLOCATOR
#include <sanitizer/allocator_interface.h>
#endif

namespace {

std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

void Note(size_t size)
{
  if (!g_watching) return;
  size_t largest = g_largest;
  while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
  }
}

#ifdef TYN_SANITIZER_ALLOCATOR
void MallocHook(const volatile void*, size_t size) { Note(size); }
void FreeHook(const volatile void*) {}
#else
void* Allocate(size_t size)
{
  Note(size);
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
#endif

}  // namespace

void tyn_test::WatchAllocations(bool on)
{
#ifdef TYN_SANITIZER_ALLOCATOR
  static const bool kInstalled = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook) != 0;
  (void)kInstalled;
#endif
  if (on) g_largest = 0;
  g_watching = on;
}

size_t tyn_test::LargestAllocation() { return g_largest; }

#ifndef TYN_SANITIZER_ALLOCATOR
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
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
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
#endif
