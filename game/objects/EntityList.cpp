/*
 * Takes single elements out of the object list or an index list; an index outside the list changes
 * nothing.
 */
#include "game/objects/EntityList.h"

void EntityList::Erase(int32_t index)
{
  if (index < 0 || size_t(index) >= objects.size()) return;
  objects.erase(objects.begin() + index);
}

void EraseIndexAt(std::vector<int32_t>& list, int32_t position)
{
  if (position < 0 || size_t(position) >= list.size()) return;
  list.erase(list.begin() + position);
}
