// The C runtime's heap gives a large block back to the system when it is
// freed, as the Windows heap does, however large a block was freed before.
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>

#include "support/SanitizerAllocator.h"

namespace {

#if !defined(__GLIBC__)
TEST(CRuntimeHeap, AFreedLargeBlockIsNotHeldByTheHeap)
{
  GTEST_SKIP() << "the Windows heap gives large blocks back itself";
}
#else
#if defined(TYN_SANITIZER_ALLOCATOR)
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator serves every block
#else
constexpr bool kOwnAllocator = false;
#endif

// The sizes' checks; prints what fails and answers whether all held.
bool LargeBlocksAreGivenBack()
{
  // A 16 MB block freed first: the Linux library's own rule would then
  // serve every smaller large block from the heap.
  constexpr size_t kMB = size_t(1) << 20;
  const size_t sizes[] = {16 * kMB, 2 * kMB, 16 * kMB, size_t(1.5 * double(kMB))};
  bool held = true;
  auto check = [&held](bool ok, size_t size, const char* what) {
    if (!ok) std::fprintf(stderr, "%zu bytes: %s\n", size, what);
    held = held && ok;
  };
  for (const size_t size : sizes) {
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* block = std::malloc(size);
    void* after = std::malloc(64);  // a block behind it, as a program makes them
    if (!block || !after) return false;
    check(mallinfo2().hblkhd >= mappedBefore + size, size, "not pages of its own");
    const size_t heldBefore = mallinfo2().fordblks;
    std::free(block);
    check(mallinfo2().fordblks < heldBefore + size, size, "held after it was freed");
    check(mallinfo2().hblkhd <= mappedBefore, size, "still mapped");
    std::free(after);
  }
  return held;
}

TEST(CRuntimeHeap, AFreedLargeBlockIsNotHeldByTheHeap)
{
  if (kOwnAllocator) GTEST_SKIP() << "the C library's heap is not in use";
  // In a heap of the program's start: free space that earlier tests left
  // inside it would serve a large block as any other.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(LargeBlocksAreGivenBack() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
