// The stand-in's C runtime heap, as the rest of the stand-in sees it.
#pragma once

#include "standin/system_testing.h"

namespace winapi {

// Counts a buffer swap; every standin::kSwapsPerHeapTrim-th gives the pages
// of the heap's free blocks back to the system.
void NoteBufferSwap();

}  // namespace winapi
