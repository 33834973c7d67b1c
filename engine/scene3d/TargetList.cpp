/*
 * Keeps the list of scene item addresses and erases all entries equal to one.
 */
#include "scene3d/TargetList.h"

#include <algorithm>

namespace TYN {
std::vector<const void*> g_TargetList;
}  // namespace TYN

void RemoveTargetReferences(const void* object)
{
  std::vector<const void*>& list = TYN::g_TargetList;
  list.erase(std::remove(list.begin(), list.end(), object), list.end());
}
