// cImage from built-in images, files and PNG data, and back into files.
#include <cstring>

#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "core/base/String.h"
#include "render/BuiltinImages.h"
#include "render/Image.h"
#include "render/ImageFiles.h"

namespace {

// Only an exact 0, 0, 0 turns transparent: a pixel of 1, 0, 0 keeps its alpha. The colour bytes
// stay as they are. count is in pixels of 4 bytes each, so RGB data must be widened first.
void BlackToAlpha(unsigned char* pixels, size_t count)
{
  for (size_t i = 0; i < count; ++i) {
    unsigned char* p = pixels + i * 4;
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) p[3] = 0;
  }
}

const cBuiltinImage* MissingImage() { return FindBuiltinImage("Missing.png"); }

// The built-in glyph table a loaded file takes by its name.
const cBuiltinImage* GlyphTableFor(const cString& path)
{
  // Compared with the path after its backslashes became slashes, so "\Arial.png" matches
  // "/Arial.png".
  static const char* const kFonts[] = {"Arial.png", "/Arial.png", "Avenir.png", "/Avenir.png"};
  for (const char* font : kFonts) {
    if (path.Compare(font) == 0) return FindBuiltinImage(font);
  }
  return nullptr;
}

// One definition per glyph, named by its character code.
void AddGlyphDefs(cImage& image, const unsigned int (*glyphs)[5], int count)
{
  // A null table adds nothing. A row that starts with 65 becomes the definition "65", and its
  // other four numbers are passed on as floats.
  for (int i = 0; glyphs && i < count; ++i) {
    cString name;
    name.AppendUInt(glyphs[i][0]);
    image.AddSubImageDef(name.GetStr(), float(glyphs[i][1]), float(glyphs[i][2]), float(glyphs[i][3]),
                         float(glyphs[i][4]));
  }
}

}  // namespace

cImage::cImage(const char* path) : cImage() { Load(path, false); }

cImage::cImage(const cString& path) : cImage() { Load(path.GetStr(), false); }

bool cImage::Load(const cString& path, bool blackToAlpha) { return Load(path.GetStr(), blackToAlpha); }

bool cImage::Load(const char* path, bool blackToAlpha)
{
  if (!path) path = "";
  // Built-in names are tried first, with the path as given, so a built-in image wins over a file
  // of the same name.
  if (const cBuiltinImage* builtin = FindBuiltinImage(path)) {
    m_sPath.SetStr(path);
    return LoadFromPNGMemory(builtin->data, builtin->size, builtin->glyphs, builtin->glyphCount,
                             blackToAlpha);
  }

  m_sPath.SetStr(path);
  m_sPath.ReplaceChar('\\', '/');
  // The texture is deleted only when there is no parent image, so this test has to come before the
  // pointer is cleared.
  if (!m_pParentImage) DeleteTexture();
  m_pParentImage = nullptr;
  FreeFrames();

  cString extension;
  // "ui\Hero.GIF" is "ui/Hero.GIF" by now and gives "gif". Further down, dot only tells whether
  // there is an extension to cut off.
  const char* dot = std::strrchr(m_sPath.GetStr(), '.');
  if (dot) extension.SetStr(dot + 1);
  extension.Lower();

  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  const bool loaded = extension.Compare("gif") == 0
                          ? LoadGIF(m_sPath.GetStr(), &pixels, &width, &height)
                          : TYN::PlatformLoadImageFile(m_sPath.GetStr(), &pixels, &width, &height);
  // The placeholder's result is returned, so true doesn't prove that the requested file was
  // loaded; m_sPath still holds the requested path.
  if (!loaded) {
    delete[] pixels;
    const cBuiltinImage* missing = MissingImage();
    return LoadFromPNGMemory(missing->data, missing->size, nullptr, 0, false);
  }
  if (blackToAlpha) BlackToAlpha(pixels, size_t(width) * size_t(height));
  LoadFromData(width, height, pixels, FORMAT_RGBA);
  delete[] pixels;

  ClearSubImageDefs();
  cString base(m_sPath);
  if (dot) base.TruncateAtLast('.');
  cString list(base);
  list.Append(" subimages.txt");
  cString atlas(base);
  atlas.Append(".atlas");
  // The first source found wins: for "ui/Hero.png" that is "ui/Hero subimages.txt", then
  // "ui/Hero.atlas", then the built-in glyph table.
  if (TYN::FileExists(list.GetStr())) {
    ReadSubImageFile(list.GetStr());
  } else if (TYN::FileExists(atlas.GetStr())) {
    ReadAtlasFile(atlas.GetStr());
  } else if (const cBuiltinImage* font = GlyphTableFor(m_sPath)) {
    AddGlyphDefs(*this, font->glyphs, font->glyphCount);
  }
  return true;
}

bool cImage::LoadFromPNGMemory(const unsigned char* data, size_t size, const unsigned int (*glyphs)[5],
                               int glyphCount, bool blackToAlpha)
{
  if (!m_pParentImage) DeleteTexture();
  m_pParentImage = nullptr;
  FreeFrames();

  int width = 0, height = 0;
  bool alpha = false;
  unsigned char* pixels = nullptr;
  if (!ReadPNGMemory(data, size, &width, &height, &alpha, &pixels)) {
    const cBuiltinImage* missing = MissingImage();
    // Ends the recursion: when the placeholder's own data fails to decode, loading it again would
    // never stop.
    if (data == missing->data) return false;
    TYN::ReportWarning(cString("Failed to load image from PNG data"));
    return LoadFromPNGMemory(missing->data, missing->size, nullptr, 0, false);
  }
  // Without alpha the decoder gives 3 bytes per pixel, while the steps below need 4: a 2 x 2 image
  // grows from 12 bytes to 16.
  if (!alpha) {
    unsigned char* rgba = WidenToRGBA(pixels, size_t(width) * size_t(height));
    delete[] pixels;
    pixels = rgba;
    if (!pixels) return false;
  }
  if (blackToAlpha) BlackToAlpha(pixels, size_t(width) * size_t(height));
  LoadFromData(width, height, pixels, FORMAT_RGBA);
  delete[] pixels;

  ClearSubImageDefs();
  AddGlyphDefs(*this, glyphs, glyphCount);
  return true;
}

// The extension of path picks the format. A failed write isn't reported to the caller.
void cImage::Save(const char* path)
{
  unsigned char* pixels = nullptr;
  if (!GetPixelData(&pixels)) {
    TYN::ReportWarning(cString("Failed to get image data"));
    return;
  }
  WriteImageFile(path, pixels, m_iWidth, m_iHeight);
  delete[] pixels;
}

// The old copy is freed first, so data must not point into it. Null data or a zero size just drops
// the copy.
void cImage::StoreCompressedCopy(const unsigned char* data, uint32_t size)
{
  delete[] m_pCompressed;
  m_pCompressed = nullptr;
  m_iCompressedSize = 0;
  if (!data || size == 0) return;
  m_pCompressed = new unsigned char[size];
  std::memcpy(m_pCompressed, data, size);
  m_iCompressedSize = size;
}
