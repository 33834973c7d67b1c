// cText: a string laid out as one sprite per character, with alignment,
// wrapping at a maximum width, extra character and line spacing, rotation
// about the text position, colour, depth, visibility, an optional scissor
// rectangle and per-character queries.
//
// Characters come from a bitmap font (an image cut into a grid of letters
// for the codes 32 to 127, with a second image for 128 to 255) or from a
// TrueType font whose glyphs FreeType renders onto texture pages
// (scene2d/Font.h). A text draws itself from its own vertex arrays in a few
// batched draws; its sprites only hold each character's geometry.
//
// The engine-wide default letter images are the built-in "ascii.png" and
// "asciiExt.png" unless replaced; a text without images of its own uses
// them. In TrueType mode positions snap to whole device pixels. Main thread
// only.
#pragma once

#include "core/base/IdTable.h"
#include "core/base/String.h"
#include "render/Image.h"

// The Windows headers make GetCharWidth a macro for GetCharWidthA/W; the
// text's query keeps its own name in every translation unit.
#ifdef GetCharWidth
#undef GetCharWidth
#endif

class cImage;
class cFont;
class cFontFace;
class cShader;
class cSprite;

namespace TYN {
class cSpriteMgrEx;
}

class cText final : public cImageListener {
 public:
  // Bits of the flags.
  enum : unsigned int {
    kKeepStyles = 0x1,  // set while the text rebuilds itself
    kBold = 0x2,        // the whole text bold
    kNoScissor = 0x4,   // the text leaves the scissor alone
    kTrueType = 0x8,    // TrueType mode, with pixel snapping
  };
  // Characters of one batched draw at most: 60000 vertices, inside 16-bit
  // indices.
  enum { kBatchLimit = 15000 };

  explicit cText(int characterCapacity = 0);
  ~cText();
  cText(const cText&) = delete;
  cText& operator=(const cText&) = delete;

  // New contents (UTF-8), then a new layout.
  void SetString(const char* text);
  // Moves every character by the difference.
  void SetPosition(float x, float y);
  float GetX() const { return m_fX; }
  float GetY() const { return m_fY; }
  // The text height in virtual units (at least 0).
  void SetSize(float size);
  // Applies the size again after the display changed.
  void RefreshSize() { SetSize(m_fSize); }
  void SetSpacing(float extra);
  void SetLineSpacing(float extra);
  // 0 left, 1 centre, 2 right (x is the left edge, the centre or the right
  // edge); others clamped.
  void SetAlignment(int mode);
  // Above 0: a line breaks before it would get wider; below 0: after more
  // than |width| characters; 0: no wrapping.
  void SetMaxWidth(float width);
  // Rotation about the text position.
  void SetAngleRad(float radians);
  void SetDepth(int depth);
  void SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha);
  void SetVisible(int visible);
  void FixToScreen(int mode);
  // The rectangle outside which nothing draws, in the text's coordinates;
  // all 0 for none.
  void SetScissor(float x1, float y1, float x2, float y2);
  void SetBold(int bold);
  // Bold for one character of the current string.
  void SetCharBold(unsigned int index, int bold);
  // The bitmap letters of codes 32..127 and of 128..255; null goes back to
  // the default images. Either leaves TrueType mode for the letters.
  void SetFontImage(cImage* image);
  void SetExtendedFontImage(cImage* image);
  // TrueType mode with the font; null for the built-in font.
  void SetFont(cFont* font);
  // The sprite manager that draws the text in depth order once a depth is
  // set.
  void SetSpriteManager(TYN::cSpriteMgrEx* manager) { m_pSpriteManager = manager; }

  void Draw();
  void Update(float dt);

  // --- queries ---
  unsigned int GetLength() const { return m_sText.GetNumChars(); }
  // The code point at the index; 0 outside the text.
  unsigned int GetChar(unsigned int index) const;
  // Width, and top-left corner relative to the text position (less the
  // glyph's bearing), of the character in the slot; 0 outside the slots.
  float GetCharWidth(unsigned int index) const;
  float GetCharX(unsigned int index) const;
  float GetCharY(unsigned int index) const;
  float GetSize() const { return m_fSize; }
  float GetLineHeight() const { return m_fLineHeight; }
  float GetSpacing() const { return m_fSpacing; }
  float GetLineSpacing() const { return m_fLineSpacing; }
  int GetAlignment() const { return m_iAlignment; }
  float GetTotalWidth() const { return m_fTotalWidth; }
  float GetTotalHeight() const { return m_fTotalHeight; }
  int GetLineCount() const { return m_iLineCount; }
  unsigned int GetCapacity() const { return m_iCapacity; }
  unsigned int GetFlags() const { return m_iFlags; }
  float GetGlyphScale() const { return m_fGlyphScale; }
  cFont* GetFont() const { return m_pFont; }
  cFontFace* GetFace() const { return m_pFace; }
  // The sprite of a character slot, or null.
  cSprite* GetCharSprite(unsigned int index) const
  {
    return index < m_iCapacity ? m_pCharacters[index] : nullptr;
  }
  // As the sprite manager reads them for the draw list.
  int GetDepth() const { return m_iDepth; }
  int GetTransparency() const { return m_iTransparency; }
  // The text's serial.
  unsigned int GetID() const { return m_iSerial; }

  // Called by the destructor of an image the text is registered with. A
  // default letter image that goes is replaced by the built-in one first.
  void OnImageDeleted(cImage* image) override;
  // The current default letter images (the built-in ones are loaded on the
  // first call).
  static cImage* GetDefaultFontImage();
  static cImage* GetDefaultExtendedFontImage();

 private:
  // TrueType glyphs are shown: TrueType mode with a face.
  bool UsesGlyphs() const { return (m_iFlags & kTrueType) && m_pFace; }
  cImage* FontImageInUse() const { return m_pFontImage ? m_pFontImage : m_pLastDefaultFont; }
  cImage* ExtFontImageInUse() const { return m_pExtFontImage ? m_pExtFontImage : m_pLastDefaultExtFont; }

  cSprite* MakeSprite();
  void Grow(unsigned int count);
  // Takes the current defaults where the text has no image of its own;
  // true when that changed an image in use.
  bool AdoptDefaults();
  // Registers with the images the text refers to (its own and the last
  // defaults seen) and takes the letter tables of those in use.
  void UseImages();
  // Leaves TrueType mode: the face's reference and every glyph go.
  void DropFace();
  void DropGlyphs();
  // Sets the string again, keeping the character styles.
  void Rebuild();
  // The bitmap letter image of a code point.
  cImage* LetterFor(unsigned int code) const;
  void SetCharacter(unsigned int index);
  float CharWidth(unsigned int index) const;
  void CharBearing(unsigned int index, float* x, float* y) const;
  void Layout();
  void PlaceLine(unsigned int first, unsigned int last, bool endsInBreak, float lineY, float cs, float sn,
                 float stretch);
  // Writes and draws the visible, on-screen characters whose image lives on
  // the texture.
  void DrawCharacters(unsigned int texture, cShader* shader);

  unsigned int m_iSerial = 0;
  cString m_sText;
  unsigned int m_iCapacity = 0;
  cSprite** m_pCharacters = nullptr;
  unsigned char* m_pStyles = nullptr;
  unsigned int* m_pCodes = nullptr;
  float m_fX = 0, m_fY = 0;
  float m_fDrawX = 0, m_fDrawY = 0;
  float m_fAngle = 0;
  int m_iDepth = 9;
  float m_fSize = 4;
  float m_fLineHeight = 4;
  float m_fTotalWidth = 0, m_fTotalHeight = 0;
  float m_fSpacing = 0;
  float m_fLineSpacing = 0;
  unsigned char m_bVisible = 1;
  int m_iRed = 255, m_iGreen = 255, m_iBlue = 255, m_iAlpha = 255;
  int m_iAlignment = 0;
  int m_iTransparency = 1;
  unsigned char m_bInDrawList = 0;
  TYN::cSpriteMgrEx* m_pSpriteManager = nullptr;
  int m_iFixedToScreen = 0;
  float m_fMaxWidth = 0;
  int m_iLineCount = 1;
  unsigned int m_iFlags = 0;
  float m_fScissorX1 = 0, m_fScissorY1 = 0, m_fScissorX2 = 0, m_fScissorY2 = 0;
  float* m_pPositions = nullptr;         // 4 vertices x 3 floats per slot
  float* m_pUVs = nullptr;               // 4 x 2 floats per slot
  unsigned char* m_pColours = nullptr;   // 4 x 4 bytes per slot
  unsigned short* m_pIndices = nullptr;  // 6 per slot of one batch
  unsigned char m_bDepthChanged = 0;
  // The text's own letter images (null: the defaults) and the letter tables
  // of the images in use.
  cImage* m_pFontImage = nullptr;
  cImage** m_pFontLetters = nullptr;
  cImage* m_pExtFontImage = nullptr;
  cImage** m_pExtFontLetters = nullptr;
  cImage* m_pLastDefaultFont = nullptr;
  cImage* m_pLastDefaultExtFont = nullptr;
  // The images the text is registered with.
  cImage* m_pRegistered[4] = {};
  cFont* m_pFont = nullptr;
  cFontFace* m_pFace = nullptr;
  float m_fUnitsPerPixelX = 1, m_fUnitsPerPixelY = 1;
  float m_fGlyphScale = 1;

  static unsigned int g_iSerialCounter;
};

namespace TYN {
// The text table of the text commands; the frame's update runs over it.
extern cIdTable<cText> g_Texts;
}  // namespace TYN
