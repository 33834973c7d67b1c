// The window procedure against the engine's input state: which key codes,
// characters, buttons, wheel steps and touches each window message raises.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/display/Display.h"
#include "core/input/Input.h"
#include "platform/windows/run/Entry.h"
#include "standin/testing.h"

namespace {

// One call of the window procedure, with the keyboard as it stands at that moment.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::vector<int> held;  // physical keys down while it is handled (GetAsyncKeyState)
};

// A key test in two frames: the messages in before set the scene, those in now are what is tested,
// and down and up list the codes to check afterwards.
struct KeyCase {
  const char* name;
  std::vector<Message> before;  // handled in an earlier frame
  std::vector<Message> now;     // handled in this frame
  std::vector<unsigned> down;   // key codes down afterwards
  std::vector<unsigned> up;     // key codes up afterwards
};

// Gives the message exactly the held keys it names, dropping those of the message before. The
// window is null, so the procedure has to work without one.
void Handle(const Message& m)
{
  standin::ClearAsyncKeys();
  for (int key : m.held) standin::SetAsyncKeyDown(key, true);
  if (m.held.empty()) standin::SetAsyncKeyDown(VK_LSHIFT, false);  // fake mode, nothing down
  WndProc(nullptr, m.message, m.wParam, m.lParam);
}

// Windows sends a single VK_SHIFT for either side, so the procedure asks which physical keys are
// down. Here both are, and one message raises 16 for shift, 257 for left and 258 for right.
const Message ShiftDownBoth{WM_KEYDOWN, VK_SHIFT, 0, {VK_LSHIFT, VK_RSHIFT}};

// The main row adds a code of its own to each digit, 263 plus the digit: '5' raises 53 and 268.
// The keypad raises its own code and the digit's, 101 and 53 for five, but not 268. Letting go of
// one shift lifts the shared code 16 even while the other is held, and deactivation lifts the keys
// even though the shifts are still reported as down.
const KeyCase kKeyCases[] = {
    {"BothShiftsHeldPressOne", {}, {ShiftDownBoth}, {16, 257, 258}, {}},
    {"LeftShiftReleasedRightStaysDown",
     {ShiftDownBoth},
     {{WM_KEYUP, VK_SHIFT, 0, {VK_RSHIFT}}},
     {258},
     {16, 257}},
    {"RightCtrlOnly", {}, {{WM_KEYDOWN, VK_CONTROL, 0, {VK_RCONTROL}}}, {17, 260}, {259}},
    {"LeftAltAsSystemKey", {}, {{WM_SYSKEYDOWN, VK_MENU, 0, {VK_LMENU}}}, {18, 261}, {262}},
    {"AltReleasedAsSystemKey",
     {{WM_SYSKEYDOWN, VK_MENU, 0, {VK_LMENU}}},
     {{WM_SYSKEYUP, VK_MENU, 0, {}}},
     {},
     {18, 261}},
    {"KeypadFive", {}, {{WM_KEYDOWN, VK_NUMPAD5, 0, {}}}, {101, 53}, {268}},
    {"MainRowFive", {}, {{WM_KEYDOWN, '5', 0, {}}}, {53, 268}, {101}},
    {"MainRowZeroAndNine", {}, {{WM_KEYDOWN, '0', 0, {}}, {WM_KEYDOWN, '9', 0, {}}}, {48, 263, 57, 272}, {}},
    {"KeypadZeroReleased", {{WM_KEYDOWN, VK_NUMPAD0, 0, {}}}, {{WM_KEYUP, VK_NUMPAD0, 0, {}}}, {}, {96, 48}},
    {"LetterNoExtraCode", {}, {{WM_KEYDOWN, 'A', 0, {}}}, {65}, {257, 263}},
    {"ZeroKeyIgnored", {}, {{WM_KEYDOWN, 0, 0, {}}}, {}, {0}},
    {"DeactivationReleasesEveryKey",
     {ShiftDownBoth, {WM_KEYDOWN, 'A', 0, {}}, {WM_SYSKEYDOWN, VK_MENU, 0, {VK_LMENU}}},
     {{WM_ACTIVATE, WA_INACTIVE, 0, {VK_LSHIFT, VK_RSHIFT}}},
     {},
     {16, 257, 258, 65, 18, 261}},
    {"ActivationKeepsKeys", {{WM_KEYDOWN, 'A', 0, {}}}, {{WM_ACTIVATE, WA_ACTIVE, 0, {}}}, {65}, {}},
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of its
// raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyMessages : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMessages, RaiseTheirKeyCodes)
{
  const KeyCase& c = GetParam();
  // The key states are shared by the whole test program, so keys left down by an earlier test are
  // cleared.
  TYN::ClearKeyStates();
  for (const Message& m : c.before) Handle(m);
  // Ends the earlier frame, so that the messages in now fall into a new one.
  TYN::UpdateInput();
  for (const Message& m : c.now) Handle(m);
  for (unsigned key : c.down) EXPECT_EQ(TYN::GetRawKeyState(key), 1) << "key " << key << " should be down";
  for (unsigned key : c.up) EXPECT_EQ(TYN::GetRawKeyState(key), 0) << "key " << key << " should be up";
  standin::ClearAsyncKeys();
}

INSTANTIATE_TEST_SUITE_P(WndProc, KeyMessages, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                           // GoogleTest allows just letters, digits and underscores in these
                           // names, so the case names have no spaces.
                           return std::string(info.param.name);
                         });

TEST(WndProcMouse, WheelNotchesStepThreePerNotch)
{
  // A notch is 120 units and counts as 3 steps, so 60 units give 60 / 120 * 3 = 1.5.
  struct {
    int delta;
    float expected;
  } cases[] = {{120, 3.0f}, {-120, -3.0f}, {240, 6.0f}, {60, 1.5f}};
  for (auto& c : cases) {
    // The delta belongs to one frame; a new frame starts it at 0, so each message is measured
    // alone.
    TYN::UpdateInput();
    // The delta travels in the high word as a signed 16-bit number: -120 is sent as 0xFF88.
    WndProc(nullptr, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(SHORT(c.delta))), 0);
    EXPECT_FLOAT_EQ(TYN::GetRawMouseWheelDelta(), c.expected) << c.delta;
  }
  TYN::UpdateInput();
  EXPECT_FLOAT_EQ(TYN::GetRawMouseWheelDelta(), 0.0f);
}

TEST(WndProcMouse, ButtonsAndCapture)
{
  struct {
    UINT message;
    WPARAM wParam;
    int (*state)();
    int expected;
    // The X button messages must be answered with TRUE, the other buttons with 0.
    LRESULT result;
  } cases[] = {
      {WM_LBUTTONDOWN, MK_LBUTTON, TYN::GetRawMouseLeftState, 1, 0},
      {WM_LBUTTONUP, 0, TYN::GetRawMouseLeftState, 0, 0},
      {WM_RBUTTONDOWN, MK_RBUTTON, TYN::GetRawMouseRightState, 1, 0},
      {WM_RBUTTONUP, 0, TYN::GetRawMouseRightState, 0, 0},
      {WM_MBUTTONDOWN, MK_MBUTTON, TYN::GetRawMouseMiddleState, 1, 0},
      {WM_MBUTTONUP, 0, TYN::GetRawMouseMiddleState, 0, 0},
      {WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), TYN::GetRawMouseFourthState, 1, TRUE},
      {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), TYN::GetRawMouseFourthState, 0, TRUE},
      {WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), TYN::GetRawMouseFifthState, 1, TRUE},
      {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), TYN::GetRawMouseFifthState, 0, TRUE},
  };
  // No real window is needed, just a value other than null, so that a taken capture can be told
  // from none.
  HWND fake = reinterpret_cast<HWND>(LONG_PTR(0x1234));
  // The order matters: each press is followed by its release, so the mouse is free again before
  // the next button takes it.
  for (auto& c : cases) {
    EXPECT_EQ(WndProc(fake, c.message, c.wParam, 0), c.result) << std::hex << c.message;
    EXPECT_EQ(c.state(), c.expected) << std::hex << c.message;
    bool down = c.expected == 1;
    EXPECT_EQ(GetCapture(), down ? fake : nullptr) << std::hex << c.message;
  }
}

TEST(WndProcMouse, DeactivationReleasesTheMainButtons)
{
  WndProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  WndProc(nullptr, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  WndProc(nullptr, WM_MBUTTONDOWN, MK_MBUTTON, 0);
  // No button-up message arrives here; losing the activation must release the three buttons by
  // itself.
  WndProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(TYN::GetRawMouseLeftState(), 0);
  EXPECT_EQ(TYN::GetRawMouseRightState(), 0);
  EXPECT_EQ(TYN::GetRawMouseMiddleState(), 0);
}

TEST(WndProcText, CharactersAndUnicodeProbe)
{
  // This is a question whether the window takes WM_UNICHAR, not a character. The answer is 1, and
  // the last character stays 0.
  EXPECT_EQ(WndProc(nullptr, WM_UNICHAR, UNICODE_NOCHAR, 0), 1);
  EXPECT_EQ(TYN::GetLastChar(), 0u);
  EXPECT_EQ(WndProc(nullptr, WM_CHAR, 0xE9, 0), 0);
  EXPECT_EQ(TYN::GetLastChar(), 0xE9u);
  // WM_UNICHAR carries a whole code point, so one beyond 16 bits arrives in one message and must
  // be kept uncut.
  EXPECT_EQ(WndProc(nullptr, WM_UNICHAR, 0x1F680, 0), 0);
  EXPECT_EQ(TYN::GetLastChar(), 0x1F680u);
}

TEST(WndProcWindow, CloseQuitsWithoutDestroying)
{
  // A quit left by an earlier test would otherwise be taken for this one's.
  standin::ClearMessageQueue();
  EXPECT_EQ(WndProc(nullptr, WM_CLOSE, 0, 0), 0);
  // Windows hands the quit out after every other message, and a window that
  // another test left may still get its activation: ask for the quit alone.
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, 0u);
}

class WndProcTouch : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Device and virtual size are equal, so the scale is 1 and a virtual position has the same
    // number as the pixel.
    TYN::SetDeviceSize(200, 100);
    TYN::SetVirtualResolution(200, 100);
  }
};

TEST_F(WndProcTouch, RecordsBecomeTouchEventsAndTheHandleIsClosed)
{
  // Screen pixel (12, 34) and (56, 78) in hundredths; without a window on
  // screen the client position is the screen position.
  TOUCHINPUT records[2] = {};
  // Hundredths are cut off, not rounded: 1299 becomes pixel 12, not 13.
  records[0].x = 1299;
  records[0].y = 3450;
  records[0].dwID = 5;
  records[0].dwFlags = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
  records[1].x = 5600;
  records[1].y = 7800;
  records[1].dwID = 9;
  records[1].dwFlags = TOUCHEVENTF_DOWN;
  HTOUCHINPUT input = standin::CreateTouchInput(records, 2);
  // The low word of wParam is the number of records, and lParam is the handle they are read from.
  EXPECT_EQ(WndProc(nullptr, WM_TOUCH, MAKEWPARAM(2, 0), reinterpret_cast<LPARAM>(input)), 0);
  EXPECT_FALSE(standin::IsTouchInputOpen(input));
  cTouchEvent* first = TYN::FindTouch(5);
  cTouchEvent* second = TYN::FindTouch(9);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(first->GetCurrentX(), TYN::DeviceToVirtualX(12));
  EXPECT_FLOAT_EQ(first->GetCurrentY(), TYN::DeviceToVirtualY(34));
  EXPECT_FLOAT_EQ(second->GetCurrentX(), TYN::DeviceToVirtualX(56));

  // One record that moves and lifts in the same message raises both, in order.
  TOUCHINPUT lift = records[0];
  lift.dwFlags = TOUCHEVENTF_MOVE | TOUCHEVENTF_UP;
  lift.x = 2000;
  input = standin::CreateTouchInput(&lift, 1);
  WndProc(nullptr, WM_TOUCH, MAKEWPARAM(1, 0), reinterpret_cast<LPARAM>(input));
  ASSERT_NE(TYN::FindTouch(5), nullptr);
  // The touch can still be found after the lift, marked as released and at the moved position,
  // 2000 / 100 = 20.
  EXPECT_TRUE(TYN::FindTouch(5)->IsReleased());
  EXPECT_FLOAT_EQ(TYN::FindTouch(5)->GetCurrentX(), TYN::DeviceToVirtualX(20));
}

TEST_F(WndProcTouch, RecordsFarOutsideTheWindowAndHandlesWithoutRecords)
{
  // 20 million pixels either side: the scaling must not overflow.
  TOUCHINPUT far = {};
  far.x = 2000000000;
  far.y = -2000000000;
  far.dwID = 4;
  far.dwFlags = TOUCHEVENTF_DOWN;
  WndProc(nullptr, WM_TOUCH, 1, reinterpret_cast<LPARAM>(standin::CreateTouchInput(&far, 1)));
  ASSERT_NE(TYN::FindTouch(4), nullptr);
  // 2000000000 / 100 gives 20000000. The raw value already lies close to the 32-bit limit of
  // 2147483647, so multiplying it before the division would overflow.
  EXPECT_FLOAT_EQ(TYN::FindTouch(4)->GetCurrentX(), 20000000.0f);
  EXPECT_FLOAT_EQ(TYN::FindTouch(4)->GetCurrentY(), -20000000.0f);

  // A handle of no records gives nothing to read and is still closed.
  HTOUCHINPUT empty = standin::CreateTouchInput(nullptr, 0);
  TOUCHINPUT out = {};
  // A marker: it must survive the call, which succeeds but has no record to write.
  out.dwID = 99;
  EXPECT_TRUE(GetTouchInputInfo(empty, 1, &out, int(sizeof(out))));
  EXPECT_EQ(out.dwID, 99u);
  WndProc(nullptr, WM_TOUCH, 1, reinterpret_cast<LPARAM>(empty));
  EXPECT_FALSE(standin::IsTouchInputOpen(empty));
}

TEST_F(WndProcTouch, ACountOfZeroOrABadHandleIsDropped)
{
  TOUCHINPUT record = {};
  record.dwID = 3;
  record.dwFlags = TOUCHEVENTF_DOWN;
  HTOUCHINPUT input = standin::CreateTouchInput(&record, 1);
  WndProc(nullptr, WM_TOUCH, 0, reinterpret_cast<LPARAM>(input));
  EXPECT_EQ(TYN::FindTouch(3), nullptr);
  // With a count of 0 the message is not treated as touch input, so the handle is not closed
  // either.
  EXPECT_TRUE(standin::IsTouchInputOpen(input));
  WndProc(nullptr, WM_TOUCH, 1, LPARAM(0x7777));
  EXPECT_EQ(TYN::FindTouch(3), nullptr);
}

}  // namespace
