// Edit boxes: focus, hit tests, the cursor from a point, keyboard editing
// and drawing.
#include "scene2d/EditBox.h"

#include <algorithm>

#include "core/display/Display.h"
#include "core/display/Clock.h"
#include "core/input/Input.h"
#include "core/base/Error.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"

// Keeps what the user types and shows it. Update turns key presses into changes of m_sText and
// m_iCursorIndex and hands the result to the text object; Draw puts the shown string there again,
// scrolls it to keep the cursor in view and places the cursor sprite. Draw's layout is in turn
// what SetCursorFromPoint measures, and Up, Down, Home and End in Update start from the sprite
// position Draw left. Focus is held twice, in each box's flag and in one shared pointer, which
// SetFocus changes together.
cEditBox* cEditBox::g_pCurrentEditBox = nullptr;

namespace TYN {

cIdTable<cEditBox> g_EditBoxes(cIdBuckets::kEditBoxes);

namespace {

// These values index both the key codes and the timers, so their order must match kRepeatKeyCodes.
enum { kBackspace, kDelete, kLeft, kRight, kUp, kDown, kRepeatKeys };
constexpr unsigned int kRepeatKeyCodes[kRepeatKeys] = {kKeyBackspace, kKeyDelete, kKeyLeft,
                                                       kKeyRight,     kKeyUp,     kKeyDown};
float g_repeatTimers[kRepeatKeys] = {};

bool RepeatActs(int which)
{
  return KeyRepeatActs(g_repeatTimers[which], kRepeatKeyCodes[which], GetFrameTime());
}

const char kExtendedWarning[] =
    "This edit box does not support extended characters, use SetEditBoxExtendedFontImage to add this";

}  // namespace

float* EditBoxRepeatTimers() { return g_repeatTimers; }

}  // namespace TYN

cEditBox::~cEditBox()
{
  // Clears the shared pointer so that it never names a deleted box.
  if (g_pCurrentEditBox == this) g_pCurrentEditBox = nullptr;
  delete m_pCursorSprite;
  delete m_pBackSprite;
  delete m_pFrontSprite;
  delete m_pTextObject;
}

// Shows the cursor for a full period, so it stays visible while the user edits or moves it.
void cEditBox::ResetBlink()
{
  m_fBlinkTimer = m_fBlinkPeriod;
  m_iCursorShown = 1;
}

int cEditBox::LineCount() const { return m_pTextObject ? m_pTextObject->GetLineCount() : 1; }

void cEditBox::InsertAtCursor(unsigned int codePoint)
{
  m_sText.InsertUnicodeAt(m_iCursorIndex, int(codePoint));
  // The clamp keeps the index within the text even if the insertion added nothing.
  m_iCursorIndex = std::min(m_iCursorIndex + 1, Length());
}

void cEditBox::SetFocus(bool on)
{
  // Only a real loss of focus counts as a change; switching off a box that had none leaves
  // m_bChanged alone.
  if (m_bHasFocus && !on) m_bChanged = 1;
  m_bHasFocus = on ? 1 : 0;
  // The flag of the box focused before is not touched here, so the caller must take its focus
  // away. The two calls may come in either order, since switching off clears the pointer only when
  // it still names this box.
  if (on) g_pCurrentEditBox = this;
  else if (g_pCurrentEditBox == this) g_pCurrentEditBox = nullptr;
}

bool cEditBox::HitTest(float px, float py)
{
  float x = px, y = py;
  // The clip rectangle of a fixed box is in screen coordinates, so the point is converted for that
  // test; the sprite gets the point as it came.
  if (m_bFixedToScreen) {
    x = TYN::WorldToScreenX(px);
    y = TYN::WorldToScreenY(py);
  }
  if (m_fScissorX1 != m_fScissorX2 && m_fScissorY1 != m_fScissorY2) {
    if (x < m_fScissorX1 || x > m_fScissorX2 || y < m_fScissorY1 || y > m_fScissorY2) return false;
  }
  return m_pBackSprite && m_pBackSprite->HitTest(px, py);
}

void cEditBox::SetCursorFromPoint(float px, float py)
{
  if (m_bFixedToScreen) {
    px = TYN::WorldToScreenX(px);
    py = TYN::WorldToScreenY(py);
  }
  int f = 0;
  if (const cText* text = m_pTextObject) {
    const float tx = text->GetX(), ty = text->GetY();
    const float lineHeight = text->GetSize() + text->GetLineSpacing();
    const int n = int(text->GetLength());
    // The first character of the line the point lies on.
    float g = lineHeight;  // bottom of the line, below the text position
    if (py > ty + lineHeight) {
      // Each character lying below the current line's bottom starts a new line; a tenth of a line
      // is allowed as slack. With line height 12, text at y 0 and a point at y 30, the bottom goes
      // 12, 24, 36 and the search stops at the third line's first character. A point below all
      // lines leaves f at n, the end of the text.
      for (f = 0; f < n; ++f) {
        if (text->GetCharY(unsigned(f)) > g - 0.1f * lineHeight) {
          g += lineHeight;
          if (ty + g > py) break;
        }
      }
    }
    // Along that line to the character under the point.
    for (; f < n; ++f) {
      const unsigned int i = unsigned(f);
      if (text->GetChar(i) == 10) break;
      if (text->GetCharY(i) > g - 0.1f * lineHeight) {
        // The line ended by wrapping. Index f would be drawn at the start of the next line, so the
        // cursor goes before the last character of this one.
        --f;
        break;
      }
      const float left = tx + text->GetCharX(i), width = text->GetCharWidth(i);
      if (px < left + width) {
        // The nearer edge wins: for a character at 20 that is 8 wide, a point at 23 puts the
        // cursor before it and one at 24 after it.
        if (px >= left + width / 2) ++f;
        break;
      }
    }
  }
  m_iCursorIndex = std::max(0, std::min(f, Length()));
  ResetBlink();
}

void cEditBox::Update()
{
  // Recorded before the early return, so it is also right for boxes that are hidden, disabled or
  // without focus.
  m_bHadFocus = m_bHasFocus;
  if (!m_bHasFocus || !m_bVisible || !m_bEnabled) return;
  using namespace TYN;

  if (GetLastChar() != GetPreviousChar()) {
    if ((m_iMaxChars == 0 || unsigned(Length()) < m_iMaxChars) &&
        (m_iMaxLines == 0 || m_iMaxLines >= unsigned(LineCount())))
      InsertAtCursor(GetLastChar());
    ResetBlink();
  }

  if (GetRawKeyPressed(kKeyEnter)) {
    if (m_bMultiLine) {
      // A line break needs a free line, while a character may still be typed on the last allowed
      // one: with a limit of 3 and 3 lines, letters go in and Enter does nothing.
      if ((m_iMaxChars == 0 || unsigned(Length()) < m_iMaxChars) &&
          (m_iMaxLines == 0 || unsigned(LineCount()) < m_iMaxLines)) {
        InsertAtCursor(10);
        ResetBlink();
      }
    } else {
      // The rest of this update still runs for the box.
      SetFocus(false);
    }
  }
  if (GetRawKeyPressed(kKeyEscape)) SetFocus(false);

  if (RepeatActs(kBackspace)) {
    if (m_iCursorIndex > 0) {
      m_sText.DeleteCharAt(m_iCursorIndex - 1);
      --m_iCursorIndex;
    }
    ResetBlink();
  }
  if (RepeatActs(kDelete) && m_iCursorIndex < Length()) m_sText.DeleteCharAt(m_iCursorIndex);
  if (RepeatActs(kLeft)) {
    m_iCursorIndex = std::max(m_iCursorIndex - 1, 0);
    ResetBlink();
  }
  if (RepeatActs(kRight)) {
    m_iCursorIndex = std::min(m_iCursorIndex + 1, Length());
    ResetBlink();
  }
  // Both keys are read before the test, so a press of Up cannot skip the repeat timer of Down.
  const bool up = RepeatActs(kUp), down = RepeatActs(kDown);
  if ((up || down) && m_pTextObject && m_pCursorSprite) {
    const float size = m_pTextObject->GetSize(), spacing = m_pTextObject->GetLineSpacing();
    const float cx = m_pCursorSprite->GetX(), cy = m_pCursorSprite->GetY();
    // Aims at the middle of the neighbouring line. With size 10, spacing 2 and the cursor at y 24,
    // Up probes 17 (that line starts at 12) and Down probes 41 (that line starts at 36).
    if (up) SetCursorFromPoint(cx, cy - size / 2 - spacing);
    if (down) SetCursorFromPoint(cx, cy + 1.5f * size + spacing);
  }
  if (up || down) ResetBlink();

  const bool end = GetRawKeyPressed(kKeyEnd) != 0, home = GetRawKeyPressed(kKeyHome) != 0;
  if (end || home) {
    if (m_bMultiLine && m_pCursorSprite && m_pTextObject) {
      const float cx = m_pCursorSprite->GetX(), cy = m_pCursorSprite->GetY();
      const float half = m_pTextObject->GetSize() / 2;
      // A probe far to the side at the cursor's own height ends at that line's end or start, not
      // the whole text's.
      if (end) SetCursorFromPoint(cx + 10000, cy + half);
      if (home) SetCursorFromPoint(cx - 10000, cy + half);
    } else {
      if (end) m_iCursorIndex = Length();
      if (home) m_iCursorIndex = 0;
    }
    ResetBlink();
  }

  if (!m_bExtendedChars && !(m_iFontFlags & 1)) {
    const int before = Length();
    m_sText.StripNonAscii();
    if (Length() < before) {
      // The cursor stays on the text that is left.
      m_iCursorIndex = std::min(m_iCursorIndex, Length());
      if (!m_bWarnedExtended) {
        m_bWarnedExtended = 1;
        // Reported, not shown: a message box here would stop the frame until
        // someone answered it.
        ReportWarning(cString(kExtendedWarning));
      }
    }
  }

  if (m_pTextObject) {
    m_pTextObject->SetString(m_sText.GetStr());
    // Wrapping can add lines without Enter, so the limit is enforced on the laid-out text,
    // dropping characters from the end and laying it out again each time.
    while (m_iMaxLines > 0 && unsigned(m_pTextObject->GetLineCount()) > m_iMaxLines && Length() > 0) {
      m_sText.DropLastChars(1);
      m_pTextObject->SetString(m_sText.GetStr());
    }
  }
}

// Needs a text object; Draw checks for one first. An index inside the text gives that character's
// corner; one at the end gives the last character's right edge, or the start of a new line after a
// line break.
void cEditBox::CursorPosition(float* cx, float* cy) const
{
  const cText& text = *m_pTextObject;
  const int n = int(text.GetLength());
  *cx = text.GetX();
  *cy = text.GetY();
  if (m_iCursorIndex < 0 || n == 0) return;
  if (m_iCursorIndex < n) {
    *cx += text.GetCharX(unsigned(m_iCursorIndex));
    *cy += text.GetCharY(unsigned(m_iCursorIndex));
    return;
  }
  const unsigned int last = unsigned(n - 1);
  if (text.GetChar(last) == 10) {
    *cy += text.GetCharY(last) + text.GetSize();
  } else {
    *cx += text.GetCharX(last) + text.GetCharWidth(last);
    *cy += text.GetCharY(last);
  }
}

void cEditBox::Draw()
{
  if (!m_bVisible) return;
  using namespace TYN;

  auto toScreen = [this](float& x1, float& y1, float& x2, float& y2) {
    if (m_bFixedToScreen) return;
    x1 = WorldToScreenX(x1);
    y1 = WorldToScreenY(y1);
    x2 = WorldToScreenX(x2);
    y2 = WorldToScreenY(y2);
  };

  if (m_fScissorX1 != m_fScissorX2 || m_fScissorY1 != m_fScissorY2) {
    float x1 = m_fScissorX1, y1 = m_fScissorY1, x2 = m_fScissorX2, y2 = m_fScissorY2;
    toScreen(x1, y1, x2, y2);
    ScissorToScreenRect(x1, y1, x2, y2);
  } else {
    RestoreScissor();
  }
  if (m_pBackSprite) m_pBackSprite->Draw();
  if (m_pFrontSprite) m_pFrontSprite->Draw();

  // Blinking advances only when the box is drawn, by at most one switch per draw.
  m_fBlinkTimer -= GetFrameTime();
  if (m_fBlinkTimer <= 0) {
    m_iCursorShown = m_iCursorShown ? 0 : 1;
    m_fBlinkTimer = m_fBlinkPeriod;
  }

  // The text is clipped to the box, and to the clip rectangle when there is
  // one.
  float x1 = m_fX, y1 = m_fY, x2 = m_fX + m_fWidth, y2 = m_fY + m_fHeight;
  if (m_fScissorX1 != m_fScissorX2 && m_fScissorY1 != m_fScissorY2) {
    if (x2 < m_fScissorX1 || x1 > m_fScissorX2 || y2 < m_fScissorY1 || y1 > m_fScissorY2) {
      RestoreScissor();
      return;
    }
    // The overlap of box and clip: a box from 10 to 110 with a clip from 50 to 200 leaves 50 to
    // 110.
    x1 = std::max(x1, m_fScissorX1);
    y1 = std::max(y1, m_fScissorY1);
    x2 = std::min(x2, m_fScissorX2);
    y2 = std::min(y2, m_fScissorY2);
  }
  toScreen(x1, y1, x2, y2);
  ScissorToScreenRect(x1, y1, x2, y2);

  if (!m_pTextObject) {
    RestoreScissor();
    return;
  }
  cText& text = *m_pTextObject;
  // The cursor is found on the text as shown, so that it sits between the
  // stars of a password.
  cString shown;
  if (m_bPassword) {
    for (int i = 0; i < Length(); ++i) shown.AppendChar('*');
  } else {
    shown = m_sText;
  }
  text.SetString(shown.GetStr());

  float cx = 0, cy = 0;
  CursorPosition(&cx, &cy);
  float moveX = 0, moveY = 0;
  // Scrolls just far enough, plus a tenth of the text size. For a box from y 100 to 150 with size
  // 10, a cursor at 145 reaches 155, so the text moves by -6.
  if (m_bMultiLine || m_iWrapMode == 1) {
    if (cy + text.GetSize() > m_fY + m_fHeight)
      moveY = -(cy + text.GetSize() - (m_fY + m_fHeight) + m_fTextSize / 10);
    else if (cy < m_fY) moveY = m_fY - cy + m_fTextSize / 10;
  } else {
    // Keeps one text size between cursor and edge, or half the width in a narrow box so that both
    // margins fit. In a box from 0 to 100 with size 10, a cursor at 95 moves the text by -5.
    const float margin = m_fWidth < 2 * m_fTextSize ? m_fWidth / 2 : m_fTextSize;
    const float right = m_fX + m_fWidth;
    if (cx + margin > right) {
      moveX = right - (cx + margin);
    } else if (cx < m_fX + margin) {
      moveX = m_fX + margin - cx;
      const float limit = m_fX + m_fTextSize / 10;
      // Scrolling back stops once the text starts a tenth of its size inside the box, so no wider
      // gap opens before the first character.
      if (text.GetX() + moveX > limit) moveX = std::max(0.0f, limit - text.GetX());
    }
  }
  // The text object's position is the only record of the scroll, so it carries over to the next
  // frame and to SetCursorFromPoint.
  if (moveX != 0 || moveY != 0) text.SetPosition(text.GetX() + moveX, text.GetY() + moveY);
  text.Draw();

  if (m_iCursorShown && m_bHasFocus && m_bEnabled && m_pCursorSprite) {
    const int n = int(text.GetLength());
    float px = cx + moveX, py = cy + moveY;
    if (m_iCursorIndex >= 0 && m_iCursorIndex < n) {
      px -= m_fTextSize / 20;
    } else if (n > 0 && text.GetChar(unsigned(n - 1)) == 10) {
      // The text's position already includes the scroll here, so moveX and moveY are not added
      // again.
      px = text.GetX();
      py = text.GetY() + text.GetCharY(unsigned(n - 1)) + text.GetSize() + text.GetLineSpacing();
    }
    m_pCursorSprite->SetPosition(px, py);
    m_pCursorSprite->Draw();
  }
  RestoreScissor();
}
