// Edit boxes in a started engine: keys, characters and presses posted to the
// game window reach them through the window procedure and the input update
// of each frame; the cursor found from points; scrolling, password stars
// and the drawing of the box, its text and its cursor.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/display/Display.h"
#include "core/input/Input.h"
#include "core/base/Error.h"
#include "render/Renderer.h"
#include "scene2d/EditBox.h"
#include "scene2d/Scene2DGL.h"
#include "scene2d/Sprite.h"
#include "scene2d/Text.h"
#include "support/PostedFrames.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::Frame;
using tyn_test::RGB;
using tyn_test::RunFrame;
using tyn_test::Tap;
using tyn_test::Type;

constexpr unsigned int kBoxId = 5;
const RGB kBackColour = {90, 90, 90}, kFrontColour = {255, 255, 255}, kCursorColour = {0, 0, 255};

cSprite* BoxSprite(float x, float y, float width, float height, RGB colour)
{
  cSprite* sprite = new cSprite();
  sprite->SetSize(width, height);
  sprite->SetPosition(x, y);
  sprite->SetColor(colour[0], colour[1], colour[2], 255);
  sprite->FixToScreen(1);
  return sprite;
}

// A box of text size 20 at (40, 60), 200 x 30, one virtual unit a pixel: a
// grey back sprite, a white front sprite inset by 2, a blue cursor 2 wide,
// black text 2 units in from the box's left edge. Every test is of this one
// suite, since the engine starts anew for each suite.
class EditBoxTest : public tyn_test::PostedFrameTest {
 protected:
  void SetUp() override
  {
    PostedFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::SetVirtualResolution(kWidth, kHeight);
    TYN::SetErrorMode(1);
    m_box = MakeBox(kBoxId, 40, 60, 200, 30);
    for (int i = 0; i < 6; ++i) TYN::EditBoxRepeatTimers()[i] = 0;
    RunFrame({});
  }
  void TearDown() override
  {
    while (cEditBox* box = TYN::g_EditBoxes.GetFirst())
      delete TYN::g_EditBoxes.RemoveItem(unsigned(box->m_iID));
    EXPECT_EQ(cEditBox::g_pCurrentEditBox, nullptr);
    tyn_test::CaptureReports(false);
    PostedFrameTest::TearDown();
  }

  static cEditBox* MakeBox(unsigned int id, float x, float y, float width, float height)
  {
    cEditBox* box = new cEditBox();
    box->m_iID = int(id);
    box->m_fX = x;
    box->m_fY = y;
    box->m_fWidth = width;
    box->m_fHeight = height;
    box->m_fTextSize = 20;
    box->m_pBackSprite = BoxSprite(x, y, width, height, kBackColour);
    box->m_pFrontSprite = BoxSprite(x + 2, y + 2, width - 4, height - 4, kFrontColour);
    box->m_pCursorSprite = BoxSprite(x, y, 2, 20, kCursorColour);
    cText* text = new cText(30);
    text->SetSize(20);
    text->SetColor(0, 0, 0, 255);
    text->FixToScreen(1);
    text->SetPosition(x + 2, y + 2);
    box->m_pTextObject = text;
    TYN::g_EditBoxes.AddItem(box, id);
    return box;
  }

  // Text and cursor as one value, "text|cursor".
  std::string State() const
  {
    return std::string(m_box->m_sText.GetStr()) + "|" + std::to_string(m_box->m_iCursorIndex);
  }

  void Start(const char* text, int cursor)
  {
    m_box->m_sText.SetStr(text);
    m_box->m_iCursorIndex = cursor;
    m_box->m_pTextObject->SetString(text);
    m_box->m_fBlinkTimer = 1;  // the cursor shows for a second
    m_box->m_iCursorShown = 1;
    m_box->SetFocus(true);
  }

  static RGB Pixel(int x, int y) { return tyn_test::ReadPixel(x, y, kHeight); }
  void DrawOnBlack()
  {
    TYN::SetClearColor(0, 0, 0);
    TYN::ClearScreen();
    cRenderer::SetDepthTest(0);  // as the sprite manager's pass leaves it
    m_box->Draw();
  }

  cEditBox* m_box = nullptr;
};

// --- keyboard editing ---------------------------------------------------------

struct EditCase {
  const char* name;
  const char* text;  // UTF-8
  int cursor;
  unsigned int maxChars, maxLines;
  bool multiLine;
  std::vector<Frame> frames;
  const char* expected;  // "text|cursor"
  bool focused;
};

const EditCase kEditCases[] = {
    {"TypingInTheMiddleInsertsBeforeTheCursor", "ac", 1, 0, 0, false, {Type(U"b")}, "abc|2", true},
    {"TypingAtTheEndAppends", "ab", 2, 0, 0, false, {Type(U"c"), Type(U"d")}, "abcd|4", true},
    {"ASixthCharacterOverTheLimitIsIgnored", "abcde", 5, 5, 0, false, {Type(U"f")}, "abcde|5", true},
    {"BackspaceDeletesBeforeTheCursor", "abc", 2, 0, 0, false, {Tap(VK_BACK)}, "ac|1", true},
    {"BackspaceAtTheStartDoesNothing", "abc", 0, 0, 0, false, {Tap(VK_BACK)}, "abc|0", true},
    {"DeleteRemovesTheCharacterAtTheCursor", "abc", 1, 0, 0, false, {Tap(VK_DELETE)}, "ac|1", true},
    {"DeleteAtTheEndDoesNothing", "abc", 3, 0, 0, false, {Tap(VK_DELETE)}, "abc|3", true},
    {"LeftAtTheStartStaysThere", "ab", 0, 0, 0, false, {Tap(VK_LEFT)}, "ab|0", true},
    {"RightAtTheEndStaysThere", "ab", 2, 0, 0, false, {Tap(VK_RIGHT)}, "ab|2", true},
    {"LeftAndRightMoveByOne",
     "abc",
     1,
     0,
     0,
     false,
     {Tap(VK_RIGHT), {}, Tap(VK_RIGHT), {}, Tap(VK_LEFT)},
     "abc|2",
     true},
    {"HomeAndEndOfASingleLine",
     "abc",
     1,
     0,
     0,
     false,
     {Tap(VK_END), Type(U"x"), Tap(VK_HOME), Type(U"y")},
     "yabcx|1",
     true},
    {"EnterEndsASingleLine", "abc", 3, 0, 0, false, {Tap(VK_RETURN)}, "abc|3", false},
    {"EscapeEnds", "abc", 3, 0, 0, true, {Tap(VK_ESCAPE)}, "abc|3", false},
    {"AfterTheFocusIsGoneKeysNoLongerEdit",
     "abc",
     3,
     0,
     0,
     false,
     {Tap(VK_RETURN), Tap(VK_BACK), Type(U"x")},
     "abc|3",
     false},
    {"EnterBreaksAMultiLineText", "ab", 1, 0, 0, true, {Tap(VK_RETURN)}, "a\nb|2", true},
    {"EnterAtTheLineLimitInsertsNothing", "a\nb", 3, 0, 2, true, {Tap(VK_RETURN)}, "a\nb|3", true},
    {"EnterBelowTheLineLimitBreaks", "a", 1, 0, 2, true, {Tap(VK_RETURN), {}, Tap(VK_RETURN)}, "a\n|2", true},
    {"EnterAtTheCharacterLimitInsertsNothing", "abc", 3, 3, 0, true, {Tap(VK_RETURN)}, "abc|3", true},
    // Without extended characters an accented letter goes, and the cursor
    // stays on the text that is left, so that Backspace still deletes.
    {"AnAccentedLetterDisappears", "ab", 2, 0, 0, false, {Type(U"\u00E9")}, "ab|2", true},
    {"BackspaceAfterARemovedLetter", "ab", 2, 0, 0, false, {Type(U"\u00E9"), Tap(VK_BACK)}, "a|1", true},
};

TEST_F(EditBoxTest, KeysAndCharactersEditTheFocusedBox)
{
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    RunFrame({});  // the keys of the case before are a frame behind
    m_box->m_iMaxChars = c.maxChars;
    m_box->m_iMaxLines = c.maxLines;
    m_box->m_bMultiLine = c.multiLine ? 1 : 0;
    Start(c.text, c.cursor);
    for (const Frame& frame : c.frames) RunFrame(frame);
    EXPECT_EQ(State(), c.expected);
    EXPECT_EQ(m_box->m_bHasFocus != 0, c.focused);
  }
}

TEST_F(EditBoxTest, LosingTheFocusMarksTheBoxChangedForOneFrame)
{
  Start("abc", 3);
  RunFrame(Tap(VK_RETURN));
  EXPECT_EQ(m_box->m_bHasFocus, 0);
  EXPECT_EQ(m_box->m_bChanged, 1);
  EXPECT_EQ(cEditBox::g_pCurrentEditBox, nullptr);
  RunFrame({});
  EXPECT_EQ(m_box->m_bChanged, 0);
}

TEST_F(EditBoxTest, ABoxWithoutFocusOrDisabledOrHiddenTakesNothing)
{
  struct Case {
    const char* name;
    unsigned char focus, enabled, visible;
  };
  const Case cases[] = {{"NoFocus", 0, 1, 1}, {"Disabled", 1, 0, 1}, {"Hidden", 1, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("abc", 1);
    m_box->m_bHasFocus = c.focus;
    m_box->m_bEnabled = c.enabled;
    m_box->m_bVisible = c.visible;
    RunFrame(Type(U"x"));
    RunFrame(Tap(VK_BACK));
    EXPECT_EQ(State(), "abc|1");
    m_box->m_bEnabled = m_box->m_bVisible = 1;
  }
}

TEST_F(EditBoxTest, ACharacterOverTheLimitStillRestartsTheBlink)
{
  m_box->m_iMaxChars = 5;
  Start("abcde", 5);
  m_box->m_iCursorShown = 0;
  m_box->m_fBlinkTimer = 0.1f;
  RunFrame(Type(U"f"));
  EXPECT_EQ(State(), "abcde|5");
  EXPECT_EQ(m_box->m_iCursorShown, 1);
  EXPECT_EQ(m_box->m_fBlinkTimer, m_box->m_fBlinkPeriod);
}

TEST_F(EditBoxTest, ExtendedCharactersAreReportedOnceWithoutAMessageBox)
{
  tyn_test::CatchMessageBoxes(true);
  tyn_test::CaughtMessageBoxes().clear();
  tyn_test::CaptureReports(true);
  tyn_test::TakeReports();
  Start("", 0);
  RunFrame(Type(U"\u00E9"));
  RunFrame(Type(U"\u00FC"));
  EXPECT_EQ(State(), "|0");
  EXPECT_EQ(tyn_test::TakeReports(),
            std::vector<std::string>{"This edit box does not support extended characters, use "
                                     "SetEditBoxExtendedFontImage to add this"});
  EXPECT_TRUE(tyn_test::CaughtMessageBoxes().empty());
  tyn_test::CatchMessageBoxes(false);

  // A box that takes them, by its own flag or by its font's, keeps them.
  for (int byFont = 0; byFont < 2; ++byFont) {
    SCOPED_TRACE(byFont);
    m_box->m_bExtendedChars = byFont ? 0 : 1;
    m_box->m_iFontFlags = byFont ? 1 : 0;
    Start("", 0);
    RunFrame(Type(U"\u00E9"));
    EXPECT_EQ(State(), "\u00E9|1");
  }
}

TEST_F(EditBoxTest, AHeldKeyActsAtOnceAfterHalfASecondAndThenEveryTwentiethOfASecond)
{
  // 64 frames a second: the first repeat after 32 frames (0.5 s), then every
  // fourth frame, the first at or past 0.05 s.
  struct Case {
    const char* name;
    WPARAM key;
    const char* text;
    int cursor;
  };
  const Case cases[] = {
      {"Backspace", VK_BACK, "abcdefghij", 10},
      {"Delete", VK_DELETE, "abcdefghij", 0},
      {"Left", VK_LEFT, "abcdefghij", 10},
      {"Right", VK_RIGHT, "abcdefghij", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.text, c.cursor);
    std::vector<int> acting;
    for (int frame = 1; frame <= 45; ++frame) {
      const std::string before = State();
      RunFrame(frame == 1 ? Frame{{WM_KEYDOWN, c.key}} : Frame{});
      if (State() != before) acting.push_back(frame);
    }
    EXPECT_EQ(acting, (std::vector<int>{1, 33, 37, 41, 45}));
    RunFrame({{WM_KEYUP, c.key}});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TYN::EditBoxRepeatTimers()[i], 0.0f);
  }
}

// --- the cursor from a point -------------------------------------------------------

TEST_F(EditBoxTest, APointPutsTheCursorAtTheNearestCharacterBoundary)
{
  m_box->m_bMultiLine = 1;
  m_box->m_fHeight = 100;
  Start("abc\nde", 0);
  const cText& text = *m_box->m_pTextObject;
  const float tx = text.GetX(), ty = text.GetY();
  const float line = text.GetSize() + text.GetLineSpacing();
  auto charLeft = [&](unsigned int i) { return tx + text.GetCharX(i); };
  auto charWidth = [&](unsigned int i) { return text.GetCharWidth(i); };
  struct Case {
    const char* name;
    float x, y;
    int cursor;
  };
  const Case cases[] = {
      {"LeftHalfOfTheFirst", charLeft(0) + charWidth(0) / 4, ty + line / 2, 0},
      {"RightHalfOfTheFirst", charLeft(0) + charWidth(0) * 3 / 4, ty + line / 2, 1},
      {"LeftHalfOfTheThird", charLeft(2) + charWidth(2) / 4, ty + line / 2, 2},
      {"PastTheEndOfTheFirstLine", tx + 150, ty + line / 2, 3},
      {"LeftOfTheText", tx - 20, ty + line / 2, 0},
      {"RightHalfOfTheSecondLinesFirst", charLeft(4) + charWidth(4) * 3 / 4, ty + line * 1.5f, 5},
      {"PastTheEndOfTheLastLine", tx + 150, ty + line * 1.5f, 6},
      {"BelowTheText", tx + 5, ty + line * 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_box->m_fBlinkTimer = 0;
    m_box->SetCursorFromPoint(c.x, c.y);
    EXPECT_EQ(m_box->m_iCursorIndex, c.cursor);
    EXPECT_EQ(m_box->m_fBlinkTimer, m_box->m_fBlinkPeriod);
  }
}

TEST_F(EditBoxTest, UpAndDownMoveTheCursorBetweenLines)
{
  m_box->m_bMultiLine = 1;
  m_box->m_fHeight = 100;
  Start("abc\ndef", 5);  // before the "e"
  m_box->Draw();         // the cursor sprite goes to the cursor
  RunFrame(Tap(VK_UP));
  EXPECT_EQ(m_box->m_iCursorIndex, 1);  // before the "b"
  m_box->Draw();
  RunFrame({});
  RunFrame(Tap(VK_DOWN));
  EXPECT_EQ(m_box->m_iCursorIndex, 5);
  // End and Home of a multi-line box stay on the cursor's line.
  m_box->Draw();
  RunFrame(Tap(VK_HOME));
  EXPECT_EQ(m_box->m_iCursorIndex, 4);
  m_box->Draw();
  RunFrame(Tap(VK_END));
  EXPECT_EQ(m_box->m_iCursorIndex, 7);
}

// --- presses -----------------------------------------------------------------------

Frame PressAt(int x, int y)
{
  return {{WM_MOUSEMOVE, 0, MAKELPARAM(x, y)}, {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)}};
}

TEST_F(EditBoxTest, APressGivesTheFocusToTheBoxItHitsAndTakesItFromTheOthers)
{
  cEditBox* other = MakeBox(kBoxId + 1, 40, 150, 200, 30);
  Start("abc", 0);
  RunFrame(PressAt(60, 160));
  EXPECT_EQ(other->m_bHasFocus, 1);
  EXPECT_EQ(cEditBox::g_pCurrentEditBox, other);
  EXPECT_EQ(m_box->m_bHasFocus, 0);
  EXPECT_TRUE(TYN::GetMouseRecord(0)->IsTaken());
  EXPECT_EQ(TYN::GetRawMouseLeftState(), 0);  // the game does not see it
  RunFrame({{WM_LBUTTONUP, 0, MAKELPARAM(60, 160)}});

  // Past the end of the text: the cursor goes to the end.
  RunFrame(PressAt(200, 75));
  EXPECT_EQ(m_box->m_bHasFocus, 1);
  EXPECT_EQ(m_box->m_iCursorIndex, 3);
  EXPECT_EQ(other->m_bHasFocus, 0);
  RunFrame({{WM_LBUTTONUP, 0, MAKELPARAM(200, 75)}});

  // A press on nothing takes the focus away and is the game's.
  RunFrame(PressAt(10, 10));
  EXPECT_EQ(m_box->m_bHasFocus, 0);
  EXPECT_FALSE(TYN::GetMouseRecord(0)->IsTaken());
  RunFrame({{WM_LBUTTONUP, 0, MAKELPARAM(10, 10)}});

  // A disabled box is passed over.
  m_box->m_bEnabled = 0;
  RunFrame(PressAt(200, 75));
  EXPECT_EQ(m_box->m_bHasFocus, 0);
  RunFrame({{WM_LBUTTONUP, 0, MAKELPARAM(200, 75)}});
}

TEST_F(EditBoxTest, ATouchTakesTheFocusFromTheFocusedBox)
{
  cEditBox* other = MakeBox(kBoxId + 1, 40, 150, 200, 30);
  Start("abc", 0);
  TYN::TouchPressed(3, 60, 160);
  EXPECT_EQ(other->m_bHasFocus, 1);
  EXPECT_EQ(m_box->m_bHasFocus, 0);
  EXPECT_TRUE(TYN::FindTouch(3)->m_bCaptured);
  TYN::TouchReleased(3, 60, 160);
  RunFrame({});
}

TEST_F(EditBoxTest, AClipRectangleLimitsTheHitTest)
{
  EXPECT_TRUE(m_box->HitTest(50, 70));
  EXPECT_FALSE(m_box->HitTest(20, 70));
  m_box->m_fScissorX1 = 100;
  m_box->m_fScissorY1 = 0;
  m_box->m_fScissorX2 = 300;
  m_box->m_fScissorY2 = 240;
  EXPECT_FALSE(m_box->HitTest(50, 70));
  EXPECT_TRUE(m_box->HitTest(150, 70));
  // A rectangle without height is none.
  m_box->m_fScissorY2 = 0;
  EXPECT_TRUE(m_box->HitTest(50, 70));
}

// --- drawing -----------------------------------------------------------------------

TEST_F(EditBoxTest, DrawsTheBoxTheTextAndTheCursorOfTheFocusedBox)
{
  Start("", 0);
  m_box->m_fBlinkTimer = 0.5f;
  DrawOnBlack();
  EXPECT_EQ(Pixel(41, 61), kBackColour);
  EXPECT_EQ(Pixel(150, 75), kFrontColour);
  EXPECT_EQ(Pixel(42, 70), kCursorColour);  // at the text's position
  EXPECT_EQ(Pixel(20, 70), tyn_test::kBlack);

  // Without the focus there is no cursor; hidden, nothing at all.
  m_box->SetFocus(false);
  DrawOnBlack();
  EXPECT_EQ(Pixel(42, 70), kFrontColour);
  m_box->m_bVisible = 0;
  DrawOnBlack();
  EXPECT_EQ(Pixel(150, 75), tyn_test::kBlack);
}

TEST_F(EditBoxTest, TheCursorBlinksWithTheFrameTime)
{
  Start("", 0);
  m_box->m_fBlinkPeriod = 0.25f;
  m_box->m_fBlinkTimer = 0.25f;
  RunFrame({}, 8);  // frames of 0.125 s
  std::vector<int> shown;
  for (int draw = 0; draw < 6; ++draw) {
    m_box->Draw();
    shown.push_back(m_box->m_iCursorShown);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 0, 0, 1, 1, 0}));
}

TEST_F(EditBoxTest, APasswordIsShownAsStarsWithTheCursorAfterThem)
{
  // In the built-in TrueType font the letters are wider than the stars, so
  // a cursor placed by the letters would stand apart from the stars.
  cText& text = *m_box->m_pTextObject;
  text.SetFont(nullptr);
  text.SetString("W*");
  ASSERT_GT(text.GetCharWidth(0), text.GetCharWidth(1));
  m_box->m_bPassword = 1;
  Start("WWW", 3);
  m_box->Draw();
  ASSERT_EQ(text.GetLength(), 3u);
  for (unsigned int i = 0; i < 3; ++i) EXPECT_EQ(text.GetChar(i), unsigned('*'));
  EXPECT_FLOAT_EQ(m_box->m_pCursorSprite->GetX(), text.GetX() + text.GetCharX(2) + text.GetCharWidth(2));
  EXPECT_STREQ(m_box->m_sText.GetStr(), "WWW");
}

TEST_F(EditBoxTest, ASingleLineScrollsToKeepTheCursorInside)
{
  // Text size 20: a margin of 20 from either edge of the 200-wide box.
  Start("abcdefghijklmnopqrstuvwxyz", 26);
  RunFrame({});
  m_box->Draw();
  const cText& text = *m_box->m_pTextObject;
  const float end = text.GetX() + text.GetCharX(25) + text.GetCharWidth(25);
  EXPECT_FLOAT_EQ(end + 20, 240);  // the box's right edge

  // Back at the start the text stops at a tenth of the text size from the
  // left edge.
  RunFrame(Tap(VK_HOME));
  m_box->Draw();
  EXPECT_FLOAT_EQ(text.GetX(), 42);
}

TEST_F(EditBoxTest, AMultiLineTextScrollsUpToShowTheCursorsLine)
{
  m_box->m_bMultiLine = 1;
  Start("a\nb\nc", 5);  // three lines of 20 in a box 30 high
  RunFrame({});
  m_box->Draw();
  const cText& text = *m_box->m_pTextObject;
  // The last line's bottom ends a tenth of the text size above the box's.
  EXPECT_FLOAT_EQ(text.GetY() + text.GetCharY(4) + text.GetSize(), 90 - 2);
}

}  // namespace
