// TrueType fonts for text objects: FreeType renders glyphs on demand and the
// engine packs them into alpha-only texture pages.
//
// cFont is a font source (a file, or a font held in memory such as the
// built-in one) with its faces by pixel size. cFontFace is one FreeType face
// at one pixel size with its cache of rendered glyphs and its pages; text
// objects hold a reference on the face they use. cFontImage is one rendered
// glyph: its 8-bit coverage bitmap, its metrics and its place on a page as a
// sub-image; character sprites hold a reference on the glyph they show.
//
// Faces are made on demand and aged out when unreferenced; glyphs live in
// their face until a page grows and its repacking evicts them (codes below
// 128 and glyphs in use always stay). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/IdTable.h"
#include "core/base/String.h"

class cImage;
class cFont;
class cFontFace;
struct FT_FaceRec_;

// Virtual units per device pixel as text lays out with them: 1 while the
// display has no size yet.
float TextUnitsPerPixelX();
float TextUnitsPerPixelY();

class cFontImage {
 public:
  // Destroying a glyph that sprites still show reports it.
  ~cFontImage();
  cFontImage(const cFontImage&) = delete;
  cFontImage& operator=(const cFontImage&) = delete;

  void AddRef() { ++m_iReferences; }
  // Below 0 references reports a warning.
  void Release();

  // The sub-image of the glyph's page; null before the glyph is packed.
  cImage* GetImage() const { return m_pImage; }
  // Pen advance, bearing from the pen to the bitmap's left edge and from
  // the top of the line box to the bitmap's top edge, in virtual units.
  float GetAdvance() const;
  float GetBearingX() const;
  float GetBearingY() const;

  unsigned int GetCode() const { return m_iCode; }
  unsigned int GetKey() const { return m_iKey; }
  unsigned int GetSerial() const { return m_iSerial; }
  int GetReferences() const { return m_iReferences; }
  // In pixels.
  int GetAdvancePixels() const { return m_iAdvance; }
  int GetBearingXPixels() const { return m_iBearingX; }
  int GetTopOffset() const { return m_iTopOffset; }
  int GetWidth() const { return m_iWidth; }
  int GetHeight() const { return m_iHeight; }
  int GetPageX() const { return m_iPageX; }
  int GetPageY() const { return m_iPageY; }
  const unsigned char* GetBitmap() const { return m_pBitmap; }

 private:
  friend class cFontFace;
  cFontImage() = default;

  cImage* m_pImage = nullptr;
  unsigned char* m_pBitmap = nullptr;  // width x height, rows top to bottom
  int m_iReferences = 0;
  unsigned int m_iCode = 0;
  unsigned int m_iKey = 0;
  unsigned int m_iSerial = 0;
  int16_t m_iBearingX = 0;
  int16_t m_iTopOffset = 0;
  int16_t m_iAdvance = 0;
  uint16_t m_iWidth = 0, m_iHeight = 0;
  uint16_t m_iPageX = 0, m_iPageY = 0;
};

class cFontFace {
 public:
  // Pixel sizes a face can have.
  enum { kMinPixelSize = 3, kMaxPixelSize = 200 };

  // Destroying a face that texts still use reports it.
  ~cFontFace();
  cFontFace(const cFontFace&) = delete;
  cFontFace& operator=(const cFontFace&) = delete;

  // The glyph of the code point in the style (bit 0 bold), rendered and
  // packed on first use; null when FreeType cannot render it or it does not
  // fit a page.
  cFontImage* GetGlyph(unsigned int code, int style);

  void AddRef() { ++m_iReferences; }
  // Below 0 references reports a warning.
  void Release();

  cFont* GetFont() const { return m_pFont; }
  int GetPixelSize() const { return m_iPixelSize; }
  int GetFTPixelSize() const { return m_iFTPixelSize; }
  int GetBaseline() const { return m_iBaseline; }
  int GetReferences() const { return m_iReferences; }
  int GetIdleCount() const { return m_iIdleCount; }
  int GetPageWidth() const { return m_iPageWidth; }
  int GetPageCount() const { return m_iPageCount; }
  cImage* GetPage(int index) const { return index >= 0 && index < m_iPageCount ? m_pPages[index] : nullptr; }
  unsigned int GetGlyphCount() const { return m_cGlyphs.GetCount(); }
  // The cached glyph under code | (style & 3) << 21, without rendering.
  cFontImage* FindGlyph(unsigned int code, int style) const;
  static unsigned int GlyphKey(unsigned int code, int style) { return code | unsigned(style & 3) << 21; }

 private:
  friend class cFont;
  explicit cFontFace(cFont* font);

  // The FreeType face from the font's data or file; false after a report.
  bool Open();
  void SetPixelSize(int size);
  // Packs the glyph on the current page, growing, repacking or adding
  // pages; false when it can never fit.
  bool AddGlyph(cFontImage* glyph);
  void AddPage();
  // The current page grows to the height and its glyphs are packed anew;
  // unreferenced glyphs of codes 128 and above are evicted.
  void GrowAndRepack(int height);
  void ResetCursor();

  cFont* m_pFont = nullptr;
  FT_FaceRec_* m_pFTFace = nullptr;
  int m_iPageWidth = 0;
  cImage** m_pPages = nullptr;
  int m_iPageCount = 0;
  int m_iPageCapacity = 0;
  cImage* m_pCurrentPage = nullptr;
  uint16_t m_iPenX = 0, m_iRowY = 0, m_iRowHeight = 0;
  unsigned int m_iNextSerial = 0;
  cIdTable<cFontImage> m_cGlyphs{512};
  int m_iReferences = 0;
  int m_iIdleCount = 0;
  int m_iPixelSize = 0;
  int m_iFTPixelSize = 0;
  int m_iBaseline = 0;
};

class cFont {
 public:
  // The buffer the built-in font is inflated into.
  enum : unsigned int { kBuiltinFontBufferSize = 305872 };

  // A font read from a file (a path of the engine's file layer) when a face
  // is made.
  explicit cFont(const char* path);
  // A font held in memory; the bytes are copied.
  cFont(const unsigned char* data, size_t size);
  // Fonts live for the rest of the run; destroying one destroys its faces.
  ~cFont();
  cFont(const cFont&) = delete;
  cFont& operator=(const cFont&) = delete;

  // The built-in TrueType font, made on the first call.
  static cFont* GetDefault();
  // The face of the pixel size (clamped to 3..200), made when missing
  // (ageing the unreferenced faces first); null when FreeType cannot open
  // the font.
  cFontFace* GetFace(int pixelSize);

  const char* GetPath() const { return m_sPath.GetStr(); }
  const unsigned char* GetData() const { return m_pData; }
  size_t GetDataSize() const { return m_iDataSize; }
  // The face already made for the pixel size, or null.
  cFontFace* FindFace(int pixelSize) const { return m_cFaces.GetItem((unsigned int)pixelSize); }
  unsigned int GetFaceCount() const { return m_cFaces.GetCount(); }
  // The list of fonts, newest first.
  static cFont* GetFirstFont() { return g_pFirstFont; }
  cFont* GetNextFont() const { return m_pNext; }

 private:
  cFont();
  void Link();

  cIdTable<cFontFace> m_cFaces{32};
  cString m_sPath;
  unsigned char* m_pData = nullptr;
  size_t m_iDataSize = 0;
  cFont* m_pNext = nullptr;
  cFont* m_pPrevious = nullptr;

  static cFont* g_pFirstFont;
  static cFont* g_pDefaultFont;
};
