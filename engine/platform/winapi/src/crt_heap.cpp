// The C runtime's heap as the Windows heap keeps its memory. A block of a
// megabyte or more is pages of its own, given back to the system when it is
// freed (the Windows heap hands such blocks to the virtual memory manager).
// Left alone, the Linux C library raises that threshold to the largest
// block freed so far and serves later large blocks from the heap.
// The Windows heap also gives back the pages of the free blocks inside it,
// where the Linux library keeps every freed page that is not at the heap's
// end: a program that makes and frees many temporaries now and then
// (generated textures and meshes, image memblocks) would hold more and more
// freed memory. The stand-in gives those pages back every few seconds of
// drawing, at a buffer swap.
// Free memory at the heap's end is kept up to 64 MB, as the library's own
// adjustment keeps it, so that scratch memory freed every frame (the
// software renderer's) is not given back and faulted in again each frame.
#include "crt_heap_internal.h"

#include <malloc.h>

#include <atomic>

namespace {

constexpr size_t kKeptAtTheEnd = size_t(64) << 20;

struct HeapSettings {
  HeapSettings()
  {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, int(kKeptAtTheEnd));
#endif
  }
};

const HeapSettings g_heapSettings;
std::atomic<unsigned> g_swaps{0};

}  // namespace

void winapi::NoteBufferSwap()
{
  if (++g_swaps % standin::kSwapsPerHeapTrim != 0) return;
#if defined(__GLIBC__)
  malloc_trim(kKeptAtTheEnd);
#endif
}

// Keeps this file in every program that links the stand-in (see its
// CMakeLists.txt): its settings are made as it loads.
extern "C" const int winapi_crt_heap_module = 1;
