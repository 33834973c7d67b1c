// The largest memory block that operator new, new[] or malloc handed out,
// and the largest that operator delete or delete[] gave back, on any thread,
// while watched: a program that calls these gets the replacement operators
// that count them, or under a sanitizer the hooks of its allocator (which
// count malloc and free as well).
#pragma once

#include <cstddef>

namespace tyn_test {

// Starts watching (the largest so far back to 0) or stops.
void WatchAllocations(bool on);
size_t LargestAllocation();
size_t LargestRelease();
// The bytes that malloc, and operator new through it, hold now, on any
// thread: the sanitizer's allocator's count, or glibc's; -1 where neither
// is there to ask.
long long AllocatedBytes();

}  // namespace tyn_test
