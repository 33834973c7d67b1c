// Font packs on arbitrary bytes: the ".fpk" layout parsed from a memblock
// (its glyph images made through a GL table that keeps nothing) keeps no
// more glyphs than the bytes can hold, gives the glyph data's memblock back,
// and answers every look-up by character code.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/io/Memblock.h"
#include "core/base/Error.h"
#include "fuzz/FuzzGL.h"
#include "fuzz/FuzzSupport.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool prepared = [] {
    TYN::SetErrorMode(1);
    tyn_fuzz::StubTextures();
    return true;
  }();
  (void)prepared;
  if (size > 1000000) return 0;
  g_Assets = Assets();
  TYN::CreateMemblock(1, unsigned(size));
  if (size) std::memcpy(TYN::GetMemblockData(1), data, size);
  FontPack pack;
  pack.LoadFromMemblock(1, 0);
  FUZZ_CHECK(pack.glyphs.size() <= (size < 12 ? 0 : (size - 12) / 16));
  FUZZ_CHECK(pack.refSize > 0 || pack.glyphs.empty());
  for (uint32_t code = 0; code < 300; ++code) {
    const float advance = pack.GlyphAdvance(code);
    const int32_t image = pack.GlyphImage(code);
    FUZZ_CHECK(code - 33 < pack.glyphs.size() || (advance == kSpaceAdvance && image == 0));
  }
  FUZZ_CHECK(g_Assets.liveMemblocks == 0);
  TYN::DeleteMemblock(1);
  FUZZ_CHECK(TYN::g_Memblocks.GetCount() == 0);
  for (cImage* image = TYN::g_Images.GetFirst(); image; image = TYN::g_Images.GetNext()) delete image;
  TYN::g_Images.ClearAll();
  return 0;
}
