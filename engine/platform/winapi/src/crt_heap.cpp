// The C runtime's heap as the Windows heap keeps its large blocks: a block of
// a megabyte or more is pages of its own, given back to the system when it
// is freed (the Windows heap hands such blocks to the virtual memory
// manager). Left alone, the Linux C library raises that threshold to the
// largest block freed so far and serves later large blocks from the heap,
// where a freed one is held behind whatever smaller block was made after
// it, so a program that makes and frees large temporaries now and then
// (generated textures, image memblocks) holds more and more freed memory.
// Free memory at the heap's end is kept up to 64 MB, as the library's own
// adjustment keeps it, so that scratch memory freed every frame (the
// software renderer's) is not given back and faulted in again each frame.
#include <malloc.h>

namespace {

struct HeapSettings {
  HeapSettings()
  {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  }
};

const HeapSettings g_heapSettings;

}  // namespace

// Keeps this file in every program that links the stand-in (see its
// CMakeLists.txt): nothing calls it, its settings are made as it loads.
extern "C" const int winapi_crt_heap_module = 1;
