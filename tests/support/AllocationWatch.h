// The largest memory block that operator new, new[] or malloc handed out,
// on any thread, while watched: a program that calls these gets the
// replacement operators that count them, or under a sanitizer the hooks of
// its allocator.
#pragma once

#include <cstddef>

namespace tyn_test {

// Starts watching (the largest so far back to 0) or stops.
void WatchAllocations(bool on);
size_t LargestAllocation();

}  // namespace tyn_test
