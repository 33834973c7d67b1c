// Empty bodies of engine services that are not built yet.
#include "core/Advert.h"
#include "core/Memblock.h"
#include "core/Music.h"

void cMusicOGG::UpdateAll() {}
void cMusicOGG::DeleteAll() {}

namespace TYN {

void HandleMusicEvents(void*) {}
bool GetMemblockBytes(unsigned int, const unsigned char**, unsigned int*) { return false; }

void UpdateAdvert() {}
cSprite* GetAdvertSprite() { return nullptr; }

}  // namespace TYN

namespace TYN {
cIdTable<cMemblock> g_Memblocks(cIdBuckets::kMemblocks);
}  // namespace TYN
