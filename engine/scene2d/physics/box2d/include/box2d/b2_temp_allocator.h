// A bump allocator for everything a step's islands need: allocations come
// from the newest of a list of blocks under a lock, so any thread may
// allocate; nothing is freed one by one, and Reset gives everything back at
// once. The first block lives as long as the allocator.
#ifndef B2_TEMP_ALLOCATOR_H
#define B2_TEMP_ALLOCATOR_H

#include "box2d/b2_allocator.h"
#include "core/base/CriticalSection.h"

// Bytes of an ordinary block; a larger request gets a block of its own size.
const int32 b2_tempBlockSize = 1000000;
// Every size is rounded up to this, so each allocation stays aligned for
// any type the library stores.
const int32 b2_tempAlignment = 16;

class B2_API b2TempAllocator : public b2Allocator {
 public:
  b2TempAllocator();
  ~b2TempAllocator() override;

  void* Allocate(int32 size) override;
  // Does nothing: the memory comes back with the next Reset.
  void Free(void* p) override;

  // Frees every block but the first and empties the first. Only while no
  // other thread uses the allocator.
  void Reset();

  struct Block {
    char* data;
    int32 used;
    int32 capacity;
    Block* next;
  };

  // The newest block first; the last one is the first ever made.
  const Block* GetBlocks() const { return m_blocks; }

 private:
  static Block* NewBlock(int32 capacity, Block* next);
  static void DeleteBlock(Block* block);

  Block* m_blocks;
  TYN::cCriticalSection m_lock;
};

#endif
