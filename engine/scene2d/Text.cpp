// cText: characters, layout, drawing and the default letter images.
#include "scene2d/Text.h"

#include <cmath>
#include <cstring>

#include "core/display/Display.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene2d/Font.h"
#include "scene2d/PrintText.h"
#include "scene2d/Sprite.h"
#include "scene2d/SpriteMgr.h"

unsigned int cText::g_iSerialCounter = 0;

namespace TYN {
cIdTable<cText> g_Texts(cIdBuckets::kTexts);
}  // namespace TYN

namespace {

// The built-in letter images and the current defaults.
cImage* g_pBuiltinFont = nullptr;
cImage* g_pBuiltinExtFont = nullptr;
cImage* g_pDefaultFont = nullptr;
cImage* g_pDefaultExtFont = nullptr;

// The characters Windows-1252 places at 0x80..0x9F; 0 where it has none.
const unsigned int kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The letter-table code that shows a code point: Windows-1252's byte for
// its characters above 255, "?" for every other one.
unsigned int BitmapCode(unsigned int code)
{
  if (code <= 255) return code;
  for (unsigned int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == code) return 0x80 + i;
  }
  return '?';
}

// A default letter image that goes is made again on its next use, from the
// built-in image.
void ForgetDefaultImage(cImage* image)
{
  if (!image) return;
  if (image == g_pBuiltinFont) g_pBuiltinFont = nullptr;
  if (image == g_pBuiltinExtFont) g_pBuiltinExtFont = nullptr;
  if (image == g_pDefaultFont) g_pDefaultFont = nullptr;
  if (image == g_pDefaultExtFont) g_pDefaultExtFont = nullptr;
}

// Hears of the built-in images' deletion, also when no text uses them. Its
// destructor is trivial, so it outlasts every image.
class cDefaultImageListener : public cImageListener {
 public:
  void OnImageDeleted(cImage* image) override { ForgetDefaultImage(image); }
};
cDefaultImageListener g_DefaultImageListener;

cImage* LoadBuiltin(const char* name)
{
  cImage* image = new cImage(name);
  image->SetWrapU(0);
  image->SetWrapV(0);
  image->AddListener(&g_DefaultImageListener);
  return image;
}

void EnsureDefaults()
{
  if (!g_pDefaultFont) {
    if (!g_pBuiltinFont) g_pBuiltinFont = LoadBuiltin("ascii.png");
    g_pDefaultFont = g_pBuiltinFont;
  }
  if (!g_pDefaultExtFont) {
    if (!g_pBuiltinExtFont) g_pBuiltinExtFont = LoadBuiltin("asciiExt.png");
    g_pDefaultExtFont = g_pBuiltinExtFont;
  }
}

// To the nearest whole number of units.
float Snap(float value, float unit) { return std::floor(value / unit + 0.5f) * unit; }

int PixelSize(float size, float unitsPerPixel) { return (int)std::floor(size / unitsPerPixel + 0.5f); }

}  // namespace

// --- default letter images ------------------------------------------------------

cImage* cText::GetDefaultFontImage()
{
  EnsureDefaults();
  return g_pDefaultFont;
}

cImage* cText::GetDefaultExtendedFontImage()
{
  EnsureDefaults();
  return g_pDefaultExtFont;
}

// --- life cycle -------------------------------------------------------------------

cText::cText(int characterCapacity)
{
  m_iSerial = g_iSerialCounter++;
  m_pLastDefaultFont = GetDefaultFontImage();
  m_pLastDefaultExtFont = GetDefaultExtendedFontImage();
  UseImages();
  if (TYN::IsTrueTypeDefaultFont()) {
    m_pFont = cFont::GetDefault();
    m_fUnitsPerPixelX = TextUnitsPerPixelX();
    m_fUnitsPerPixelY = TextUnitsPerPixelY();
    const int pixels = PixelSize(m_fSize, m_fUnitsPerPixelY);
    m_fLineHeight = float(pixels) * m_fUnitsPerPixelY;
    m_pFace = m_pFont->GetFace(pixels);
    if (m_pFace) {
      m_fGlyphScale = float(pixels) / float(m_pFace->GetPixelSize());
      m_pFace->AddRef();
    }
    m_iFlags |= kTrueType;
  }
  if (characterCapacity > 0) Grow((unsigned int)characterCapacity);
  Layout();
}

cText::~cText()
{
  if (m_bInDrawList && m_pSpriteManager) m_pSpriteManager->RemoveText(this);
  for (cImage*& image : m_pRegistered) {
    if (image) image->RemoveListener(this);
    image = nullptr;
  }
  for (unsigned int k = 0; k < m_iCapacity; ++k) delete m_pCharacters[k];
  if (m_pFace) m_pFace->Release();
  m_pFace = nullptr;
  delete[] m_pCharacters;
  delete[] m_pStyles;
  delete[] m_pCodes;
  delete[] m_pPositions;
  delete[] m_pUVs;
  delete[] m_pColours;
  delete[] m_pIndices;
}

cSprite* cText::MakeSprite()
{
  cSprite* sprite = new cSprite();
  sprite->SetImageUserTracking(0);
  sprite->SetDepth(m_iDepth);
  sprite->SetTransparency(m_iTransparency);
  sprite->SetColor((unsigned)m_iRed, (unsigned)m_iGreen, (unsigned)m_iBlue, (unsigned)m_iAlpha);
  sprite->FixToScreen(m_iFixedToScreen);
  if (m_iFlags & kTrueType) sprite->SetSnap(1);
  if (UsesGlyphs()) {
    sprite->SetGlyph(m_pFace->GetGlyph(32, 0), m_fGlyphScale);
  } else {
    sprite->SetImage(m_pFontLetters ? m_pFontLetters[0] : nullptr, false);
    sprite->SetSize(-1, m_fLineHeight);
  }
  sprite->SetUVBorder(0);
  sprite->SetVisible(0);
  return sprite;
}

void cText::Grow(unsigned int count)
{
  if (count <= m_iCapacity) return;
  const unsigned int old = m_iCapacity;
  cSprite** characters = new cSprite*[count]();
  unsigned char* styles = new unsigned char[count]();
  unsigned int* codes = new unsigned int[count]();
  if (old) {
    std::memcpy(characters, m_pCharacters, old * sizeof(cSprite*));
    std::memcpy(styles, m_pStyles, old);
    std::memcpy(codes, m_pCodes, old * sizeof(unsigned int));
  }
  delete[] m_pCharacters;
  delete[] m_pStyles;
  delete[] m_pCodes;
  m_pCharacters = characters;
  m_pStyles = styles;
  m_pCodes = codes;

  delete[] m_pPositions;
  delete[] m_pUVs;
  delete[] m_pColours;
  delete[] m_pIndices;
  m_pPositions = new float[size_t(count) * 12];
  m_pUVs = new float[size_t(count) * 8];
  m_pColours = new unsigned char[size_t(count) * 16];
  // Every batch starts at slot 0, so one batch's pattern serves all.
  const unsigned int pattern = count < (unsigned)kBatchLimit ? count : (unsigned)kBatchLimit;
  m_pIndices = new unsigned short[size_t(pattern) * 6];
  TYN::WriteQuadIndices(m_pIndices, pattern);
  m_iCapacity = count;
  for (unsigned int k = old; k < count; ++k) m_pCharacters[k] = MakeSprite();
}

// --- images and fonts -----------------------------------------------------------

void cText::UseImages()
{
  // The text hears of the deletion of every image it refers to.
  cImage* wanted[4] = {m_pFontImage, m_pExtFontImage, m_pLastDefaultFont, m_pLastDefaultExtFont};
  for (cImage* image : m_pRegistered) {
    if (!image) continue;
    bool kept = false;
    for (cImage* w : wanted) kept = kept || w == image;
    if (!kept) image->RemoveListener(this);
  }
  for (int i = 0; i < 4; ++i) {
    m_pRegistered[i] = wanted[i];
    if (wanted[i]) wanted[i]->AddListener(this);
  }
  cImage* font = FontImageInUse();
  cImage* extended = ExtFontImageInUse();
  m_pFontLetters = font ? font->GetLetterImages() : nullptr;
  m_pExtFontLetters = extended ? extended->GetExtendedLetterImages() : nullptr;
}

bool cText::AdoptDefaults()
{
  cImage* font = GetDefaultFontImage();
  cImage* extended = GetDefaultExtendedFontImage();
  if (font == m_pLastDefaultFont && extended == m_pLastDefaultExtFont) return false;
  const bool changed = (font != m_pLastDefaultFont && !m_pFontImage) ||
                       (extended != m_pLastDefaultExtFont && !m_pExtFontImage);
  m_pLastDefaultFont = font;
  m_pLastDefaultExtFont = extended;
  UseImages();
  return changed;
}

void cText::DropGlyphs()
{
  for (unsigned int k = 0; k < m_iCapacity; ++k) m_pCharacters[k]->SetGlyph(nullptr, 1);
}

void cText::DropFace()
{
  DropGlyphs();
  if (m_pFace) m_pFace->Release();
  m_pFace = nullptr;
  m_pFont = nullptr;
  if (m_iFlags & kTrueType) {
    m_iFlags &= ~kTrueType;
    for (unsigned int k = 0; k < m_iCapacity; ++k) m_pCharacters[k]->SetSnap(0);
    m_fLineHeight = m_fSize;
  }
}

void cText::Rebuild()
{
  const bool keeping = (m_iFlags & kKeepStyles) != 0;
  m_iFlags |= kKeepStyles;
  const cString text(m_sText);
  SetString(text.GetStr());
  if (!keeping) m_iFlags &= ~kKeepStyles;
}

void cText::SetFontImage(cImage* image)
{
  DropFace();
  m_pFontImage = image;
  AdoptDefaults();
  UseImages();
  Rebuild();
}

void cText::SetExtendedFontImage(cImage* image)
{
  DropFace();
  m_pExtFontImage = image;
  AdoptDefaults();
  UseImages();
  Rebuild();
}

void cText::SetFont(cFont* font)
{
  if (!font) font = cFont::GetDefault();
  if (m_pFontImage) {
    m_pFontImage = nullptr;
    UseImages();
  }
  if (!(m_iFlags & kTrueType)) {
    m_iFlags |= kTrueType;
    for (unsigned int k = 0; k < m_iCapacity; ++k) m_pCharacters[k]->SetSnap(1);
  }
  if (font != m_pFont && m_pFace) {
    DropGlyphs();
    m_pFace->Release();
    m_pFace = nullptr;
  }
  m_pFont = font;
  SetSize(m_fSize);
}

void cText::OnImageDeleted(cImage* image)
{
  if (!image) return;
  // Before the rebuild below takes the default images.
  ForgetDefaultImage(image);
  bool rebuild = false;
  if (image == m_pFontImage || image == m_pExtFontImage) {
    DropFace();
    if (image == m_pFontImage) m_pFontImage = nullptr;
    if (image == m_pExtFontImage) m_pExtFontImage = nullptr;
    rebuild = true;
  }
  if (image == m_pLastDefaultFont) {
    m_pLastDefaultFont = nullptr;
    rebuild = true;
  }
  if (image == m_pLastDefaultExtFont) {
    m_pLastDefaultExtFont = nullptr;
    rebuild = true;
  }
  for (cImage*& registered : m_pRegistered) {
    if (registered == image) registered = nullptr;
  }
  if (!rebuild) return;
  // The image and its letters are still there while this runs: the
  // characters move on to the new letters before the old ones go.
  AdoptDefaults();
  UseImages();
  Rebuild();
}

// --- characters -------------------------------------------------------------------

cImage* cText::LetterFor(unsigned int code) const
{
  cImage** table = code >= 128 ? m_pExtFontLetters : m_pFontLetters;
  if (!table) return nullptr;
  const unsigned int index = code >= 128 ? code - 128 : (code < 32 ? 0 : code - 32);
  return table[index] ? table[index] : table[0];
}

void cText::SetCharacter(unsigned int index)
{
  cSprite* sprite = m_pCharacters[index];
  const unsigned int code = m_pCodes[index];
  if (UsesGlyphs()) {
    if (code >= 32) {
      const int style = m_pStyles[index] | ((m_iFlags & kBold) ? 1 : 0);
      cFontImage* glyph = m_pFace->GetGlyph(code, style);
      if (!glyph) glyph = m_pFace->GetGlyph(32, style);
      sprite->SetGlyph(glyph, m_fGlyphScale);
    } else {
      sprite->SetGlyph(nullptr, 1);
      if (sprite->GetImage()) sprite->SetImage(nullptr, false);
      float width = 0;
      if (code == 9) {
        // Four spaces.
        const cFontImage* space = m_pFace->GetGlyph(32, 0);
        if (space) width = 4 * m_fGlyphScale * float(space->GetAdvancePixels()) * m_fUnitsPerPixelX;
      }
      sprite->SetSize(width, 0);
    }
  } else {
    const unsigned int letter = BitmapCode(code);
    sprite->SetImage(LetterFor(letter), false);
    sprite->SetSize(letter >= 32 ? -1.0f : 0.0f, m_fLineHeight);
  }
  sprite->SetVisible(m_bVisible);
  sprite->SetUVBorder(0);
}

void cText::SetString(const char* text)
{
  m_sText.SetStr(text ? text : "");
  const unsigned int n = m_sText.GetNumChars();
  if (n > m_iCapacity) Grow(n);
  if (!(m_iFlags & kKeepStyles) && m_iCapacity) std::memset(m_pStyles, 0, m_iCapacity);

  const char* at = m_sText.GetStr();
  for (unsigned int k = 0; k < n; ++k) {
    int used = 1;
    const int code = Utf8Decode(at, &used);
    m_pCodes[k] = code < 0 ? 0xFFFDu : (unsigned int)code;
    at += used > 0 ? used : 1;
  }

  if (!m_pFontImage || !m_pExtFontImage) AdoptDefaults();
  for (unsigned int k = 0; k < n; ++k) SetCharacter(k);
  for (unsigned int k = n; k < m_iCapacity; ++k) m_pCharacters[k]->SetVisible(0);
  Layout();
}

// --- layout -----------------------------------------------------------------------

float cText::CharWidth(unsigned int index) const
{
  const unsigned int code = m_pCodes[index];
  const cSprite* sprite = m_pCharacters[index];
  if (UsesGlyphs()) {
    if (code < 32) return code == 9 ? sprite->GetWidth() : 0.0f;
    const cFontImage* glyph = sprite->GetGlyph();
    return glyph ? float(glyph->GetAdvancePixels()) * m_fUnitsPerPixelX * m_fGlyphScale : 0.0f;
  }
  return BitmapCode(code) < 32 ? 0.0f : sprite->GetWidth();
}

void cText::CharBearing(unsigned int index, float* x, float* y) const
{
  *x = *y = 0;
  if (!UsesGlyphs()) return;
  const cFontImage* glyph = m_pCharacters[index]->GetGlyph();
  if (!glyph) return;
  *x = float(glyph->GetBearingXPixels()) * m_fUnitsPerPixelX * m_fGlyphScale;
  *y = float(glyph->GetTopOffset()) * m_fUnitsPerPixelY * m_fGlyphScale;
}

void cText::PlaceLine(unsigned int first, unsigned int last, bool endsInBreak, float lineY, float cs,
                      float sn, float stretch)
{
  float width = 0;
  for (unsigned int k = first; k <= last; ++k) width += CharWidth(k) + m_fSpacing;
  width -= m_fSpacing;
  if (width > m_fTotalWidth) m_fTotalWidth = width;

  float offset = 0;
  const float ending = endsInBreak ? CharWidth(last) + m_fSpacing : 0.0f;
  if (m_iAlignment == 1) offset = -width / 2 + ending / 2;
  else if (m_iAlignment == 2) offset = -width + ending;

  float run = 0;
  for (unsigned int k = first; k <= last; ++k) {
    cSprite* sprite = m_pCharacters[k];
    float bx, by;
    CharBearing(k, &bx, &by);
    const float localX = offset + run + bx, localY = lineY - m_fDrawY + by;
    if (m_fAngle == 0) {
      sprite->SetPosition(m_fDrawX + localX, m_fDrawY + localY);
    } else {
      const float offsetX = sprite->GetXByOffset() - sprite->GetX();
      const float offsetY = sprite->GetYByOffset() - sprite->GetY();
      const float lx = localX + offsetX, ly = localY + offsetY;
      const float rx = lx * cs - ly * sn / stretch, ry = lx * sn * stretch + ly * cs;
      sprite->SetPosition(m_fDrawX + rx - offsetX, m_fDrawY + ry - offsetY);
    }
    run += CharWidth(k) + m_fSpacing;
  }
}

void cText::Layout()
{
  if (m_iFlags & kTrueType) {
    m_fDrawX = Snap(m_fX, m_fUnitsPerPixelX);
    m_fDrawY = Snap(m_fY, m_fUnitsPerPixelY);
  } else {
    m_fDrawX = m_fX;
    m_fDrawY = m_fY;
  }
  m_iLineCount = 1;
  m_fTotalWidth = 0;
  m_fTotalHeight = 0;
  if (m_iAlignment < 0) m_iAlignment = 0;
  if (m_iAlignment > 2) m_iAlignment = 2;
  const float cs = std::cos(m_fAngle), sn = std::sin(m_fAngle);
  const float stretch = TYN::GetAspectCorrection();

  const unsigned int n = m_sText.GetNumChars();
  const unsigned int limit = m_fMaxWidth < 0 ? (unsigned int)(-m_fMaxWidth) : 0;
  float lineY = m_fDrawY;
  unsigned int first = 0;
  float lineWidth = 0;  // the line's widths and spacings up to the character
  for (unsigned int i = 0; i < n; ++i) {
    lineWidth += CharWidth(i) + m_fSpacing;
    bool wrap = false;
    const bool lineFeed = m_pCodes[i] == 10;
    if (!lineFeed && i + 1 < n) {
      if (m_fMaxWidth > 0) wrap = lineWidth + CharWidth(i + 1) > m_fMaxWidth;
      else if (m_fMaxWidth < 0) wrap = i - first >= limit;
    }
    if (!lineFeed && !wrap) continue;
    unsigned int last = i;
    if (wrap) {
      for (unsigned int k = i; k > first; --k) {
        if (m_pCodes[k] == 32) {
          last = k;
          break;
        }
      }
    }
    PlaceLine(first, last, m_pCodes[last] == 10 || m_pCodes[last] == 32, lineY, cs, sn, stretch);
    lineY += m_fLineHeight + m_fLineSpacing;
    ++m_iLineCount;
    first = last + 1;
    i = last;
    lineWidth = 0;
  }
  if (first < n) {
    PlaceLine(first, n - 1, false, lineY, cs, sn, stretch);
    m_fTotalHeight = lineY - m_fDrawY + m_fLineHeight;
  } else {
    // The text is empty or ended in a line break.
    m_fTotalHeight = lineY - m_fDrawY - m_fLineSpacing;
  }
  for (unsigned int k = 0; k < m_iCapacity; ++k) m_pCharacters[k]->SetAngleRad(m_fAngle);
}

// --- settings -----------------------------------------------------------------------

void cText::SetPosition(float x, float y)
{
  m_fX = x;
  m_fY = y;
  float dx = x - m_fDrawX, dy = y - m_fDrawY;
  if (m_iFlags & kTrueType) {
    dx = Snap(dx, m_fUnitsPerPixelX);
    dy = Snap(dy, m_fUnitsPerPixelY);
    if (dx == 0 && dy == 0) return;
  }
  m_fDrawX += dx;
  m_fDrawY += dy;
  for (unsigned int k = 0; k < m_iCapacity; ++k) {
    cSprite* sprite = m_pCharacters[k];
    sprite->SetPosition(sprite->GetX() + dx, sprite->GetY() + dy);
  }
}

void cText::SetSize(float size)
{
  m_fSize = size > 0 ? size : 0;
  m_fLineHeight = m_fSize;
  if (!(m_iFlags & kTrueType) || !m_pFont) {
    for (unsigned int k = 0; k < m_iCapacity; ++k) m_pCharacters[k]->SetSize(-1, m_fLineHeight);
    Layout();
    return;
  }

  const float unitsX = TextUnitsPerPixelX(), unitsY = TextUnitsPerPixelY();
  const bool unitsChanged = unitsX != m_fUnitsPerPixelX || unitsY != m_fUnitsPerPixelY;
  m_fUnitsPerPixelX = unitsX;
  m_fUnitsPerPixelY = unitsY;
  const int pixels = PixelSize(m_fSize, unitsY);
  m_fLineHeight = float(pixels) * unitsY;
  cFontFace* face = m_pFont->GetFace(pixels);
  const float scale = face ? float(pixels) / float(face->GetPixelSize()) : m_fGlyphScale;

  if (face == m_pFace && face) {
    if (scale != m_fGlyphScale || unitsChanged) {
      const float ratio = m_fGlyphScale != 0 ? scale / m_fGlyphScale : 1.0f;
      for (unsigned int k = 0; k < m_iCapacity; ++k) {
        cSprite* sprite = m_pCharacters[k];
        if (const cImage* image = sprite->GetImage())
          sprite->SetSize(float(image->GetWidth()) * unitsX * scale,
                          float(image->GetHeight()) * unitsY * scale);
        else sprite->SetSize(sprite->GetWidth() * ratio, sprite->GetHeight() * ratio);
      }
      m_fGlyphScale = scale;
    }
    Layout();
    return;
  }
  m_fGlyphScale = scale;
  DropGlyphs();
  if (m_pFace) m_pFace->Release();
  m_pFace = face;
  if (face) face->AddRef();
  Rebuild();
}

void cText::SetSpacing(float extra)
{
  m_fSpacing = extra;
  Layout();
}

void cText::SetLineSpacing(float extra)
{
  m_fLineSpacing = extra;
  Layout();
}

void cText::SetAlignment(int mode)
{
  m_iAlignment = mode < 0 ? 0 : (mode > 2 ? 2 : mode);
  Layout();
}

void cText::SetMaxWidth(float width)
{
  m_fMaxWidth = width;
  Layout();
}

void cText::SetAngleRad(float radians)
{
  m_fAngle = radians;
  Layout();
}

void cText::SetDepth(int depth)
{
  m_iDepth = depth;
  for (unsigned int k = 0; k < m_iCapacity; ++k) m_pCharacters[k]->SetDepth(depth);
  m_bDepthChanged = 1;
  if (!m_bInDrawList && m_pSpriteManager) {
    m_pSpriteManager->AddText(this);
    m_bInDrawList = 1;
  }
}

void cText::SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha)
{
  m_iRed = int(red > 255 ? 255 : red);
  m_iGreen = int(green > 255 ? 255 : green);
  m_iBlue = int(blue > 255 ? 255 : blue);
  m_iAlpha = int(alpha > 255 ? 255 : alpha);
  for (unsigned int k = 0; k < m_iCapacity; ++k)
    m_pCharacters[k]->SetColor((unsigned)m_iRed, (unsigned)m_iGreen, (unsigned)m_iBlue, (unsigned)m_iAlpha);
}

void cText::SetVisible(int visible)
{
  m_bVisible = visible != 0 ? 1 : 0;
  const unsigned int n = m_sText.GetNumChars();
  for (unsigned int k = 0; k < n && k < m_iCapacity; ++k) m_pCharacters[k]->SetVisible(m_bVisible);
}

void cText::FixToScreen(int mode)
{
  m_iFixedToScreen = mode != 0 ? 1 : 0;
  for (unsigned int k = 0; k < m_iCapacity; ++k) m_pCharacters[k]->FixToScreen(m_iFixedToScreen);
}

void cText::SetScissor(float x1, float y1, float x2, float y2)
{
  m_fScissorX1 = x1;
  m_fScissorY1 = y1;
  m_fScissorX2 = x2;
  m_fScissorY2 = y2;
}

void cText::SetBold(int bold)
{
  if (bold) m_iFlags |= kBold;
  else m_iFlags &= ~kBold;
  Rebuild();
}

void cText::SetCharBold(unsigned int index, int bold)
{
  if (index >= GetLength()) return;
  if (bold) m_pStyles[index] |= 1;
  else m_pStyles[index] &= (unsigned char)~1u;
  Rebuild();
}

// --- queries ------------------------------------------------------------------------

unsigned int cText::GetChar(unsigned int index) const { return index < GetLength() ? m_pCodes[index] : 0; }

float cText::GetCharWidth(unsigned int index) const
{
  if (index >= m_iCapacity) return 0;
  if (index >= GetLength()) return m_pCharacters[index]->GetWidth();
  return CharWidth(index);
}

float cText::GetCharX(unsigned int index) const
{
  if (index >= m_iCapacity) return 0;
  float bx = 0, by = 0;
  if (index < GetLength()) CharBearing(index, &bx, &by);
  return m_pCharacters[index]->GetX() - m_fX - bx;
}

float cText::GetCharY(unsigned int index) const
{
  if (index >= m_iCapacity) return 0;
  float bx = 0, by = 0;
  if (index < GetLength()) CharBearing(index, &bx, &by);
  return m_pCharacters[index]->GetY() - m_fY - by;
}

// --- drawing --------------------------------------------------------------------------

void cText::Update(float dt)
{
  for (unsigned int k = 0; k < m_iCapacity; ++k) m_pCharacters[k]->Update(dt);
}

void cText::DrawCharacters(unsigned int texture, cShader* shader)
{
  if (!texture || !shader) return;
  const unsigned int n = GetLength();
  int open = 0;
  auto flush = [&] {
    if (open == 0) return;
    cRenderer::BindTextureToStage(texture, 0);
    shader->DrawIndices(6 * open, m_pIndices, cShader::kTriangles);
    open = 0;
  };
  for (unsigned int k = 0; k < n; ++k) {
    const cSprite* sprite = m_pCharacters[k];
    const cImage* image = sprite->GetImage();
    if (!sprite->GetVisible() || !image || image->GetTextureID() != texture || !sprite->IsOnScreen())
      continue;
    sprite->GetVertexData(m_pPositions + 12 * open, m_pUVs + 8 * open, m_pColours + 16 * open);
    if (++open == kBatchLimit) flush();
  }
  flush();
}

void cText::Draw()
{
  if (m_iFlags & kTrueType) {
    if (TextUnitsPerPixelX() != m_fUnitsPerPixelX || TextUnitsPerPixelY() != m_fUnitsPerPixelY)
      SetSize(m_fSize);
  } else if ((!m_pFontImage || !m_pExtFontImage) && AdoptDefaults()) {
    Rebuild();
  }
  if (GetLength() == 0 || !m_bVisible) return;

  bool scissored = false;
  if (!(m_iFlags & kNoScissor)) {
    if (m_fScissorX1 != 0 || m_fScissorY1 != 0 || m_fScissorX2 != 0 || m_fScissorY2 != 0) {
      float x1 = m_fScissorX1, y1 = m_fScissorY1, x2 = m_fScissorX2, y2 = m_fScissorY2;
      if (!m_iFixedToScreen) {
        x1 = TYN::WorldToScreenX(x1);
        y1 = TYN::WorldToScreenY(y1);
        x2 = TYN::WorldToScreenX(x2);
        y2 = TYN::WorldToScreenY(y2);
      }
      // Window y counts from the bottom; an image's from the top.
      const bool toImage = TYN::IsRenderingToImage();
      const int x = TYN::ScreenToDeviceX(x1);
      const int y = TYN::ScreenToDeviceY(toImage ? y1 : y2);
      const int width = TYN::ScreenToDeviceX(x2) - x;
      const int height = TYN::ScreenToDeviceY(toImage ? y2 : y1) - y;
      cRenderer::SetScissor(x, y, width, height);
      scissored = true;
    } else {
      TYN::RestoreScissor();
    }
  }

  cRenderer::BindVertexBuffer(0);
  cRenderer::BindIndexBuffer(0);
  cShader* shader = UsesGlyphs() ? cShader::GetShaderFont() : cShader::GetShaderTexColor();
  if (shader) {
    shader->MakeActive();
    shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribPosition), 3, 0, m_pPositions);
    shader->SetAttribUByte(shader->GetAttribSlot(cShader::kAttribColor), 4, 0, true, m_pColours);
    shader->SetAttribFloat(shader->GetAttribSlot(cShader::kAttribUV), 2, 0, m_pUVs);
  }
  TYN::PlatformSetTransparencyMode(m_iTransparency);
  cRenderer::SetCullMode(0);
  cRenderer::SetDepthRange(0, 1);
  cRenderer::SetDepthTest(0);

  if (UsesGlyphs()) {
    for (int page = 0; page < m_pFace->GetPageCount(); ++page)
      DrawCharacters(m_pFace->GetPage(page)->GetTextureID(), shader);
  } else {
    const cImage* font = FontImageInUse();
    const cImage* extended = ExtFontImageInUse();
    const unsigned int fontTexture = font ? font->GetTextureID() : 0;
    const unsigned int extTexture = extended ? extended->GetTextureID() : 0;
    if (extTexture != fontTexture) DrawCharacters(extTexture, shader);
    DrawCharacters(fontTexture, shader);
  }
  if (scissored) TYN::RestoreScissor();
}
