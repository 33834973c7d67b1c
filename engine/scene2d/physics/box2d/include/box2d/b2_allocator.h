// The allocator interface that the island, its contact solver and the world's
// work arrays allocate through, so one island can run on either the stack
// allocator or the temporary allocator.
#ifndef B2_ALLOCATOR_H
#define B2_ALLOCATOR_H

#include "box2d/b2_api.h"
#include "box2d/b2_types.h"

class B2_API b2Allocator {
 public:
  virtual ~b2Allocator() {}

  // Memory of at least size bytes.
  virtual void* Allocate(int32 size) = 0;
  // Gives back memory that Allocate handed out.
  virtual void Free(void* p) = 0;
};

#endif
