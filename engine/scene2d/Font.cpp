// Fonts, faces and glyphs: FreeType faces opened from memory or through the
// engine's files, glyphs rendered to 8-bit coverage and packed into rows on
// alpha texture pages with a 1-pixel border around each.
#include "scene2d/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "core/base/MathCommands.h"
#include "render/BuiltinImages.h"
#include "render/Image.h"

// The built-in font, zlib-compressed, embedded by the build.
extern const cEmbeddedFile kBuiltinFontFiles[];
extern const unsigned int kBuiltinFontFileCount;

cFont* cFont::g_pFirstFont = nullptr;
cFont* cFont::g_pDefaultFont = nullptr;

namespace {

// One library serves every face. GetGlyph uses it directly, because a face that is open proves
// Library() has already succeeded.
FT_Library g_library = nullptr;

// The library, initialised on first use; null after a report.
FT_Library Library()
{
  // A failed start leaves the pointer null, so the next call tries again and reports again.
  if (!g_library && FT_Init_FreeType(&g_library) != 0) {
    g_library = nullptr;
    TYN::ReportErrorText("Failed to initialise FreeType library");
  }
  return g_library;
}

// A font file read through the engine's file layer (UTF-8 paths, read and
// write folders), handed to FreeType as a stream.
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
  // FreeType passes absolute offsets, so each read seeks first and does not depend on where the
  // file was left. A short count tells FreeType that the read failed.
  FILE* file = static_cast<FILE*>(stream->descriptor.pointer);
  if (count == 0) return offset > stream->size ? 1 : 0;  // a seek: 0 on success
  if (offset > stream->size || !SeekFile(file, int64_t(offset), SEEK_SET)) return 0;
  return (unsigned long)std::fread(buffer, 1, count, file);
}

void CloseStream(FT_Stream stream)
{
  // Frees both things OpenFileFace made, the open file and the stream record. FreeType does not
  // free a record that the caller supplied.
  if (stream->descriptor.pointer) std::fclose(static_cast<FILE*>(stream->descriptor.pointer));
  delete stream;
}

FT_Error OpenFileFace(FT_Library library, const char* path, FT_Face* face)
{
  cString full(path);
  if (!*path || !TYN::GetRealPath(full)) return FT_Err_Cannot_Open_Resource;
  FILE* file = OpenFileUtf8(full.GetStr(), "rb");
  if (!file) return FT_Err_Cannot_Open_Resource;
  // The size comes from seeking to the end; a failed seek gives -1 and is refused with empty
  // files.
  int64_t size = SeekFile(file, 0, SEEK_END) ? TellFile(file) : -1;
  // FreeType's stream sizes are unsigned long, 32 bits on Windows.
  if (size <= 0 || uint64_t(size) > ULONG_MAX) {
    // Until the stream is handed to FreeType, this function has to close the file itself;
    // afterwards CloseStream does.
    std::fclose(file);
    return FT_Err_Cannot_Open_Stream;
  }
  // The parentheses zero the record, so the fields not set below start out null or 0.
  FT_Stream stream = new FT_StreamRec();
  stream->size = (unsigned long)size;
  stream->descriptor.pointer = file;
  stream->read = ReadStream;
  stream->close = CloseStream;
  FT_Open_Args args = {};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  // FreeType closes the stream when the face goes, or at once when it
  // cannot open one.
  return FT_Open_Face(library, &args, 0, face);
}

// The rendered bitmap of the glyph slot as 8-bit coverage, one byte per
// pixel, rows top to bottom, into a zeroed dst of dstWidth bytes per row;
// extra more copies shifted right by 1..extra pixels are added on (bold).
void CopyCoverage(FT_Library library, const FT_Bitmap& source, unsigned char* dst, int dstWidth,
                  int dstHeight, int extra)
{
  // Initialised even when no conversion is needed, so that FT_Bitmap_Done can be called on every
  // way out.
  FT_Bitmap converted;
  FT_Bitmap_Init(&converted);
  const FT_Bitmap* bitmap = &source;
  int levels = 256;
  // The loop below reads one byte per pixel and steps down by a positive pitch, so any other
  // layout is converted first. If that fails, dst stays blank and the glyph keeps its metrics.
  if (source.pixel_mode != FT_PIXEL_MODE_GRAY || source.pitch < 0) {
    if (FT_Bitmap_Convert(library, &source, &converted, 1) != 0) {
      FT_Bitmap_Done(library, &converted);
      return;
    }
    bitmap = &converted;
    levels = converted.num_grays > 1 ? converted.num_grays : 256;
  } else if (source.num_grays > 1) {
    levels = source.num_grays;
  }
  int width = int(bitmap->width), rows = int(bitmap->rows);
  // Leaves room on the right for the shifted copies, so out[x + extra] stays inside the row.
  if (width > dstWidth - extra) width = dstWidth - extra;
  if (rows > dstHeight) rows = dstHeight;
  for (int y = 0; y < rows; ++y) {
    const unsigned char* src = bitmap->buffer + size_t(y) * size_t(bitmap->pitch);
    unsigned char* out = dst + size_t(y) * size_t(dstWidth);
    for (int x = 0; x < width; ++x) {
      int value = src[x];
      // Stretches fewer grey levels to 0..255. A two-level bitmap gives 0 or 255; with 16 levels,
      // 8 becomes 8 * 255 / 15 = 136.
      if (levels != 256) value = value * 255 / (levels - 1);
      if (value > 255) value = 255;
      for (int shift = 0; shift <= extra; ++shift) {
        // Overlapping copies add up and stop at 255, so 200 + 100 gives 255 and does not wrap to
        // 44.
        const int sum = out[x + shift] + value;
        out[x + shift] = (unsigned char)(sum > 255 ? 255 : sum);
      }
    }
  }
  FT_Bitmap_Done(library, &converted);
}

// Halves round away from zero, for negative values such as descents as well.
int RoundToInt(double value) { return int(std::lround(value)); }

}  // namespace

float TextUnitsPerPixelX()
{
  const float units = TYN::GetVirtualUnitsPerPixelX();
  return units > 0 ? units : 1.0f;
}

float TextUnitsPerPixelY()
{
  const float units = TYN::GetVirtualUnitsPerPixelY();
  return units > 0 ? units : 1.0f;
}

// --- glyphs -------------------------------------------------------------------

cFontImage::~cFontImage()
{
  // The report does not stop the destruction: bitmap and sub-image go regardless. The page belongs
  // to the face.
  if (m_iReferences > 0) TYN::ReportErrorText("Deleted font image whilst it is still in use");
  delete[] m_pBitmap;
  m_pBitmap = nullptr;
  delete m_pImage;
  m_pImage = nullptr;
}

void cFontImage::Release()
{
  // Reaching 0 frees nothing. An unreferenced glyph stays cached until GrowAndRepack evicts it or
  // its face goes.
  if (--m_iReferences < 0) TYN::ReportWarning(cString("Released font image too many times"));
}

// Metrics are stored in pixels and scaled on each call, so cached glyphs follow a change in the
// display's scale.
float cFontImage::GetAdvance() const { return float(m_iAdvance) * TextUnitsPerPixelX(); }
float cFontImage::GetBearingX() const { return float(m_iBearingX) * TextUnitsPerPixelX(); }
float cFontImage::GetBearingY() const { return float(m_iTopOffset) * TextUnitsPerPixelY(); }

// --- faces --------------------------------------------------------------------

cFontFace::cFontFace(cFont* font) : m_pFont(font) { AddPage(); }

cFontFace::~cFontFace()
{
  if (m_iReferences > 0)
    TYN::ReportErrorText("Deleted font whilst it is still in use, this could cause a crash");
  // Glyphs go before the pages, since their sub-images have those pages as parents.
  for (cFontImage* glyph = m_cGlyphs.GetFirst(); glyph; glyph = m_cGlyphs.GetNext()) delete glyph;
  m_cGlyphs.ClearAll();
  for (int i = 0; i < m_iPageCount; ++i) delete m_pPages[i];
  delete[] m_pPages;
  m_pPages = nullptr;
  m_iPageCount = 0;
  m_pCurrentPage = nullptr;
  // For a face read from a file this also ends in CloseStream, which closes the file.
  if (m_pFTFace) FT_Done_Face(m_pFTFace);
  m_pFTFace = nullptr;
}

void cFontFace::Release()
{
  // At 0 the face is only open to ageing; cFont::GetFace decides when it is deleted.
  if (--m_iReferences < 0) TYN::ReportWarning(cString("Released font too many times"));
}

bool cFontFace::Open()
{
  FT_Library library = Library();
  // Preset so that a missing library takes the same failure path as a font FreeType rejects.
  FT_Error error = FT_Err_Invalid_Library_Handle;
  FT_Face face = nullptr;
  // The data pointer, not the size, picks the source, so a memory font with no bytes never falls
  // through to the file path.
  if (m_pFont->GetData()) {
    if (library)
      error = FT_New_Memory_Face(library, m_pFont->GetData(), FT_Long(m_pFont->GetDataSize()), 0, &face);
    if (error) {
      cString message;
      message.Format("Failed to create new default font, error: %d", int(error));
      TYN::ReportError(message);
      return false;
    }
  } else {
    if (library) error = OpenFileFace(library, m_pFont->GetPath(), &face);
    if (error) {
      cString message;
      message.Format("Failed to create new font from file %s, error: %d", m_pFont->GetPath(), int(error));
      TYN::ReportError(message);
      return false;
    }
  }
  m_pFTFace = face;
  return true;
}

// Needs the face Open() made, and must run before any glyph is packed, because AddGlyph refuses
// everything while the page width is 0.
void cFontFace::SetPixelSize(int size)
{
  m_iPixelSize = size < kMinPixelSize ? kMinPixelSize : size;
  // AddGlyph uses this as the limit for the page's height too.
  m_iPageWidth = m_iPixelSize < 30 ? 1024 : 2048;

  // The largest pixel size at which the font's box fits a line of exactly
  // the pixel size: ascent above the baseline, descent (0 or below) under
  // it.
  const double top = double(m_pFTFace->bbox.yMax), bottom = double(m_pFTFace->bbox.yMin);
  const double em = double(m_pFTFace->units_per_EM);
  int f = m_iPixelSize, descent = 0;
  if (em > 0 && top > bottom) {
    // Scaling gives a first guess, and rounding ascent and descent apart can make it one pixel too
    // tall. With 1000 units per em, a box from 900 to -200 and size 25, f starts at 23: 21 + 5 =
    // 26 is too tall. At 22 it is 20 + 4 = 24, which fits, and the baseline is 25 - 4 = 21.
    f = RoundToInt(double(m_iPixelSize) / (top - bottom) * em);
    if (f < 1) f = 1;
    for (;;) {
      const int ascent = RoundToInt(double(f) / em * top);
      descent = RoundToInt(double(f) / em * bottom);
      if (ascent - descent <= m_iPixelSize || f <= 1) break;
      --f;
    }
  }
  // Width 0 tells FreeType to use the same size as the height.
  FT_Set_Pixel_Sizes(m_pFTFace, 0, FT_UInt(f));
  m_iFTPixelSize = f;
  m_iBaseline = m_iPixelSize + descent;
}

cFontImage* cFontFace::FindGlyph(unsigned int code, int style) const
{
  return m_cGlyphs.GetItem(GlyphKey(code, style));
}

// The glyph comes back without a reference. A caller that keeps it must call AddRef before asking
// for another, since packing the next glyph can evict unreferenced ones of codes 128 and above.
cFontImage* cFontFace::GetGlyph(unsigned int code, int style)
{
  // Code points fit in 21 bits and the style sits just above them in the key, so a larger code
  // would run into the style bits.
  if (code > 0x10FFFF || !m_pFTFace) return nullptr;
  const unsigned int key = GlyphKey(code, style);
  if (cFontImage* cached = m_cGlyphs.GetItem(key)) return cached;

  // A code the font lacks loads the font's missing-glyph shape, which is then cached under that
  // code. The slot is overwritten by the next load, so everything needed is copied out below.
  if (FT_Load_Char(m_pFTFace, code, FT_LOAD_RENDER) != 0) return nullptr;
  const FT_GlyphSlot slot = m_pFTFace->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // Bold widens by a thirtieth of the pixel size, rounded up: 1 at size 30, 2 at 31, 7 at 200.
  const int extra = (style & 1) ? (m_iPixelSize + 29) / 30 : 0;
  // A glyph without pixels, such as a space, gets a blank 1 x 1 bitmap, so it still has an image
  // and an advance.
  const long w = long(bitmap.width > 0 ? bitmap.width : 1) + extra;
  const long h = long(bitmap.rows > 0 ? bitmap.rows : 1);
  // Too large for any page: no glyph.
  if (w + 2 > m_iPageWidth || h + 2 > m_iPageWidth) return nullptr;

  cFontImage* glyph = new cFontImage();
  glyph->m_pBitmap = new unsigned char[size_t(w) * size_t(h)]();
  CopyCoverage(g_library, bitmap, glyph->m_pBitmap, int(w), int(h), extra);
  // Serials rise in the order of making; GrowAndRepack sorts by them.
  glyph->m_iSerial = m_iNextSerial++;
  glyph->m_iWidth = uint16_t(w);
  glyph->m_iHeight = uint16_t(h);
  glyph->m_iBearingX = int16_t(slot->bitmap_left);
  // Pixels from the line's top down to the bitmap: baseline 21 and bitmap_top 15 give 6. It is
  // negative when the glyph rises above the line.
  glyph->m_iTopOffset = int16_t(m_iBaseline - slot->bitmap_top);
  // FreeType's advance is in 64ths of a pixel, so 640 gives 10. Bold adds the width of its extra
  // copies.
  glyph->m_iAdvance = int16_t(extra + (slot->advance.x >> 6));
  glyph->m_iCode = code;
  glyph->m_iKey = key;
  if (!AddGlyph(glyph)) {
    delete glyph;
    return nullptr;
  }
  // Entered only once packed, so each glyph that GrowAndRepack finds in the table already has its
  // sub-image.
  m_cGlyphs.AddItem(glyph, key);
  return glyph;
}

void cFontFace::AddPage()
{
  // The array doubles from 2. Only the pointers move, so the pages and the sub-images on them are
  // untouched.
  if (m_iPageCount == m_iPageCapacity) {
    const int capacity = m_iPageCapacity ? m_iPageCapacity * 2 : 2;
    cImage** pages = new cImage*[capacity]();
    for (int i = 0; i < m_iPageCount; ++i) pages[i] = m_pPages[i];
    delete[] m_pPages;
    m_pPages = pages;
    m_iPageCapacity = capacity;
  }
  cImage* page = new cImage();
  // A 1 x 1 placeholder: the first AddGlyph finds it too low and has GrowAndRepack give it its
  // real size.
  page->LoadFromData(1, 1, nullptr, cImage::FORMAT_ALPHA);
  m_pPages[m_iPageCount++] = page;
  m_pCurrentPage = page;
}

void cFontFace::ResetCursor() { m_iPenX = m_iRowY = m_iRowHeight = 0; }

bool cFontFace::AddGlyph(cFontImage* glyph)
{
  const int w = glyph->m_iWidth, h = glyph->m_iHeight;
  // Each pass places the glyph or makes room and checks again, because growing and adding a page
  // both move the cursor.
  for (;;) {
    if (m_iPageWidth == 0 || w + 2 > m_iPageWidth || h + 2 > m_iPageWidth) return false;
    cImage* page = m_pCurrentPage;
    const int width = page->GetWidth(), height = page->GetHeight();
    // A full row ends here; the next starts below its tallest cell, border included.
    if (width > 0 && m_iPenX + w + 2 > width) {
      m_iRowY = uint16_t(m_iRowY + m_iRowHeight);
      m_iRowHeight = 0;
      m_iPenX = 0;
    }
    // Reserves a whole line even for a low glyph, so taller ones later in the row seldom force
    // another repack. At size 25 a glyph 18 high asks for 32 rows, not 20.
    const int lineNeed = m_iPixelSize + 7;
    const int need = m_iRowY + (h + 2 > lineNeed ? h + 2 : lineNeed);
    if (need > height) {
      if (need > m_iPageWidth) {
        // Earlier pages keep their glyphs where they are; GrowAndRepack only handles the current
        // page.
        AddPage();
        ResetCursor();
      } else {
        GrowAndRepack(need);
      }
      continue;
    }

    const int x = m_iPenX + 1, y = m_iRowY + 1;
    page->UpdateTextureRegion(uint32_t(x), uint32_t(y), uint32_t(w), uint32_t(h), glyph->m_pBitmap);
    if (!glyph->m_pImage) glyph->m_pImage = new cImage();
    glyph->m_pImage->MakeSubImage(page, x, y, w, h);
    glyph->m_iPageX = uint16_t(x);
    glyph->m_iPageY = uint16_t(y);
    m_iPenX = uint16_t(m_iPenX + w + 2);
    if (h + 2 > m_iRowHeight) m_iRowHeight = uint16_t(h + 2);
    return true;
  }
}

void cFontFace::GrowAndRepack(int height)
{
  cImage* page = m_pCurrentPage;
  const int width = m_iPageWidth;

  // The glyphs of the page in the order they were made; the unreferenced
  // ones of codes 128 and above go.
  const unsigned int expected = m_cGlyphs.GetCount();
  // Glyphs are gathered before any is removed, so the table does not change while it is being
  // walked.
  TYN::SortEntry* entries = new TYN::SortEntry[expected ? expected : 1];
  unsigned int count = 0;
  for (cFontImage* glyph = m_cGlyphs.GetFirst(); glyph; glyph = m_cGlyphs.GetNext()) {
    if (count >= expected) {
      TYN::ReportErrorText("Number of font images is greater than expected");
      break;
    }
    entries[count].key = glyph->m_iSerial;
    entries[count].value = reinterpret_cast<uintptr_t>(glyph);
    ++count;
  }
  TYN::RadixSort32(entries, count);
  unsigned int kept = 0;
  for (unsigned int i = 0; i < count; ++i) {
    cFontImage* glyph = reinterpret_cast<cFontImage*>(entries[i].value);
    // Glyphs on earlier pages are left alone.
    if (!glyph->m_pImage || glyph->m_pImage->GetParent() != page) continue;
    if (glyph->m_iReferences > 0 || glyph->m_iCode < 128) {
      // Kept entries move to the front in place; kept never passes i, so no unread entry is
      // overwritten.
      entries[kept++] = entries[i];
    } else {
      m_cGlyphs.RemoveItem(glyph->m_iKey);
      delete glyph;
    }
  }

  // The kept glyphs packed from the top left with the row rule; the page
  // is made tall enough for them should the packing need more rows.
  struct Place {
    int x, y;
  };
  // Places are worked out before any pixel is copied, since the final height is known only after
  // the last row. On a width of 1024, cells 502, 502 and 102 wide put the third on a new row, as
  // 1004 + 102 is over 1024.
  Place* places = new Place[kept ? kept : 1];
  int x = 0, y = 0, rowHeight = 0;
  for (unsigned int i = 0; i < kept; ++i) {
    const cFontImage* glyph = reinterpret_cast<const cFontImage*>(entries[i].value);
    if (x + glyph->m_iWidth + 2 > width) {
      y += rowHeight;
      rowHeight = 0;
      x = 0;
    }
    places[i] = {x, y};
    x += glyph->m_iWidth + 2;
    if (glyph->m_iHeight + 2 > rowHeight) rowHeight = glyph->m_iHeight + 2;
  }
  if (y + rowHeight > height) height = y + rowHeight;

  // Starts zeroed, so the borders and free space are blank. The pixels come from each glyph's own
  // bitmap, which is why it is kept after packing.
  unsigned char* pixels = new unsigned char[size_t(width) * size_t(height)]();
  for (unsigned int i = 0; i < kept; ++i) {
    cFontImage* glyph = reinterpret_cast<cFontImage*>(entries[i].value);
    const int gx = places[i].x + 1, gy = places[i].y + 1, w = glyph->m_iWidth, h = glyph->m_iHeight;
    for (int row = 0; row < h; ++row)
      std::memcpy(pixels + size_t(gy + row) * size_t(width) + size_t(gx),
                  glyph->m_pBitmap + size_t(row) * size_t(w), size_t(w));
    glyph->m_iPageX = uint16_t(gx);
    glyph->m_iPageY = uint16_t(gy);
    // The page still has its old size here, so the coordinates are computed from the new one. The
    // sub-image object is reused, and pointers to it stay valid.
    glyph->m_pImage->MakeSubImageUV(page, w, h, float(gx) / float(width), float(gy) / float(height),
                                    float(gx + w) / float(width), float(gy + h) / float(height));
  }
  page->LoadFromData(width, height, pixels, cImage::FORMAT_ALPHA);
  delete[] pixels;
  delete[] places;
  delete[] entries;
  // The cursor continues after the last kept glyph, where AddGlyph tries again.
  m_iPenX = uint16_t(x);
  m_iRowY = uint16_t(y);
  m_iRowHeight = uint16_t(rowHeight);
}

// --- fonts --------------------------------------------------------------------

cFont::cFont() { Link(); }

cFont::cFont(const char* path) : m_sPath(path ? path : "") { Link(); }

cFont::cFont(const unsigned char* data, size_t size)
{
  // At least one byte, so GetData() is not null and Open() treats even an empty font as a memory
  // font.
  m_pData = new unsigned char[size ? size : 1];
  if (size) std::memcpy(m_pData, data, size);
  m_iDataSize = size;
  Link();
}

void cFont::Link()
{
  m_pNext = g_pFirstFont;
  if (g_pFirstFont) g_pFirstFont->m_pPrevious = this;
  g_pFirstFont = this;
}

cFont::~cFont()
{
  // Faces go before the data, because FreeType reads a memory font's bytes until its face is
  // closed.
  for (cFontFace* face = m_cFaces.GetFirst(); face; face = m_cFaces.GetNext()) delete face;
  m_cFaces.ClearAll();
  delete[] m_pData;
  m_pData = nullptr;
  if (m_pPrevious) m_pPrevious->m_pNext = m_pNext;
  else if (g_pFirstFont == this) g_pFirstFont = m_pNext;
  if (m_pNext) m_pNext->m_pPrevious = m_pPrevious;
  if (g_pDefaultFont == this) g_pDefaultFont = nullptr;
}

cFont* cFont::GetDefault()
{
  if (g_pDefaultFont) return g_pDefaultFont;
  cFont* font = new cFont();
  font->m_pData = new unsigned char[kBuiltinFontBufferSize];
  // In: the room in the buffer; out: the bytes actually unpacked.
  uLongf length = kBuiltinFontBufferSize;
  const int result = kBuiltinFontFileCount > 0 ? uncompress(font->m_pData, &length, kBuiltinFontFiles[0].data,
                                                            kBuiltinFontFiles[0].size)
                                               : Z_DATA_ERROR;
  if (result != Z_OK) {
    cString message;
    message.Format("Failed to uncompress font: %d", result);
    TYN::ReportError(message);
    length = 0;
  }
  font->m_iDataSize = length;
  // Kept even after a failure, with size 0, so later calls do not unpack and report again.
  g_pDefaultFont = font;
  return font;
}

cFontFace* cFont::GetFace(int pixelSize)
{
  // Clamped before the lookup, so requests for 200 and 500 share one face.
  if (pixelSize < cFontFace::kMinPixelSize) pixelSize = cFontFace::kMinPixelSize;
  if (pixelSize > cFontFace::kMaxPixelSize) pixelSize = cFontFace::kMaxPixelSize;
  if (cFontFace* face = m_cFaces.GetItem((unsigned int)pixelSize)) {
    face->m_iIdleCount = 0;
    return face;
  }

  // A miss ages the faces no text uses; one idle long enough for its size
  // goes.
  for (cFontFace* face = m_cFaces.GetFirst(); face; face = m_cFaces.GetNext()) {
    if (face->m_iReferences > 0) continue;
    // Larger faces go sooner. At size 25 the count reaches 4 before 100 passes 75, so the fifth
    // miss deletes it; at 200 the second does.
    if (face->m_iIdleCount * face->m_iPixelSize > 75) {
      m_cFaces.RemoveItem((unsigned int)face->m_iPixelSize);
      delete face;
    } else {
      ++face->m_iIdleCount;
    }
  }

  cFontFace* face = new cFontFace(this);
  // A failed face is not stored, so the next request opens the font again and repeats the report.
  if (!face->Open()) {
    delete face;
    return nullptr;
  }
  face->SetPixelSize(pixelSize);
  // Returned without a reference; the caller must call AddRef to keep it from ageing out on later
  // misses.
  m_cFaces.AddItem(face, (unsigned int)pixelSize);
  return face;
}
