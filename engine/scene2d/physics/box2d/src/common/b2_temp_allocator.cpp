/*
 * Fills the block at the head of a linked list, pushes a new head when a request does not fit, and
 * pops heads again: Reset down to the oldest block, the destructor down to none.
 */
#include "box2d/b2_temp_allocator.h"

#include "box2d/b2_settings.h"

b2TempAllocator::b2TempAllocator() : m_blocks(NewBlock(b2_tempBlockSize, nullptr)), m_lock(4000) {}

b2TempAllocator::~b2TempAllocator()
{
  while (m_blocks) {
    Block* next = m_blocks->next;
    DeleteBlock(m_blocks);
    m_blocks = next;
  }
}

void* b2TempAllocator::Allocate(int32 size)
{
  // Rounded up so that the next allocation starts aligned as well; the
  // blocks themselves come aligned from the heap.
  size = (size + b2_tempAlignment - 1) & ~(b2_tempAlignment - 1);
  TYN::cCriticalSectionHold hold(m_lock);
  // The rest of the old head is given up: with 999,008 bytes used, a request for 2,000 opens a new
  // block and the last 992 bytes go unused.
  if (m_blocks->used + size > m_blocks->capacity) {
    m_blocks = NewBlock(size > b2_tempBlockSize ? size : b2_tempBlockSize, m_blocks);
  }
  void* p = m_blocks->data + m_blocks->used;
  m_blocks->used += size;
  return p;
}

void b2TempAllocator::Free(void* p) { B2_NOT_USED(p); }

void b2TempAllocator::Reset()
{
  while (m_blocks->next) {
    Block* next = m_blocks->next;
    DeleteBlock(m_blocks);
    m_blocks = next;
  }
  m_blocks->used = 0;
}

b2TempAllocator::Block* b2TempAllocator::NewBlock(int32 capacity, Block* next)
{
  Block* block = static_cast<Block*>(b2Alloc(sizeof(Block)));
  block->data = static_cast<char*>(b2Alloc(capacity));
  block->used = 0;
  block->capacity = capacity;
  block->next = next;
  return block;
}

void b2TempAllocator::DeleteBlock(Block* block)
{
  b2Free(block->data);
  b2Free(block);
}
