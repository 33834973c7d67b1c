// Key, character, mouse and touch state against the one-frame rules of the
// input update, fed by the commands and by window messages through the
// window procedure (the extra codes of Shift, Ctrl, Alt and the digits).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/run/FrameDriver.h"
#include "core/input/Input.h"
#include "platform/windows/run/Entry.h"
#include "standin/testing.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::LastError;

struct KeyEvent {
  UINT message;
  WPARAM key;
  std::vector<int> asyncDown;  // left/right keys the system reports down
};

struct KeyCase {
  const char* name;
  std::vector<KeyEvent> events;
  std::vector<unsigned int> down;  // read down in the frame of the events
  std::vector<unsigned int> up;    // read up in that frame
};

const KeyCase kKeyCases[] = {
    {"both shifts, one pressed",
     {{WM_KEYDOWN, VK_SHIFT, {VK_LSHIFT, VK_RSHIFT}}},
     {16, 257, 258},
     {259, 261}},
    {"left ctrl", {{WM_KEYDOWN, VK_CONTROL, {VK_LCONTROL}}}, {17, 259}, {260}},
    {"right ctrl", {{WM_KEYDOWN, VK_CONTROL, {VK_RCONTROL}}}, {17, 260}, {259}},
    {"left alt as a system key", {{WM_SYSKEYDOWN, VK_MENU, {VK_LMENU}}}, {18, 261}, {262}},
    {"right alt", {{WM_SYSKEYDOWN, VK_MENU, {VK_RMENU}}}, {18, 262}, {261}},
    {"main keyboard 5", {{WM_KEYDOWN, '5', {}}}, {53, 268}, {101}},
    {"main keyboard 0 and 9", {{WM_KEYDOWN, '0', {}}, {WM_KEYDOWN, '9', {}}}, {48, 57, 263, 272}, {}},
    {"keypad 5", {{WM_KEYDOWN, VK_NUMPAD5, {}}}, {101, 53}, {268}},
    {"letter", {{WM_KEYDOWN, 'A', {}}}, {65}, {257}},
};

void Send(UINT message, WPARAM wParam, LPARAM lParam) { WndProc(nullptr, message, wParam, lParam); }

void SendKey(const KeyEvent& e)
{
  standin::ClearAsyncKeys();
  for (int key : e.asyncDown) standin::SetAsyncKeyDown(key, true);
  Send(e.message, e.key, 0);
}

// Each key goes up with the system reporting nothing down any more.
void ReleaseAll(const std::vector<KeyEvent>& events)
{
  standin::ClearAsyncKeys();
  for (const KeyEvent& e : events) Send(e.message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP, e.key, 0);
}

class Input : public testing::Test {
 protected:
  void SetUp() override
  {
    // One virtual unit per pixel keeps positions readable.
    TYN::SetDeviceSize(640, 480);
    TYN::SetVirtualResolution(640, 480);
    TYN::ClearKeyStates();
    TYN::MakeMouseRecord(0);  // as the engine start makes it
    TYN::UpdateInput();
  }
  void TearDown() override { standin::ClearAsyncKeys(); }
};

TEST_F(Input, ReleaseOfAKeyThatIsUpLeavesNothingPending)
{
  TYN::KeyUp(70);
  TYN::KeyDown(70);
  TYN::UpdateInput();
  EXPECT_EQ(TYN::GetRawKeyState(70), 1);
}

TEST_F(Input, KeyCodesOutOfRangeWarnAndReadZero)
{
  TYN::KeyDown(512);
  EXPECT_EQ(LastError(), "KeyDown index out of range: 512");
  TYN::KeyUp(4294967295u);
  EXPECT_EQ(LastError(), "KeyUp index out of range: 4294967295");
  EXPECT_EQ(TYN::GetRawKeyState(512), 0);
  EXPECT_EQ(TYN::GetRawKeyPressed(512), 0);
  TYN::KeyDown(511);
  EXPECT_EQ(TYN::GetRawKeyState(511), 1);
}

TEST_F(Input, TypedCharactersAreNewUntilTheNextUpdate)
{
  TYN::CharTyped(0xE9);
  EXPECT_EQ(TYN::GetLastChar(), 0xE9u);
  EXPECT_EQ(TYN::GetPreviousChar(), 0u);
  TYN::UpdateInput();
  EXPECT_EQ(TYN::GetPreviousChar(), 0xE9u);

  // Control characters and values beyond Unicode never arrive.
  for (unsigned int ignored : {8u, 13u, 31u, 0x110000u}) {
    TYN::CharTyped(ignored);
    EXPECT_EQ(TYN::GetLastChar(), 0xE9u) << ignored;
    EXPECT_EQ(TYN::GetPreviousChar(), 0xE9u) << ignored;
  }
  TYN::CharTyped(0x10FFFF);
  EXPECT_EQ(TYN::GetLastChar(), 0x10FFFFu);
}

TEST_F(Input, OnlyMouseZeroAnswersTheGetters)
{
  struct Button {
    void (*set)(unsigned int, int);
    int (*get)();
  };
  const Button buttons[] = {
      {TYN::MouseLeftButton, TYN::GetRawMouseLeftState},
      {TYN::MouseRightButton, TYN::GetRawMouseRightState},
      {TYN::MouseMiddleButton, TYN::GetRawMouseMiddleState},
      {TYN::MouseFourthButton, TYN::GetRawMouseFourthState},
      {TYN::MouseFifthButton, TYN::GetRawMouseFifthState},
  };
  for (const Button& b : buttons) {
    // Mice above index 3 are ignored; indexes 1 to 3 do not reach mouse 0.
    b.set(4, 1);
    b.set(1, 1);
    EXPECT_EQ(b.get(), 0);
    b.set(1, 0);
  }
}

TEST_F(Input, TouchSlotsAreTakenFromTheTop)
{
  for (unsigned int id = 1; id <= 10; ++id) TYN::TouchPressed(id, 10 * id, 20);
  EXPECT_EQ(TYN::GetTouchSlot(9)->m_iID, 1u);
  EXPECT_EQ(TYN::GetTouchSlot(0)->m_iID, 10u);
  EXPECT_EQ(TYN::FindTouch(5), TYN::GetTouchSlot(5));
  // The eleventh touch is dropped, and so are its later events.
  TYN::TouchPressed(11, 5, 5);
  EXPECT_EQ(TYN::FindTouch(11), nullptr);
  TYN::TouchMoved(11, 6, 6);
  TYN::TouchReleased(11, 6, 6);

  // A released slot stays until the next update, then is free for reuse.
  TYN::TouchReleased(3, 30, 20);
  EXPECT_TRUE(TYN::GetTouchSlot(7)->IsReleased());
  TYN::UpdateInput();
  EXPECT_EQ(TYN::FindTouch(3), nullptr);
  EXPECT_EQ(TYN::GetTouchSlot(7)->m_bInUse, 0);
  TYN::TouchPressed(12, 1, 1);
  EXPECT_EQ(TYN::FindTouch(12), TYN::GetTouchSlot(7));

  for (unsigned int id = 1; id <= 12; ++id) TYN::TouchReleased(id, 0, 0);
  TYN::UpdateInput();
  for (unsigned int slot = 0; slot < TYN::kMaxTouches; ++slot) {
    const cTouchEvent* t = TYN::GetTouchSlot(slot);
    EXPECT_EQ(t->m_bInUse, 0);
    EXPECT_EQ(t->m_iID, 0u);
    EXPECT_EQ(t->m_bReleased, 1);
  }
}

TEST_F(Input, TouchTapDragAndReuse)
{
  // A touch that ends where it began is a tap; id 0 works like any other.
  TYN::TouchPressed(0, 100, 100);
  cTouchEvent* tap = TYN::FindTouch(0);
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(tap->m_iID, 0x0FFFFFFFu);
  TYN::TouchMoved(0, 104, 104);  // 32 squared units: not yet a drag
  EXPECT_EQ(tap->m_iState, (uint32_t)cTouchEvent::kDown);
  TYN::TouchReleased(0, 104, 104);
  EXPECT_EQ(tap->m_iState, (uint32_t)cTouchEvent::kTapped);
  EXPECT_FLOAT_EQ(TYN::GetPointerX(), 104.0f);
  TYN::UpdateInput();

  // Farther than 6 units from the start is a drag, and stays one.
  TYN::TouchPressed(42, 200, 200);
  cTouchEvent* drag = TYN::FindTouch(42);
  TYN::TouchMoved(42, 207, 200);
  EXPECT_EQ(drag->m_iState, (uint32_t)cTouchEvent::kDragged);
  EXPECT_FLOAT_EQ(drag->m_fPrevX, 200.0f);
  EXPECT_FLOAT_EQ(drag->m_fCurrentX, 207.0f);
  TYN::TouchMoved(42, 200, 200);
  EXPECT_EQ(drag->m_iState, (uint32_t)cTouchEvent::kDragged);

  // Pressing again with an id in use resets and reuses its slot.
  TYN::TouchPressed(42, 300, 300);
  EXPECT_EQ(TYN::FindTouch(42), drag);
  EXPECT_EQ(drag->m_iState, (uint32_t)cTouchEvent::kDown);
  EXPECT_FLOAT_EQ(drag->m_fStartX, 300.0f);
  TYN::TouchReleased(42, 300, 300);
  EXPECT_EQ(drag->m_iState, (uint32_t)cTouchEvent::kTapped);
  TYN::UpdateInput();
}

// Milliseconds of a fake performance counter running at 1000 per second.
long long g_clockMs = 0;

TEST_F(Input, TouchHeldForMoreThanASecond)
{
  const TYN::cClockSource clock = {[] { return g_clockMs; }, [] { return 1000LL; }, [](unsigned int) {}};
  TYN::SetClockSource(&clock);
  g_clockMs = 0;
  TYN::PlatformStartTimer();

  TYN::TouchPressed(5, 10, 10);
  TYN::TouchPressed(6, 50, 50);
  TYN::TouchMoved(6, 70, 50);  // dragged: never held
  cTouchEvent* held = TYN::FindTouch(5);
  cTouchEvent* dragged = TYN::FindTouch(6);
  g_clockMs = 1000;
  TYN::UpdateInput();
  EXPECT_EQ(held->m_iState, (uint32_t)cTouchEvent::kDown);
  EXPECT_FLOAT_EQ(held->m_fDuration, 1.0f);
  g_clockMs = 1200;
  TYN::UpdateInput();
  EXPECT_EQ(held->m_iState, (uint32_t)cTouchEvent::kHeld);
  EXPECT_EQ(dragged->m_iState, (uint32_t)cTouchEvent::kDragged);

  // A held touch is not a tap when it ends.
  g_clockMs = 1500;
  TYN::TouchReleased(5, 10, 10);
  EXPECT_EQ(held->m_iState, (uint32_t)cTouchEvent::kHeld);
  EXPECT_FLOAT_EQ(held->m_fDuration, 1.5f);
  TYN::TouchReleased(6, 70, 50);
  TYN::UpdateInput();
  TYN::SetClockSource(nullptr);
}

TEST_F(Input, KeysPressedHeldAndReleased)
{
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    for (const KeyEvent& e : c.events) SendKey(e);
    for (unsigned int key : c.down) {
      EXPECT_EQ(TYN::GetRawKeyState(key), 1) << key;
      EXPECT_EQ(TYN::GetRawKeyPressed(key), 1) << key;
    }
    for (unsigned int key : c.up) EXPECT_EQ(TYN::GetRawKeyState(key), 0) << key;

    // Held over the next frames: down, no longer pressed.
    for (int frame = 0; frame < 2; ++frame) {
      TYN::UpdateInput();
      for (unsigned int key : c.down) {
        EXPECT_EQ(TYN::GetRawKeyState(key), 1) << key;
        EXPECT_EQ(TYN::GetRawKeyPressed(key), 0) << key;
      }
    }
    ReleaseAll(c.events);
    for (unsigned int key : c.down) EXPECT_EQ(TYN::GetRawKeyState(key), 0) << key;
    TYN::UpdateInput();
  }
}

TEST_F(Input, KeyTappedWithinAFrameIsDownForExactlyThatFrame)
{
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    for (const KeyEvent& e : c.events) SendKey(e);
    ReleaseAll(c.events);
    for (unsigned int key : c.down) {
      EXPECT_EQ(TYN::GetRawKeyState(key), 1) << key;
      EXPECT_EQ(TYN::GetRawKeyPressed(key), 1) << key;
    }
    TYN::UpdateInput();
    for (unsigned int key : c.down) {
      EXPECT_EQ(TYN::GetRawKeyState(key), 0) << key;
      EXPECT_EQ(TYN::GetRawKeyPressed(key), 0) << key;
    }
    // The next frame starts from a frame in which the keys were up.
    TYN::UpdateInput();
  }
}

TEST_F(Input, MouseMessagesMoveInVirtualUnits)
{
  TYN::SetVirtualResolution(1024, 768);
  TYN::UpdateDeviceSize(1920, 1080);
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(960, 540));
  EXPECT_FLOAT_EQ(TYN::GetRawMouseX(), 512.0f);
  EXPECT_FLOAT_EQ(TYN::GetRawMouseY(), 384.0f);
  EXPECT_FLOAT_EQ(TYN::GetPointerX(), 512.0f);
  EXPECT_FLOAT_EQ(TYN::GetPointerY(), 384.0f);
  // Positions left of the client area come as negative words.
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(-60, 1080));
  EXPECT_NEAR(TYN::GetRawMouseX(), -213.333f, 1e-3);  // 300 pixels left of the 1440-wide viewport
  EXPECT_FLOAT_EQ(TYN::GetRawMouseY(), 768.0f);
}

}  // namespace
