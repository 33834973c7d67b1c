// cEditBox: a 2D text-entry field. Two box sprites (the back one also takes
// the hit tests), a text object showing the entered text (or stars in
// password mode), a blinking cursor sprite, a character and a line limit,
// single- or multi-line editing with scrolling, and keyboard editing with
// key repeat.
//
// The input update runs Update for every box once a frame; a press on the
// window gives the focus to the box it hits (HitTest, SetFocus,
// SetCursorFromPoint); the sprite manager draws the box in depth order. At
// most one box has the focus: g_pCurrentEditBox names it.
//
// Whoever makes a box sets its fields and hands it its parts, which the box
// then owns. Main thread only.
#pragma once

#include "core/base/IdTable.h"
#include "core/base/String.h"

class cSprite;
class cText;

class cEditBox {
 public:
  cEditBox() = default;
  ~cEditBox();
  cEditBox(const cEditBox&) = delete;
  cEditBox& operator=(const cEditBox&) = delete;

  int m_iID = 0;
  float m_fX = 0, m_fY = 0;  // top-left of the box
  int m_iDepth = 10;
  float m_fWidth = 0, m_fHeight = 0;
  unsigned char m_bHasFocus = 0;
  // m_bHasFocus as of the start of the last update.
  unsigned char m_bHadFocus = 0;
  cString m_sText;
  unsigned char m_bEnabled = 1;
  // Drawn and updated only when set.
  unsigned char m_bVisible = 1;
  float m_fTextSize = 10;
  // Enter inserts a line break and the text scrolls vertically.
  unsigned char m_bMultiLine = 0;
  // 0: the box lives in world coordinates.
  unsigned char m_bFixedToScreen = 1;
  // The text is shown as stars.
  unsigned char m_bPassword = 0;
  // Characters outside ASCII stay in the text.
  unsigned char m_bExtendedChars = 0;
  unsigned char m_bWarnedExtended = 0;
  // 1: the text scrolls vertically as in multi-line mode.
  int m_iWrapMode = 0;
  // Set when the box loses the focus; cleared by the input update every frame.
  unsigned char m_bChanged = 0;
  // Bit 0 set: characters outside ASCII stay in the text too.
  unsigned int m_iFontFlags = 0;
  // A character index: 0 is before the first character.
  int m_iCursorIndex = 0;
  float m_fBlinkTimer = 0;  // seconds until the cursor blinks
  float m_fBlinkPeriod = 0.6f;
  int m_iCursorShown = 1;
  unsigned int m_iMaxChars = 0;  // 0: no limit
  unsigned int m_iMaxLines = 0;  // 0: no limit
  // Clip rectangle in the box's coordinates; x1 = x2 or y1 = y2 means none.
  float m_fScissorX1 = 0, m_fScissorY1 = 0, m_fScissorX2 = 0, m_fScissorY2 = 0;
  cSprite* m_pCursorSprite = nullptr;
  cSprite* m_pBackSprite = nullptr;   // drawn first; takes the hit tests
  cSprite* m_pFrontSprite = nullptr;  // drawn over the back one
  cText* m_pTextObject = nullptr;

  // Whether a point in world coordinates hits the box.
  bool HitTest(float px, float py);
  void SetFocus(bool on);
  // Puts the cursor at the character nearest the point.
  void SetCursorFromPoint(float px, float py);
  // Keyboard editing of the focused box.
  void Update();
  // Draw-list depth, 0 (front) to 10000 (back), and drawing in the 2D passes.
  int GetDepth() const { return m_iDepth; }
  void Draw();

  // The edit box that has the focus, or null.
  static cEditBox* g_pCurrentEditBox;

 private:
  void ResetBlink();
  int Length() const { return int(m_sText.GetNumChars()); }
  int LineCount() const;
  // Inserts a code point at the cursor and moves the cursor past it.
  void InsertAtCursor(unsigned int codePoint);
  // The cursor position c of the draw, in the text object's coordinates.
  void CursorPosition(float* cx, float* cy) const;
};

namespace TYN {
// The edit-box table.
extern cIdTable<cEditBox> g_EditBoxes;
// The repeat timers of Backspace, Delete, Left, Right, Up and Down, shared by
// every edit box.
float* EditBoxRepeatTimers();
}  // namespace TYN
