// The physics allocators: the temporary allocator's blocks, alignment, reset
// and lock, and the stack allocator's buffer, heap fallback and frees, both
// used through the allocator interface.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "box2d/b2_stack_allocator.h"
#include "box2d/b2_temp_allocator.h"

namespace {

// Both allocators are checked from outside, by the addresses they return and the byte counts they
// report. For the temporary allocator, the block list is copied into pairs of used and capacity,
// so a whole list can be compared with a literal one. For the stack allocator, an address is
// tested for lying inside the allocator object, which tells buffer memory from heap memory. Each
// test builds its own allocator, so no state passes between tests.
struct BlockShape {
  int32 used;
  int32 capacity;
  bool operator==(const BlockShape& o) const { return used == o.used && capacity == o.capacity; }
};

// Newest first, as the allocator keeps them.
std::vector<BlockShape> Blocks(const b2TempAllocator& allocator)
{
  std::vector<BlockShape> blocks;
  for (const b2TempAllocator::Block* b = allocator.GetBlocks(); b; b = b->next)
    blocks.push_back({b->used, b->capacity});
  return blocks;
}

TEST(TempAllocator, BlocksGrowForLargeRequestsAndResetToTheFirst)
{
  struct Case {
    const char* name;
    std::vector<int32> sizes;
    std::vector<BlockShape> blocks;
  };
  // Used counts are in steps of 16: 1000 becomes 1008, and 2000 is already a multiple, giving
  // 3008. In the last case 999990 rounds to 1000000 and fills its block, so the 20 becomes 32 in a
  // new one. A request above 1000000 gets a block of its own size.
  const Case cases[] = {
      {"none", {}, {{0, 1000000}}},
      {"fits the first block", {1000, 2000}, {{3008, 1000000}}},
      {"fills the first block exactly", {500000, 500000}, {{1000000, 1000000}}},
      {"larger than a block", {1500000}, {{1500000, 1500000}, {0, 1000000}}},
      {"two of 600000", {600000, 600000}, {{600000, 1000000}, {600000, 1000000}}},
      {"rounded past the end", {999990, 20}, {{32, 1000000}, {999990 + 10, 1000000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b2TempAllocator temp;
    b2Allocator& allocator = temp;
    for (int32 size : c.sizes) {
      char* p = static_cast<char*>(allocator.Allocate(size));
      std::memset(p, 0xAB, size);  // the whole size is usable
    }
    EXPECT_EQ(Blocks(temp), c.blocks);
    temp.Reset();
    EXPECT_EQ(Blocks(temp), (std::vector<BlockShape>{{0, 1000000}}));
  }
}

TEST(TempAllocator, EverySizeKeepsTheNextAllocationAligned)
{
  b2TempAllocator temp;
  const int32 sizes[] = {1, 3, 8, 15, 16, 17, 0, 33};
  char* previous = nullptr;
  int32 previousSize = 0;
  for (int32 size : sizes) {
    char* p = static_cast<char*>(temp.Allocate(size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << "after " << previousSize;
    if (previous) {
      // Asking for 17 moves the next address by 32. Asking for 0 moves it by nothing, so the 33
      // that follows shares its address.
      EXPECT_EQ(p - previous, (previousSize + 15) / 16 * 16);
    }
    previous = p;
    previousSize = size;
  }
}

TEST(TempAllocator, FreeKeepsTheMemoryUntilReset)
{
  b2TempAllocator temp;
  void* first = temp.Allocate(64);
  temp.Free(first);
  void* second = temp.Allocate(64);
  EXPECT_NE(first, second);
  temp.Reset();
  EXPECT_EQ(temp.Allocate(64), first);
}

TEST(TempAllocator, ThreadsGetSeparateMemory)
{
  b2TempAllocator temp;
  constexpr int kThreads = 4;
  constexpr int kEach = 2000;
  constexpr int kSize = 600;  // a few blocks' worth in all
  std::vector<std::vector<unsigned char*>> taken(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing it. Each thread appends
    // only to its own vector, so the allocator is the only thing they contend for.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        unsigned char* p = static_cast<unsigned char*>(temp.Allocate(kSize));
        std::memset(p, t + 1, kSize);
        taken[t].push_back(p);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (unsigned char* p : taken[t]) {
      // Checked after every thread has finished: if two threads had been given overlapping memory,
      // the later mark would have replaced the earlier one.
      ASSERT_EQ(p[0], t + 1);
      ASSERT_EQ(p[kSize - 1], t + 1);
    }
  }
  int32 used = 0;
  for (const BlockShape& b : Blocks(temp)) used += b.used;
  // Each 600 counts as 608, 4864000 bytes in all. The unused tail of a full block is not part of
  // its used count.
  EXPECT_EQ(used, kThreads * kEach * 608);
}

bool InBuffer(const b2StackAllocator& stack, const void* p)
{
  const char* begin = reinterpret_cast<const char*>(&stack);
  const char* at = static_cast<const char*>(p);
  return at >= begin && at < begin + sizeof(stack);
}

TEST(StackAllocator, AllocationsPastTheBufferComeFromTheHeap)
{
  b2StackAllocator stack;
  b2Allocator& allocator = stack;
  char* a = static_cast<char*>(allocator.Allocate(100000));
  char* b = static_cast<char*>(allocator.Allocate(2400));  // ends exactly at byte 102400
  char* c = static_cast<char*>(allocator.Allocate(1));     // would pass it
  EXPECT_TRUE(InBuffer(stack, a));
  EXPECT_EQ(b, a + 100000);
  EXPECT_FALSE(InBuffer(stack, c));
  std::memset(c, 1, 1);
  // The peak includes heap bytes and is not rounded: 100000 + 2400 + 1.
  EXPECT_EQ(stack.GetMaxAllocation(), 102401);
  // In reverse order; the heap entry goes back to the heap.
  allocator.Free(c);
  allocator.Free(b);
  allocator.Free(a);
  EXPECT_EQ(allocator.Allocate(16), a);
  allocator.Free(a);
}

TEST(StackAllocator, AHeapEntryBetweenBufferEntriesFreesInOrder)
{
  b2StackAllocator stack;
  char* a = static_cast<char*>(stack.Allocate(1000));
  char* big = static_cast<char*>(stack.Allocate(200000));  // larger than the whole buffer
  char* c = static_cast<char*>(stack.Allocate(1000));      // still fits the buffer after a
  EXPECT_FALSE(InBuffer(stack, big));
  // The heap entry takes no room in the buffer, so c directly follows a.
  EXPECT_EQ(c, a + 1000);
  std::memset(big, 2, 200000);
  stack.Free(c);
  stack.Free(big);
  // With big gone, the buffer resumes right after a.
  EXPECT_EQ(stack.Allocate(8), a + 1000);
  stack.Free(a + 1000);
  stack.Free(a);
}

}  // namespace
