// The C runtime's heap gives a large block back to the system when it is
// freed, as the Windows heap does, however large a block was freed before.
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

TEST(CRuntimeHeap, AFreedLargeBlockIsNotHeldByTheHeap)
{
  if (kOwnAllocator) GTEST_SKIP() << "the C library's heap is not in use";
  // A 16 MB block freed first: the Linux library's own rule would then
  // serve every smaller large block from the heap.
  constexpr size_t kMB = size_t(1) << 20;
  const size_t sizes[] = {16 * kMB, 2 * kMB, 16 * kMB, size_t(1.5 * double(kMB))};
  for (const size_t size : sizes) {
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* block = std::malloc(size);
    void* after = std::malloc(64);  // a block behind it, as a program makes them
    ASSERT_NE(block, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + size) << size << " bytes: not pages of its own";
    const size_t heldBefore = mallinfo2().fordblks;
    std::free(block);
    EXPECT_LT(mallinfo2().fordblks, heldBefore + size) << size << " bytes: held after it was freed";
    EXPECT_LE(mallinfo2().hblkhd, mappedBefore) << size;
    std::free(after);
  }
}
#endif

}  // namespace
