// Text laid out as one quad per character. Layout and drawing come with the
// 2D scene; for now the type has its call surface (pending/Text.cpp).
#pragma once

#include "core/base/IdTable.h"

class cImage;
class cFont;

class cText {
 public:
  explicit cText(int characterCapacity = 0);
  ~cText();

  void SetString(const char* text);
  void SetPosition(float x, float y);
  float GetX() const;
  float GetY() const;
  void SetSize(float size);
  void SetAlignment(int mode);
  void SetDepth(int depth);
  // As the sprite manager reads them for the draw list.
  int GetDepth() const;
  int GetTransparency() const;
  void SetColor(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha);
  void SetSpacing(float extra);
  void FixToScreen(int mode);
  void SetFont(cFont* font);
  void SetFontImage(cImage* image);
  void SetExtendedFontImage(cImage* image);
  void RefreshSize();
  unsigned int GetLength() const;
  float GetCharX(unsigned int index) const;
  float GetCharY(unsigned int index) const;
  float GetCharWidth(unsigned int index) const;
  void Draw();
  void Update(float dt);
  void OnImageDeleted(cImage* image);

  static void OnDefaultFontImageDeleted(cImage* image);

  // The text's ID; images key their text users by it.
  unsigned int GetID() const { return m_iID; }

 private:
  unsigned int m_iID = 0;
};

namespace TYN {
// The text table of the text commands.
extern cIdTable<cText> g_Texts;
}  // namespace TYN
