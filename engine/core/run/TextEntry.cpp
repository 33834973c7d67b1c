// The text-entry overlay: its drawables, its per-frame editing and its draw.
#include "core/run/TextEntry.h"

#include <algorithm>

#include "core/display/Display.h"
#include "core/display/Clock.h"
#include "core/input/Input.h"
#include "core/base/Error.h"
#include "render/Renderer.h"
#include "scene2d/EditBox.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"

namespace TYN {

namespace {

// Seconds for each half of the blink, shown and then hidden, so a full cycle takes 1.2 s.
constexpr float kBlinkPeriod = 0.6f;

// The key codes of the repeat timers, in their order.
constexpr unsigned int kRepeatKeyCodes[cTextEntry::kRepeatKeys] = {kKeyBackspace, kKeyDelete, kKeyLeft,
                                                                   kKeyRight};

cTextEntry g_textEntry;

// Shows the cursor for a full period, so that it stays visible while the user types or moves it.
void ResetBlink(cTextEntry& e)
{
  e.cursorVisible = 1;
  e.blinkTimer = kBlinkPeriod;
}

int CharCount(const cTextEntry& e) { return int(e.text.GetNumChars()); }

void ActOnRepeatKey(cTextEntry& e, int which)
{
  switch (which) {
    case cTextEntry::kBackspace:
      // In "abcd" with the cursor at 3 this removes "c" and leaves the cursor at 2, still before
      // "d". At 0 nothing stands to the left.
      if (e.cursor > 0) {
        e.text.DeleteCharAt(e.cursor - 1);
        --e.cursor;
      }
      ResetBlink(e);
      break;
    case cTextEntry::kDelete:
      // The cursor stays where it is, as the following characters move up to it; at the end of the
      // text there is nothing to delete.
      if (e.cursor < CharCount(e)) e.text.DeleteCharAt(e.cursor);
      break;
    case cTextEntry::kLeft:
      ResetBlink(e);
      e.cursor = std::max(e.cursor - 1, 0);
      break;
    case cTextEntry::kRight:
      ResetBlink(e);
      e.cursor = std::min(e.cursor + 1, CharCount(e));
      break;
  }
}

// The x and y of the cursor relative to the text's position: those of the
// character at the cursor, or the end of the last character when the cursor
// is at or past the end (0, 0 for an empty text).
void CursorOffset(const cTextEntry& e, float* x, float* y)
{
  // Measures the text object and not e.text, so DrawTextEntry must set the object's string before
  // it calls this.
  const cText* text = e.textObject;
  const unsigned int length = text->GetLength();
  if (e.cursor >= 0 && unsigned(e.cursor) < length) {
    *x = text->GetCharX(unsigned(e.cursor));
    *y = text->GetCharY(unsigned(e.cursor));
  } else if (length > 0) {
    *x = text->GetCharX(length - 1) + text->GetCharWidth(length - 1);
    *y = text->GetCharY(length - 1);
  } else {
    *x = 0;
    *y = 0;
  }
}

void ScissorToBox(const cSprite& box)
{
  ScissorToScreenRect(box.GetX(), box.GetY(), box.GetX() + box.GetWidth(), box.GetY() + box.GetHeight());
}

cSprite* MakeSprite(float x, float y, float width, float height, unsigned int red, unsigned int green,
                    unsigned int blue, unsigned int alpha)
{
  cSprite* sprite = new cSprite();
  sprite->SetSize(width, height, true);
  sprite->SetPosition(x, y);
  sprite->SetColor(red, green, blue, alpha);
  sprite->FixToScreen(1);
  return sprite;
}

}  // namespace

cTextEntry& TextEntry() { return g_textEntry; }

bool IsTextEntryActive() { return g_textEntry.active; }

void CreateTextEntryOverlay()
{
  cTextEntry& e = g_textEntry;
  // The box sprite stands for the whole set of drawables: once it exists nothing is built again,
  // and DrawTextEntry draws nothing without it.
  if (e.boxSprite) return;
  const float vw = float(GetVirtualWidth()), vh = float(GetVirtualHeight());
  // One device pixel in virtual units.
  const float viewportW = GetViewportWidth(), viewportH = GetViewportHeight();
  // With a virtual width of 100 on a viewport of 1000 pixels, px is 0.1 and the 250-pixel box
  // becomes 25 units wide. A viewport size of 0 falls back to 1 instead of dividing by zero.
  const float px = viewportW > 0 ? vw / viewportW : 1.0f;
  const float py = viewportH > 0 ? vh / viewportH : 1.0f;

  const float w = std::min(vw, 250 * px), h = 22 * py;
  const float boxX = (vw - w) / 2, boxY = vh / 3;
  const float bx = GetBorderWidth(), by = GetBorderHeight();

  e.cursorSprite = MakeSprite(boxX + 3 * px, boxY + 2 * py, 2 * px, 18 * py, 102, 213, 255, 255);
  e.boxSprite = MakeSprite(boxX, boxY, w, h, 255, 255, 255, 255);
  // The x works out as boxX - 4 * px, so the frame shows 4 device pixels on each side of the box.
  e.frameSprite =
      MakeSprite((vw - w - 8 * px) / 2, boxY - 4 * py, w + 8 * px, h + 8 * py, 190, 190, 190, 255);
  e.textObject = new cText(30);
  e.textObject->SetSpacing(0);
  e.textObject->SetColor(0, 0, 0, 255);
  e.textX = boxX + 3 * px;
  e.textY = boxY + 2 * py;
  e.textObject->SetPosition(e.textX, e.textY);
  e.textObject->FixToScreen(1);
  e.dimSprite = MakeSprite(-bx, -by, vw + 2 * bx, vh + 2 * by, 0, 0, 0, 128);
}

void UpdateTextEntry()
{
  cTextEntry& e = g_textEntry;
  if (!e.active) return;
  const float frameTime = GetFrameTime();

  // A typed character shows as a difference between the input's last and previous character.
  if (GetLastChar() != GetPreviousChar()) {
    if (e.maxLength == 0 || e.text.GetNumChars() < e.maxLength) {
      e.text.InsertUnicodeAt(e.cursor, int(GetLastChar()));
      // The clamp keeps the cursor within the text even if the insertion added no character.
      e.cursor = std::min(e.cursor + 1, CharCount(e));
    }
    ResetBlink(e);
  }

  if (GetRawKeyPressed(kKeyEnter)) e.active = false;

  if (GetRawKeyPressed(kKeyEscape)) {
    e.text.Clear();
    e.active = false;
    // Escape also takes the focus from the edit box that holds it. An ID of 0 means that none
    // does, so there is nothing to look up.
    const int focused = int(GetFocusedEditBoxID());
    if (focused > 0) FocusEditBox(unsigned(focused), 0);
  }

  for (int i = 0; i < cTextEntry::kRepeatKeys; ++i) {
    // The index i links a timer, its key code and the enum value that ActOnRepeatKey switches on,
    // so the three orders must agree. Separate timers let held keys repeat independently.
    if (KeyRepeatActs(e.repeatTimers[i], kRepeatKeyCodes[i], frameTime)) ActOnRepeatKey(e, i);
  }

  if (GetRawKeyPressed(kKeyEnd)) {
    e.cursor = CharCount(e);
    ResetBlink(e);
  }
  if (GetRawKeyPressed(kKeyHome)) {
    e.cursor = 0;
    ResetBlink(e);
  }
}

void DrawTextEntry()
{
  cTextEntry& e = g_textEntry;
  if (!e.active || !e.boxSprite) return;
  // Without the depth test the draw order alone decides what covers what: dim, frame, box, text,
  // cursor. It is turned on again at the end.
  cRenderer::SetDepthTest(0);

  const float vw = float(GetVirtualWidth()), vh = float(GetVirtualHeight());
  const float bx = GetBorderWidth(), by = GetBorderHeight();
  // Fitted again at each draw, since the virtual resolution and borders may have changed since the
  // overlay was built.
  e.dimSprite->SetPosition(-bx, -by);
  e.dimSprite->SetSize(vw + 2 * bx, vh + 2 * by, true);
  e.dimSprite->Draw();
  e.frameSprite->Draw();
  e.boxSprite->Draw();

  const cSprite& box = *e.boxSprite;
  // Clips the text and the cursor, as a long text reaches beyond the box.
  ScissorToBox(box);

  cText& text = *e.textObject;
  text.SetString(e.text.GetStr());
  float offsetX = 0, offsetY = 0;
  CursorOffset(e, &offsetX, &offsetY);

  // Keep the cursor inside the box, one device pixel from its edges.
  const float viewportH = GetViewportHeight();
  const float d = viewportH > 0 ? vh / viewportH : 1.0f;
  const float boxLeft = box.GetX(), boxRight = boxLeft + box.GetWidth();
  const float cursorX = e.textX + offsetX;
  // With a box from 10 to 60, d = 1, the text at 11 and the cursor 55 into it, the cursor is at
  // 66: the text moves left by 8 to 3 and the cursor lands on 58. The other branch scrolls back to
  // the right, but not past boxLeft + 1, so no wide gap opens before the first character. The
  // result stays in e.textX for the next frame.
  if (cursorX + 2 * d > boxRight) e.textX -= cursorX + 2 * d - boxRight;
  else if (cursorX < boxLeft + 2 * d) e.textX = std::min(e.textX + (boxLeft + 2 * d - cursorX), boxLeft + 1);
  text.SetPosition(e.textX, e.textY);
  text.Draw();

  // The blink is timed by the draw, so it advances once for each drawn frame.
  e.blinkTimer -= GetFrameTime();
  if (e.blinkTimer <= 0) {
    e.cursorVisible = e.cursorVisible ? 0 : 1;
    e.blinkTimer = kBlinkPeriod;
  }
  if (e.cursorVisible) {
    e.cursorSprite->SetPosition(e.textX + offsetX, e.textY + offsetY);
    e.cursorSprite->Draw();
  }
  cRenderer::SetDepthTest(1);
}

unsigned int GetFocusedEditBoxID()
{
  for (cEditBox* box = g_EditBoxes.GetFirst(); box; box = g_EditBoxes.GetNext()) {
    if (box->m_bHasFocus) return unsigned(box->m_iID);
  }
  return 0;
}

void FocusEditBox(unsigned int id, int focus)
{
  cEditBox* box = g_EditBoxes.GetItem(id);
  // An unknown ID is reported, as in "Edit box 7 does not exist", and no focus changes.
  if (!box) {
    cString text("Edit box ");
    text.AppendUInt(id);
    text.Append(" does not exist");
    ReportError(text);
    return;
  }
  box->SetFocus(focus > 0);
}

}  // namespace TYN
