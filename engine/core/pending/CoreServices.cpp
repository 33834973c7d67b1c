// Empty bodies of engine services that are not built yet.
#include "core/Memblock.h"

namespace TYN {

bool GetMemblockBytes(unsigned int, const unsigned char**, unsigned int*) { return false; }

}  // namespace TYN

namespace TYN {
cIdTable<cMemblock> g_Memblocks(cIdBuckets::kMemblocks);
}  // namespace TYN
