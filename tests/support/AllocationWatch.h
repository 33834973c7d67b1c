// The largest memory block that operator new or new[] handed out, on any
// thread, while watched: a program that calls these gets the replacement
// operators that count them.
#pragma once

#include <cstddef>

namespace tyn_test {

// Starts watching (the largest so far back to 0) or stops.
void WatchAllocations(bool on);
size_t LargestAllocation();

}  // namespace tyn_test
