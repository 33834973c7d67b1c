// The allocation count of a benchmark program: operator new counts while
// g_counting is set, and apart those of g_watchedSize bytes. Included by one
// file of each program that counts, as it replaces the program's operator
// new and delete.
#pragma once

#include <cstdlib>
#include <new>

namespace {
bool g_counting = false;
unsigned long long g_allocations = 0;
std::size_t g_watchedSize = 0;
unsigned long long g_watchedAllocations = 0;
}  // namespace

// The counting operator new hands out malloc memory that delete frees.
void* operator new(std::size_t size)
{
  if (g_counting) {
    ++g_allocations;
    if (size == g_watchedSize) ++g_watchedAllocations;
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
