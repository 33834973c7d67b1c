// The text-entry overlay in a started engine: keys and characters posted to
// the game window reach it through the window procedure and the input update
// of each frame, on a clock that moves only when a frame says so; and its
// drawing over a dimmed screen.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/run/FrameDriver.h"
#include "core/display/FrameDriverInternal.h"
#include "core/input/Input.h"
#include "core/run/TextEntry.h"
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
using tyn_test::RunFrame;
using tyn_test::Tap;
using tyn_test::Type;

class TextEntryInput : public tyn_test::PostedFrameTest {
 protected:
  // The overlay is laid out once, at the program's first engine start, for
  // that start's display: it is laid out again for this one, as a start
  // with the display's first mapping lays it out.
  static void SetUpTestSuite()
  {
    PostedFrameTest::SetUpTestSuite();
    if (!tyn_test::HaveDisplay()) return;
    TYN::ResetDisplayMapping();
    TYN::cTextEntry& entry = TYN::TextEntry();
    for (cSprite** sprite : {&entry.dimSprite, &entry.frameSprite, &entry.boxSprite, &entry.cursorSprite}) {
      delete *sprite;
      *sprite = nullptr;
    }
    delete entry.textObject;
    entry.textObject = nullptr;
    TYN::CreateTextEntryOverlay();
  }
  void SetUp() override
  {
    PostedFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Activate("", 0);
    RunFrame({});  // the frame time is one tick from here on
    TYN::TextEntry().active = false;
  }
  void TearDown() override
  {
    TYN::cTextEntry& entry = TYN::TextEntry();
    entry.active = false;
    entry.text.SetStr("");
    entry.cursor = 0;
    entry.maxLength = 0;
    for (float& timer : entry.repeatTimers) timer = 0;
    PostedFrameTest::TearDown();
  }

  static void Activate(const char* text, int cursor, unsigned int maxLength = 0)
  {
    TYN::cTextEntry& entry = TYN::TextEntry();
    entry.active = true;
    entry.text.SetStr(text);
    entry.cursor = cursor;
    entry.maxLength = maxLength;
  }
};

struct EditCase {
  const char* name;
  const char* text;  // UTF-8
  int cursor;
  unsigned int maxLength;
  std::vector<Frame> frames;
  const char* expectedText;
  int expectedCursor;
  bool stillActive;
};

const EditCase kEditCases[] = {
    {"TypingInTheMiddleInsertsBeforeTheCursor", "ac", 1, 0, {Type(U"b")}, "abc", 2, true},
    {"TypingAtTheEndAppends", "ab", 2, 0, {Type(U"c")}, "abc", 3, true},
    {"TypingIntoAnEmptyText", "", 0, 0, {Type(U"h"), Type(U"i")}, "hi", 2, true},
    {"CharactersBeyondAsciiCountAsOne",
     "ab",
     1,
     0,
     {Type(U"\u20AC"), Type(U"\u00E9")},
     "a\u20AC\u00E9b",
     3,
     true},
    {"BackspaceDeletesBeforeTheCursor", "abc", 2, 0, {Tap(VK_BACK)}, "ac", 1, true},
    {"BackspaceAtTheStartDoesNothing", "abc", 0, 0, {Tap(VK_BACK)}, "abc", 0, true},
    {"BackspaceOverAWideCharacter", "a\u20ACb", 2, 0, {Tap(VK_BACK)}, "ab", 1, true},
    {"DeleteRemovesTheCharacterAtTheCursor", "abc", 1, 0, {Tap(VK_DELETE)}, "ac", 1, true},
    {"DeleteAtTheEndDoesNothing", "abc", 3, 0, {Tap(VK_DELETE)}, "abc", 3, true},
    {"LeftAtTheStartStaysThere", "ab", 0, 0, {Tap(VK_LEFT)}, "ab", 0, true},
    {"RightAtTheEndStaysThere", "ab", 2, 0, {Tap(VK_RIGHT)}, "ab", 2, true},
    {"LeftAndRightMoveByOne",
     "abc",
     1,
     0,
     {Tap(VK_RIGHT), {}, Tap(VK_RIGHT), {}, Tap(VK_LEFT)},
     "abc",
     2,
     true},
    {"HomeAndEnd", "abc", 1, 0, {Tap(VK_END)}, "abc", 3, true},
    {"HomeGoesToTheStart", "abc", 2, 0, {Tap(VK_HOME), Type(U"x")}, "xabc", 1, true},
    {"EditingInTheMiddle", "", 0, 0, {Type(U"h"), Type(U"i"), Tap(VK_LEFT), Type(U"!")}, "h!i", 2, true},
    {"AFullTextTakesNoMoreCharacters", "abc", 1, 3, {Type(U"x")}, "abc", 1, true},
    {"BelowTheMaximumTypingGoesOn", "ab", 2, 3, {Type(U"c"), Type(U"d")}, "abc", 3, true},
    {"NoMaximumMeansNoLimit",
     "abcdefghijklmnopqrstuvwxyz0123456789",
     36,
     0,
     {Type(U"!")},
     "abcdefghijklmnopqrstuvwxyz0123456789!",
     37,
     true},
    {"EnterEndsAndKeepsTheText", "abc", 3, 0, {Tap(VK_RETURN)}, "abc", 3, false},
    {"EscapeEndsAndEmptiesTheText", "abc", 3, 0, {Tap(VK_ESCAPE)}, "", 3, false},
    {"AfterEnterKeysNoLongerEdit", "abc", 3, 0, {Tap(VK_RETURN), Tap(VK_BACK), Type(U"x")}, "abc", 3, false},
};

TEST_F(TextEntryInput, KeysAndCharactersEditTheText)
{
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    RunFrame({});  // the keys of the case before are a frame behind
    Activate(c.text, c.cursor, c.maxLength);
    for (const Frame& frame : c.frames) RunFrame(frame);
    const TYN::cTextEntry& entry = TYN::TextEntry();
    EXPECT_STREQ(entry.text.GetStr(), c.expectedText);
    EXPECT_EQ(entry.cursor, c.expectedCursor);
    EXPECT_EQ(entry.active, c.stillActive);
  }
}

struct RepeatCase {
  const char* name;
  WPARAM key;
  const char* text;
  int cursor;
  long long ticksPerFrame;
  int framesHeld;
  std::vector<int> actingFrames;  // 1 is the frame of the press
};

// The first repeat comes 0.5 s after the press, then one every 0.05 s, at
// most one a frame: at 64 frames a second the timer of 0.05 s runs out in
// the fourth frame (0.0625 s) after each repeat; at 8 a second every frame
// repeats once the first half second has gone.
const RepeatCase kRepeatCases[] = {
    {"BackspaceAt64Fps", VK_BACK, "abcdefghij", 10, 1, 45, {1, 33, 37, 41, 45}},
    {"BackspaceAt8Fps", VK_BACK, "abcdefghij", 10, 8, 8, {1, 5, 6, 7, 8}},
    {"DeleteAt8Fps", VK_DELETE, "abcdefghij", 0, 8, 7, {1, 5, 6, 7}},
    {"LeftAt8Fps", VK_LEFT, "abcdefghij", 10, 8, 6, {1, 5, 6}},
    {"RightAt8Fps", VK_RIGHT, "abcdefghij", 0, 8, 6, {1, 5, 6}},
    {"RightStopsAtTheEnd", VK_RIGHT, "ab", 0, 8, 8, {1, 5}},
};

TEST_F(TextEntryInput, AHeldKeyRepeats)
{
  const TYN::cTextEntry& entry = TYN::TextEntry();
  auto state = [&entry] { return std::string(entry.text.GetStr()) + "|" + std::to_string(entry.cursor); };
  for (const RepeatCase& c : kRepeatCases) {
    SCOPED_TRACE(c.name);
    Activate(c.text, c.cursor);
    // The frame time that the overlay reads is the one of the frame before.
    RunFrame({}, c.ticksPerFrame);
    std::vector<int> acting;
    for (int frame = 1; frame <= c.framesHeld; ++frame) {
      const std::string before = state();
      RunFrame(frame == 1 ? Frame{{WM_KEYDOWN, c.key}} : Frame{}, c.ticksPerFrame);
      if (state() != before) acting.push_back(frame);
    }
    EXPECT_EQ(acting, c.actingFrames);

    // Let go: the timer stops, so the next press acts at once and waits the
    // half second anew.
    RunFrame({{WM_KEYUP, c.key}}, c.ticksPerFrame);
    for (float timer : entry.repeatTimers) EXPECT_EQ(timer, 0.0f);
  }
}

TEST_F(TextEntryInput, InactiveItTakesNothing)
{
  TYN::cTextEntry& entry = TYN::TextEntry();
  entry.text.SetStr("abc");
  entry.cursor = 1;
  RunFrame(Type(U"x"));
  RunFrame(Tap(VK_BACK));
  RunFrame(Tap(VK_END));
  EXPECT_STREQ(entry.text.GetStr(), "abc");
  EXPECT_EQ(entry.cursor, 1);
}

TEST_F(TextEntryInput, WhileActiveMouseAndTouchPressesAreIgnored)
{
  Activate("", 0);
  cMouse* mouse = TYN::MakeMouseRecord(0);
  RunFrame({{WM_RBUTTONDOWN, 0}, {WM_LBUTTONDOWN, 0}});
  EXPECT_FALSE(mouse->IsRightDown());
  EXPECT_TRUE(mouse->IsLeftDown());  // still down, but hit-tests nothing
  TYN::TouchPressed(5, 10, 10);
  EXPECT_EQ(TYN::FindTouch(5), nullptr);
  RunFrame({{WM_LBUTTONUP, 0}});

  TYN::TextEntry().active = false;
  RunFrame({{WM_RBUTTONDOWN, 0}});
  EXPECT_TRUE(mouse->IsRightDown());
  RunFrame({{WM_RBUTTONUP, 0}});
}

TEST_F(TextEntryInput, EscapeTakesTheFocusOfTheFocusedEditBox)
{
  cEditBox box;
  box.m_iID = 7;
  box.m_bHasFocus = 1;
  TYN::g_EditBoxes.AddItem(&box, 7);
  EXPECT_EQ(TYN::GetFocusedEditBoxID(), 7u);
  Activate("abc", 3);
  RunFrame(Tap(VK_ESCAPE));
  EXPECT_EQ(tyn_test::LastError(), "");  // the box was found and asked to lose the focus
  TYN::g_EditBoxes.RemoveItem(7);
  EXPECT_EQ(TYN::GetFocusedEditBoxID(), 0u);

  TYN::SetErrorMode(1);
  TYN::FocusEditBox(7, 0);
  EXPECT_EQ(tyn_test::LastError(), "Edit box 7 does not exist");
}

// --- drawing ------------------------------------------------------------------

using tyn_test::RGB;

TEST_F(TextEntryInput, DrawsTheBoxOverADimmedScreenWithTheCursor)
{
  // The overlay was laid out at start-up on 100 x 100 virtual units, one a
  // pixel: the box is 100 x 22 at (0, 33.3) in its 108 x 30 frame, the
  // cursor 2 x 18 at the text's place (3, 35.3). Drawn one unit a pixel of
  // the window: 320 x 240, or less on a desktop too small to hold that.
  const int width = TYN::GetDeviceWidth(), height = TYN::GetDeviceHeight();
  TYN::SetVirtualResolution(width, height);
  TYN::SetClearColor(255, 255, 255);
  TYN::ClearScreen();
  Activate("", 0);
  TYN::cTextEntry& entry = TYN::TextEntry();
  entry.cursorVisible = 1;
  entry.blinkTimer = 0.6f;
  TYN::DrawTextEntry();
  auto pixel = [height](int x, int y) { return tyn_test::ReadPixel(x, y, height); };
  EXPECT_EQ(pixel(50, 45), (RGB{255, 255, 255}));   // box
  EXPECT_EQ(pixel(102, 45), (RGB{190, 190, 190}));  // frame right of the box
  EXPECT_EQ(pixel(50, 31), (RGB{190, 190, 190}));   // frame above it
  EXPECT_EQ(pixel(4, 44), (RGB{102, 213, 255}));    // cursor
  // The far corner: white under black at alpha 128.
  const RGB dimmed = pixel(width - 1, height - 1);
  for (int channel : dimmed) EXPECT_NEAR(channel, 127, 1);

  // Inactive, nothing is drawn.
  TYN::ClearScreen();
  entry.active = false;
  TYN::DrawTextEntry();
  EXPECT_EQ(pixel(50, 45), (RGB{255, 255, 255}));
  EXPECT_EQ(pixel(width - 1, height - 1), (RGB{255, 255, 255}));
  TYN::SetClearColor(0, 0, 0);
}

TEST_F(TextEntryInput, TheCursorBlinks)
{
  Activate("", 0);
  TYN::cTextEntry& entry = TYN::TextEntry();
  RunFrame(Tap(VK_HOME), 8);  // resets the blink: visible for 0.6 s
  EXPECT_EQ(entry.cursorVisible, 1);
  std::vector<int> visible;
  for (int draw = 0; draw < 12; ++draw) {
    TYN::DrawTextEntry();  // 0.125 s a frame
    visible.push_back(entry.cursorVisible);
  }
  EXPECT_EQ(visible, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1}));
}

}  // namespace
