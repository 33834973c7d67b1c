// Memblocks, as the rest of the engine sees them until they are built.
#pragma once

#include "core/base/IdTable.h"

class cMemblock;

namespace TYN {
// The memblock table of the memblock commands.
extern cIdTable<cMemblock> g_Memblocks;
}  // namespace TYN
