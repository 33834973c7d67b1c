// Fuzz target: a font file from memory through FreeType into a face and its
// glyph pages. The texture calls of the pages go to a GL table that does
// nothing, so no context is needed; every glyph rendered must fit its page.
#include <cstddef>
#include <cstdint>

#include "core/base/Error.h"
#include "fuzz/FuzzGL.h"
#include "render/Image.h"
#include "scene2d/Font.h"

namespace {

bool Prepare()
{
  TYN::SetErrorMode(1);
  tyn_fuzz::StubTextures();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool prepared = Prepare();
  (void)prepared;
  cFont font(data, size);
  // The last bytes choose the pixel size, so one input tries one face.
  const int pixelSize = size ? 3 + data[size - 1] % 198 : 16;
  cFontFace* face = font.GetFace(pixelSize);
  if (!face) return 0;
  const unsigned int codes[] = {'A', 'g', ' ', 0xE9, 0x416, 0x3A9, 0x20AC, 0xFFFD, 0x1F600};
  for (unsigned int code : codes) {
    for (int style = 0; style < 2; ++style) {
      cFontImage* glyph = face->GetGlyph(code, style);
      if (!glyph) continue;
      const cImage* page = glyph->GetImage()->GetParent();
      if (glyph->GetPageX() + glyph->GetWidth() > page->GetWidth() ||
          glyph->GetPageY() + glyph->GetHeight() > page->GetHeight())
        __builtin_trap();
      // Every coverage byte is there to read.
      volatile unsigned char last = glyph->GetBitmap()[glyph->GetWidth() * glyph->GetHeight() - 1];
      (void)last;
    }
  }
  return 0;
}
