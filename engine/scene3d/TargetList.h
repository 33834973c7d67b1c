// The engine's target list: entries that refer to scene items by address.
// Nothing in this system adds entries; an item that goes away removes every
// entry that refers to it, so no entry outlives what it points at.
#pragma once

#include <vector>

namespace TYN {
extern std::vector<const void*> g_TargetList;
}  // namespace TYN

// Removes every entry of the target list that refers to the object.
void RemoveTargetReferences(const void* object);
