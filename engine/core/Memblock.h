// Memblocks, as the rest of the engine sees them until they are built.
#pragma once

#include "core/base/IdTable.h"

class cMemblock;

namespace TYN {
// The bytes of the memblock under the ID; false when there is none.
bool GetMemblockBytes(unsigned int id, const unsigned char** data, unsigned int* size);
}  // namespace TYN

namespace TYN {
// The memblock table of the memblock commands.
extern cIdTable<cMemblock> g_Memblocks;
}  // namespace TYN
