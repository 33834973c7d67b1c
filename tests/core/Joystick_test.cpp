// Joysticks and gamepads from plugged-in virtual devices through the engine's
// start (DirectInput, WMI, XInput on the enumeration thread) to the per-frame
// poll and the joystick commands, with the dead zone, the XInput mapping, the
// command messages and devices that go away.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "core/run/Engine.h"
#include "core/input/Input.h"
#include "core/input/Joystick.h"
#include "core/base/Error.h"
#include "core/base/MathCommands.h"
#include "core/base/String.h"
#include "platform/windows/PlatformJoystick.h"
#include "standin/joystick_testing.h"
#include "standin/testing.h"
#include "support/Joysticks.h"

namespace {

// Guards g_messages, because the joystick scan runs on its own thread and may reach Record while
// the test's thread drains the list.
std::mutex g_messageLock;
std::vector<std::string> g_messages;

// Compares the whole text, so just the bare prompt fragment and a lone newline are dropped. Each
// warning then leaves one entry equal to its text, which is what lets the tests compare complete
// message lists.
void Record(const char* text)
{
  std::string line = text;
  if (line == "    > " || line == "\n") return;
  std::lock_guard<std::mutex> hold(g_messageLock);
  g_messages.push_back(line);
}

// Swapping under the lock returns the messages and empties the list in one step. Each call
// therefore yields what arrived since the previous call, and the tests that loop over cases depend
// on that.
std::vector<std::string> TakeMessages()
{
  std::lock_guard<std::mutex> hold(g_messageLock);
  std::vector<std::string> messages;
  messages.swap(g_messages);
  return messages;
}

// Takes the 1-based index of the commands. The returned text is an array the caller has to delete,
// and null becomes "(none)", so an empty slot can be told from a joystick whose name is empty.
std::string Name(int index)
{
  char* name = TYN::GetRawJoystickName(index);
  std::string text = name ? name : "(none)";
  delete[] name;
  return text;
}

// Stick and flight-stick ids of the devices plugged in below.
constexpr unsigned short kVendor = 0x1234;
// Differs from kVendor, so the plug and play id cases can set a pad against a stick of another
// vendor.
constexpr unsigned short kPadVendor = 0x045E;
constexpr unsigned short kPadProduct = 0x028E;

// Returns the device index, which callers check to be at least 0. The default of 70 buttons is
// more than the 64 the engine reads, which lets a test press one past that limit.
int AttachStick(unsigned short product, const char* name, int axes = 8, int buttons = 70, int hats = 1,
                standin::VirtualJoystickType type = standin::kTypeFlightStick)
{
  return standin::AttachVirtualJoystick({type, axes, buttons, hats, kVendor, product, name});
}

// Slots, virtual devices, injected faults and hooks outlive a single test, so TearDown puts them
// all back. SetUp and TearDown must also stand being called by hand in the middle of a test, as
// the test of the failing scan steps does after each case.
class Joysticks : public testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetErrorMode(1);
    // Drops whatever an earlier test left in the list, before the hook starts recording for this
    // one.
    TakeMessages();
    standin::SetDebugOutputHook(Record);
  }
  void TearDown() override
  {
    tyn_test::EmptyJoystickSlots();
    standin::DetachAllVirtualJoysticks();
    // Zero clears the injected faults, which would otherwise reach the scan of the next test.
    standin::FailJoystickCalls(0);
    standin::SetJoystickPollHook(nullptr);
    standin::SetDebugOutputHook(nullptr);
  }

  // The engine's joystick start, and the wait for its scan.
  static void Detect()
  {
    TYN::PlatformStartJoysticks();
    // The scan fills the slots from another thread. Without this wait a test could read the names
    // while some slots are still empty.
    TYN::WaitForJoystickDetection();
  }

  // The result has kMaxJoysticks entries whatever was found. Entry 0 is joystick 1 of the commands
  // and slot 0 of GetJoystickSlot.
  static std::vector<std::string> Names()
  {
    std::vector<std::string> names;
    for (int index = 1; index <= TYN::kMaxJoysticks; ++index) names.push_back(Name(index));
    return names;
  }
};

TEST_F(Joysticks, VirtualGamepadAnswersTheCommandsAfterTheNextFrameAndIsReportedGone)
{
  int pad = standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad");
  ASSERT_GE(pad, 0);
  Detect();
  // Listed once, through XInput.
  EXPECT_EQ(Names(), std::vector<std::string>({"XInput Device", "(none)", "(none)", "(none)", "(none)",
                                               "(none)", "(none)", "(none)"}));
  EXPECT_EQ(TYN::GetRawJoystickConnected(1), 1);

  // The setters change the virtual device alone. The commands answer from the record the last
  // UpdateInput filled, so these values stay unseen until the next one.
  standin::SetVirtualAxis(pad, standin::kPadLeftY, -32768);  // fully up
  standin::SetVirtualAxis(pad, standin::kPadRightX, 32767);
  standin::SetVirtualAxis(pad, standin::kPadRightTrigger, 32767);
  standin::SetVirtualButton(pad, standin::kPadStart, true);
  EXPECT_EQ(TYN::GetRawJoystickY(1), 0.0f);  // not polled yet
  EXPECT_EQ(TYN::GetRawJoystickButtonState(1, 8), 0);
  TYN::UpdateInput();
  // The stick's Y value is shifted by one on its way through the flip: -32768 reads as -32767 /
  // 32768, not -1. X is not flipped, so 32767 stays 32767 / 32768.
  EXPECT_FLOAT_EQ(TYN::GetRawJoystickY(1), -32767.0f / 32768.0f);
  EXPECT_FLOAT_EQ(TYN::GetRawJoystickRX(1), 32767.0f / 32768.0f);
  EXPECT_FLOAT_EQ(TYN::GetRawJoystickRZ(1), 1.0f);
  EXPECT_EQ(TYN::GetRawJoystickButtonState(1, 8), 1);
  // A pad has neither sliders nor a POV here and both read 0. The directional pad arrives as
  // buttons 13 to 16 instead.
  EXPECT_EQ(TYN::GetRawJoystickSlider(1, 0), 0);
  EXPECT_EQ(TYN::GetRawJoystickPOV(1, 0), 0);

  // Unplugged: the slot stays, reported as not connected.
  standin::DetachVirtualJoystick(pad);
  TYN::UpdateInput();
  EXPECT_EQ(TYN::GetRawJoystickConnected(1), 0);
  EXPECT_EQ(Name(1), "XInput Device");
  // Losing a pad is silent: it shows in the connected state, not as a warning.
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Joysticks, XInputPadMapsItsSticksTriggersAndButtons)
{
  int pad = standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad");
  ASSERT_GE(pad, 0);
  Detect();

  // The expected values follow from a division by 32768: -16384 gives -0.5, and 2000 gives about
  // 0.06, which is under the 0.15 dead zone. Triggers use 0 to 1 instead of -1 to 1, so -32768 is
  // a released trigger and reads 0.
  const struct {
    standin::PadAxis axis;
    short value;
    float (*read)(int);
    float expected;
  } kAxes[] = {
      {standin::kPadLeftX, 32767, TYN::GetRawJoystickX, 32767.0f / 32768.0f},
      {standin::kPadLeftX, -32768, TYN::GetRawJoystickX, -1.0f},
      {standin::kPadLeftY, -32768, TYN::GetRawJoystickY, -32767.0f / 32768.0f},  // up reads negative
      {standin::kPadLeftY, 32767, TYN::GetRawJoystickY, 1.0f},                   // fully down reads 1
      {standin::kPadLeftTrigger, 32767, TYN::GetRawJoystickZ, 1.0f},
      {standin::kPadLeftTrigger, -32768, TYN::GetRawJoystickZ, 0.0f},
      {standin::kPadRightX, -16384, TYN::GetRawJoystickRX, -16384.0f / 32768.0f},
      {standin::kPadRightY, -32768, TYN::GetRawJoystickRY, -32767.0f / 32768.0f},
      {standin::kPadRightY, 2000, TYN::GetRawJoystickRY, 0.0f},  // inside the dead zone
      {standin::kPadRightTrigger, 32767, TYN::GetRawJoystickRZ, 1.0f},
  };
  // Axes are not put back between rows. That does no harm, because each row reads just the axis it
  // has set.
  for (const auto& c : kAxes) {
    standin::SetVirtualAxis(pad, c.axis, c.value);
    TYN::UpdateInput();
    EXPECT_FLOAT_EQ(c.read(1), c.expected) << int(c.axis) << " at " << c.value;
  }

  // Engine buttons 1 to 16; 11 and 12 and the guide button have none.
  const struct {
    standin::PadButton button;
    // 0 matches none of the buttons 1 to 64 in the loop below, so the guide row expects all of
    // them to stay up.
    int engineButton;
  } kButtons[] = {
      {standin::kPadA, 1},
      {standin::kPadB, 2},
      {standin::kPadX, 3},
      {standin::kPadY, 4},
      {standin::kPadLeftShoulder, 5},
      {standin::kPadRightShoulder, 6},
      {standin::kPadBack, 7},
      {standin::kPadStart, 8},
      {standin::kPadLeftStick, 9},
      {standin::kPadRightStick, 10},
      {standin::kPadLeft, 13},
      {standin::kPadUp, 14},
      {standin::kPadRight, 15},
      {standin::kPadDown, 16},
      {standin::kPadGuide, 0},
  };
  for (const auto& c : kButtons) {
    standin::SetVirtualButton(pad, c.button, true);
    TYN::UpdateInput();
    // Looking at all 64 buttons also catches a press that sets a second, wrong button.
    for (int button = 1; button <= 64; ++button)
      EXPECT_EQ(TYN::GetRawJoystickButtonState(1, button), button == c.engineButton ? 1 : 0)
          << "pad button " << int(c.button) << ", engine button " << button;
    // Without the release the next row would find two buttons down. It takes effect with that
    // row's UpdateInput.
    standin::SetVirtualButton(pad, c.button, false);
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Joysticks, DirectInputJoystickReadsItsScaledAxesSlidersPovAndButtons)
{
  int stick = AttachStick(0x0001, "Flight Stick");
  ASSERT_GE(stick, 0);
  Detect();
  ASSERT_EQ(Name(1), "Flight Stick");

  // The device's axes run over -32767 to 32768, read as a part of 32768.
  const struct {
    // Device axes 0 to 5 answer as X, Y, Z, RX, RY and RZ; axes 6 and 7 are the two sliders set
    // further down.
    int axis;
    // The engine sees this value plus one: 32767 becomes 32768 and reads 1, 16383 becomes 16384
    // and reads 0.5, and -32768 becomes -32767, just short of -1.
    short value;
    float (*read)(int);
    float expected;
  } kAxes[] = {
      {0, 32767, TYN::GetRawJoystickX, 1.0f},
      {0, -32768, TYN::GetRawJoystickX, -32767.0f / 32768.0f},
      {1, 32767, TYN::GetRawJoystickY, 1.0f},  // no flip for DirectInput
      {2, -32768, TYN::GetRawJoystickZ, -32767.0f / 32768.0f},
      {3, 16383, TYN::GetRawJoystickRX, 16384.0f / 32768.0f},
      {4, 0, TYN::GetRawJoystickRY, 0.0f},  // 1 / 32768, inside the dead zone
      {5, 32767, TYN::GetRawJoystickRZ, 1.0f},
  };
  for (const auto& c : kAxes) {
    standin::SetVirtualAxis(stick, c.axis, c.value);
    TYN::UpdateInput();
    EXPECT_FLOAT_EQ(c.read(1), c.expected) << "axis " << c.axis << " at " << c.value;
  }
  standin::SetVirtualAxis(stick, 6, 32767);
  standin::SetVirtualAxis(stick, 7, -32768);
  standin::SetVirtualHat(stick, 0, standin::kHatRight);
  // Device buttons count from 0 and engine buttons from 1, so device button 0 is engine button 1
  // and 63 is 64.
  standin::SetVirtualButton(stick, 0, true);
  standin::SetVirtualButton(stick, 63, true);
  standin::SetVirtualButton(stick, 64, true);  // beyond the engine's 64
  TYN::UpdateInput();
  // Sliders come back as whole numbers with the same shift by one, but without the division by
  // 32768 that the axes get.
  EXPECT_EQ(TYN::GetRawJoystickSlider(1, 0), 32768);
  EXPECT_EQ(TYN::GetRawJoystickSlider(1, 1), -32767);
  // DirectInput gives a POV in hundredths of a degree clockwise from up, so right is 9000.
  EXPECT_EQ(TYN::GetRawJoystickPOV(1, 0), 9000);
  EXPECT_EQ(TYN::GetRawJoystickPOV(1, 1), -1);  // a missing POV reads centred
  EXPECT_EQ(TYN::GetRawJoystickButtonState(1, 1), 1);
  EXPECT_EQ(TYN::GetRawJoystickButtonState(1, 2), 0);
  EXPECT_EQ(TYN::GetRawJoystickButtonState(1, 64), 1);
  EXPECT_EQ(TYN::GetRawJoystickConnected(1), 1);

  // The previous buttons are the buttons of the frame before.
  standin::SetVirtualButton(stick, 0, false);
  TYN::UpdateInput();
  cJoystick* joystick = TYN::GetJoystickSlot(0);
  ASSERT_NE(joystick, nullptr);
  // The arrays count from 0, so entry 0 is engine button 1. It was down at the previous update and
  // is up now, and a release can be recognised from just this pair.
  EXPECT_EQ(joystick->m_iPrevButtons[0], 1);
  EXPECT_EQ(joystick->m_iButtons[0], 0);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Joysticks, DeviceLostInTheMiddleOfAFrameReadsAsNotConnected)
{
  // Static, so that the lambda given to the poll hook can use it without capturing anything.
  static int s_stick;
  s_stick = AttachStick(0x0002, "Lost Stick");
  ASSERT_GE(s_stick, 0);
  Detect();
  // Gives the record a reading that has to survive the loss: 32767 is read as 32768 / 32768, which
  // is 1.
  standin::SetVirtualAxis(s_stick, 0, 32767);
  TYN::UpdateInput();
  ASSERT_EQ(TYN::GetRawJoystickConnected(1), 1);

  // The device goes between its poll and its state read.
  standin::SetJoystickPollHook([] { standin::DetachVirtualJoystick(s_stick); });
  TYN::UpdateInput();
  EXPECT_EQ(TYN::GetRawJoystickConnected(1), 0);
  // The slot keeps its record and its last reading; later frames stay lost.
  EXPECT_EQ(Name(1), "Lost Stick");
  EXPECT_FLOAT_EQ(TYN::GetRawJoystickX(1), 1.0f);
  TYN::UpdateInput();
  EXPECT_EQ(TYN::GetRawJoystickConnected(1), 0);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Joysticks, XInputPadThatComesBackIsFoundByTheOccasionalPoll)
{
  int pad = standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad");
  ASSERT_GE(pad, 0);
  Detect();
  standin::DetachVirtualJoystick(pad);
  TYN::UpdateInput();
  ASSERT_EQ(TYN::GetRawJoystickConnected(1), 0);

  pad = standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad");
  ASSERT_GE(pad, 0);
  standin::SetVirtualButton(pad, standin::kPadA, true);
  // Pins the engine's random numbers, so that a poll timed by them takes the same number of frames
  // in every run.
  TYN::SetRandomSeed(7);
  int frames = 0;
  // The limit turns a pad that is not found again into a failed expectation below instead of an
  // endless loop.
  while (TYN::GetRawJoystickConnected(1) == 0 && frames < 5000) {
    TYN::UpdateInput();
    ++frames;
  }
  EXPECT_EQ(TYN::GetRawJoystickConnected(1), 1);
  // The count includes the update that found the pad, so 1 would mean that the very first update
  // had looked for it.
  EXPECT_GT(frames, 1);  // not looked for every frame
  // The loop ends right after the update that reconnected the pad, so that same update must also
  // have read its buttons.
  EXPECT_EQ(TYN::GetRawJoystickButtonState(1, 1), 1);
}

// ------------------------------------------------------------- enumeration

TEST_F(Joysticks, DirectInputDevicesComeFirstAndGamepadsOnlyThroughXInput)
{
  // The pad is plugged in first on purpose: it still has to land behind the DirectInput devices,
  // in slot 2.
  ASSERT_GE(standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad"), 0);
  ASSERT_GE(AttachStick(0x0001, "Wheel", 2, 4, 0, standin::kTypeWheel), 0);
  ASSERT_GE(AttachStick(0x0002, "Throttle", 2, 4, 0, standin::kTypeThrottle), 0);  // no joystick type
  ASSERT_GE(AttachStick(0x0003, "Stick"), 0);
  ASSERT_GE(standin::AttachVirtualGameController(kPadVendor, 0x02FF, "Second Pad"), 0);
  Detect();
  EXPECT_EQ(Names(), std::vector<std::string>({"Wheel", "Stick", "XInput Device", "XInput Device", "(none)",
                                               "(none)", "(none)", "(none)"}));
  EXPECT_EQ(TYN::GetJoystickSlot(0)->m_iKind, cJoystick::kDirectInput);
  EXPECT_EQ(TYN::GetJoystickSlot(2)->m_iKind, cJoystick::kXInput);
  // The user index counts XInput pads from 0, apart from the slot number: slot 3 holds the second
  // pad, which is user 1.
  EXPECT_EQ(TYN::GetJoystickSlot(3)->m_iUserIndex, 1u);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(Joysticks, XInputPadsAreToldApartByTheirPlugAndPlayIdsAndEverythingIsReleased)
{
  // More entities than one batch of the query, the pad among the last.
  for (unsigned short i = 0; i < 24; ++i) ASSERT_GE(AttachStick(0x0300 + i, "Stick", 2, 2, 0), 0);
  ASSERT_GE(standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad"), 0);
  // Builds a product GUID the way DirectInput does for such devices: the product id in the upper
  // 16 bits of the first field, the vendor id in the lower 16, and PIDVID at the end. For the pad
  // the first field is 0x028E045E.
  auto product = [](unsigned short vendor, unsigned short id) {
    return GUID{unsigned(id) << 16 | vendor, 0, 0, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
  };
  // The stick's id 0x0305 is one of the 24 attached above. The product nobody has shares the pad's
  // vendor, so a match on the vendor alone would fail that row.
  const struct {
    const char* what;
    GUID product;
    unsigned faults;
    bool pad;
  } kCases[] = {
      {"the pad", product(kPadVendor, kPadProduct), 0, true},
      {"a stick", product(kVendor, 0x0305), 0, false},
      {"a product nobody has", product(kPadVendor, 0x0001), 0, false},
      {"the pad without WMI", product(kPadVendor, kPadProduct), standin::kFailWmiConnect, false},
  };
  for (const auto& c : kCases) {
    standin::FailJoystickCalls(c.faults);
    // Counted before the call and compared after it, so that a COM object left over on any of
    // these paths shows up, the failed WMI connection included.
    int live = standin::LiveComAllocations();
    EXPECT_EQ(TYN::IsXInputPad(c.product), c.pad) << c.what;
    EXPECT_EQ(standin::LiveComAllocations(), live) << c.what;
  }
}

// Nine sticks compete for eight slots. DirectInput devices are placed first, so the ninth stick
// and the pad both go without a slot, although the pad was attached before them.
TEST_F(Joysticks, EightDirectInputDevicesLeaveNoSlotForAPad)
{
  ASSERT_GE(standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad"), 0);
  for (unsigned short i = 0; i < 9; ++i) ASSERT_GE(AttachStick(0x0100 + i, "Stick", 2, 2, 0), 0);
  Detect();
  for (int slot = 0; slot < TYN::kMaxJoysticks; ++slot) {
    ASSERT_NE(TYN::GetJoystickSlot(slot), nullptr);
    EXPECT_EQ(TYN::GetJoystickSlot(slot)->m_iKind, cJoystick::kDirectInput);
  }
}

TEST_F(Joysticks, FailingStepsOfTheScanWarnAndTheScanGoesOn)
{
  // Each row lists the names up to the last filled slot. A failed enumeration or creation costs
  // the stick but not the pad, while a failed axis range keeps the stick and warns once for each
  // of its two axes.
  const struct {
    const char* name;
    unsigned faults;
    std::vector<std::string> names;
    std::vector<std::string> warnings;
  } kCases[] = {
      {"enumeration",
       standin::kFailEnumDevices,
       {"XInput Device"},
       {"Failed to enumerate DirectInput devices"}},
      {"device creation",
       standin::kFailCreateDevice,
       {"XInput Device"},
       {"Failed to create DirectInput device: Stick"}},
      {"axis range",
       standin::kFailSetRange,
       {"Stick", "XInput Device"},
       {"Failed to set DirectInput axis range", "Failed to set DirectInput axis range"}},
      // Without WMI the pad is taken as a DirectInput device as well.
      {"WMI", standin::kFailWmiConnect, {"Virtual Pad", "Stick", "XInput Device"}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    int pad = standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad");
    int stick = AttachStick(0x0001, "Stick", 2, 2, 0);
    ASSERT_GE(pad, 0);
    ASSERT_GE(stick, 0);
    // The faults are set after the devices are attached and cleared right after the scan, so they
    // act on the scan alone.
    standin::FailJoystickCalls(c.faults);
    Detect();
    standin::FailJoystickCalls(0);
    std::vector<std::string> names = c.names;
    // Fills the row up to one entry per slot, the length that Names returns.
    names.resize(TYN::kMaxJoysticks, "(none)");
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(TakeMessages(), c.warnings);
    // Empties the slots and detaches the devices, so the next row does not find this row's pad and
    // stick as well.
    TearDown();
    SetUp();
  }
}

TEST_F(Joysticks, WithoutDirectInputNoThreadStartsAndTheWaitReturnsAtOnce)
{
  ASSERT_GE(standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad"), 0);
  standin::FailJoystickCalls(standin::kFailDirectInputCreate);
  TYN::PlatformStartJoysticks();
  // With no thread there is no handle to wait on, so both waits below have to return by
  // themselves; a wait that blocked would hang the test.
  EXPECT_EQ(TYN::PlatformGetJoystickThread(), nullptr);
  TYN::WaitForJoystickDetection();
  TYN::WaitForJoystickThread();
  // XInput pads are not found either.
  EXPECT_EQ(Names(), std::vector<std::string>(TYN::kMaxJoysticks, "(none)"));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>({"Failed to initialise DirectInput"}));
}

TEST_F(Joysticks, SlotsArePublishedCompleteWhileTheMainThreadPolls)
{
  for (unsigned short i = 0; i < 4; ++i) ASSERT_GE(AttachStick(0x0200 + i, "Stick"), 0);
  ASSERT_GE(standin::AttachVirtualGameController(kPadVendor, kPadProduct, "Virtual Pad"), 0);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The slots own their records. Taking the pointer out before deleting leaves no slot pointing
    // at a freed record, and deleting null is harmless for an empty slot. No scan runs at this
    // point, because the previous round waited for its thread.
    for (TYN::cJoystickSlot& slot : TYN::g_pJoystick) delete slot.exchange(nullptr);
    // The start-up frames poll while the scan fills the slots.
    TYN::PlatformStartJoysticks();
    HANDLE thread = TYN::PlatformGetJoystickThread();
    ASSERT_NE(thread, nullptr);
    // The body runs before the thread is looked at, so at least one poll happens even if the scan
    // ends at once. The zero timeout in the condition asks without blocking.
    do {
      TYN::UpdateInput();
      for (int index = 1; index <= TYN::kMaxJoysticks; ++index) {
        std::string name = Name(index);
        EXPECT_TRUE(name == "(none)" || name == "Stick" || name == "XInput Device") << name;
        // A record must be complete as soon as its slot shows it, so a joystick that has a name
        // has to read as connected in the same frame.
        if (name != "(none)") {
          EXPECT_EQ(TYN::GetRawJoystickConnected(index), 1);
        }
      }
    } while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT);
    // Waited on again, the ended thread answers at once.
    TYN::WaitForJoystickDetection();
    TYN::WaitForJoystickDetection();
    EXPECT_EQ(Names(), std::vector<std::string>({"Stick", "Stick", "Stick", "Stick", "XInput Device",
                                                 "(none)", "(none)", "(none)"}));
  }
}

// ---------------------------------------------------------------- commands

TEST(JoystickDeadZone, AxesBelowTheDeadZoneReadZero)
{
  // The limit itself counts as outside the dead zone: 0.15 reads 0.15 while 0.1499 reads 0. Values
  // beyond it pass unscaled, so 0.5 stays 0.5.
  const struct {
    float value;
    float expected;
  } kCases[] = {
      {0.0f, 0.0f},     {0.1499f, 0.0f}, {-0.1499f, 0.0f}, {0.15f, 0.15f},
      {-0.15f, -0.15f}, {0.5f, 0.5f},    {-1.0f, -1.0f},   {1.0f, 1.0f},
  };
  // Paired by position with the commands below, so the order of the two arrays must match.
  float cJoystick::*axes[] = {&cJoystick::m_fX,  &cJoystick::m_fY,  &cJoystick::m_fZ,
                              &cJoystick::m_fRX, &cJoystick::m_fRY, &cJoystick::m_fRZ};
  float (*commands[])(int) = {TYN::GetRawJoystickX,  TYN::GetRawJoystickY,  TYN::GetRawJoystickZ,
                              TYN::GetRawJoystickRX, TYN::GetRawJoystickRY, TYN::GetRawJoystickRZ};
  cJoystick* joystick = new cJoystick(0u, "XInput Device");
  // Slot 4 is joystick 5 of the commands. No UpdateInput runs in this test, so the dead zone seen
  // here is applied when a command reads the field.
  TYN::g_pJoystick[4].store(joystick);
  for (const auto& c : kCases) {
    for (int axis = 0; axis < 6; ++axis) {
      joystick->*axes[axis] = c.value;
      EXPECT_EQ(commands[axis](5), c.expected) << "axis " << axis << " at " << c.value;
    }
  }
  // This test has no fixture to empty the slots, so it removes its own record. The checks above
  // are EXPECT and not ASSERT, which keeps this line reachable after a failure.
  delete TYN::g_pJoystick[4].exchange(nullptr);
}

TEST_F(Joysticks, CommandsReportBadIndexesButtonsAndEmptySlots)
{
  cJoystick* joystick = new cJoystick(0u, "XInput Device");
  joystick->m_iSlider[1] = 77;
  joystick->m_iPOV[1] = 18000;
  // Set so that the POV 2 row proves the command's own limit: it must answer 0 although the record
  // holds 27000 there.
  joystick->m_iPOV[2] = 27000;
  joystick->m_iButtons[63] = 1;
  TYN::g_pJoystick[0].store(joystick);

  const std::string kIndex = "Invalid joystick index, valid range is 1-8";
  const std::string kButton = "Invalid joystick button index, valid range is 1-64";
  // The rows also fix the order of the checks: index, then button, then slot. Joystick 9 with
  // button 0 reports the index, empty slot 3 with button 0 reports the button, and only with
  // button 1 is the missing joystick reported. The connected and name commands stay silent on an
  // empty slot, so they can be used to probe for one.
  const struct {
    const char* call;
    int (*run)();
    int expected;
    std::string message;  // empty: none
  } kCases[] = {
      {"button 0", [] { return TYN::GetRawJoystickButtonState(1, 0); }, 0, kButton},
      {"button 65", [] { return TYN::GetRawJoystickButtonState(1, 65); }, 0, kButton},
      {"button 64", [] { return TYN::GetRawJoystickButtonState(1, 64); }, 1, ""},
      {"index 9, button 0", [] { return TYN::GetRawJoystickButtonState(9, 0); }, 0, kIndex},
      {"empty slot, button 0", [] { return TYN::GetRawJoystickButtonState(3, 0); }, 0, kButton},
      {"empty slot, button 1", [] { return TYN::GetRawJoystickButtonState(3, 1); }, 0,
       "Joystick 3 does not exist"},
      {"axis of index 0", [] { return int(TYN::GetRawJoystickX(0)); }, 0, kIndex},
      {"axis of index 9", [] { return int(TYN::GetRawJoystickRZ(9)); }, 0, kIndex},
      {"axis of index -1", [] { return int(TYN::GetRawJoystickY(-1)); }, 0, kIndex},
      {"axis of an empty slot", [] { return int(TYN::GetRawJoystickZ(8)); }, 0, "Joystick 8 does not exist"},
      {"slider 1", [] { return TYN::GetRawJoystickSlider(1, 1); }, 77, ""},
      {"slider 2", [] { return TYN::GetRawJoystickSlider(1, 2); }, 0, ""},
      {"slider of an empty slot", [] { return TYN::GetRawJoystickSlider(2, 0); }, 0,
       "Joystick 2 does not exist"},
      {"POV 1", [] { return TYN::GetRawJoystickPOV(1, 1); }, 18000, ""},
      {"POV 2", [] { return TYN::GetRawJoystickPOV(1, 2); }, 0, ""},
      {"POV of index 10", [] { return TYN::GetRawJoystickPOV(10, 0); }, 0, kIndex},
      {"connected", [] { return TYN::GetRawJoystickConnected(1); }, 1, ""},
      {"connected, empty slot", [] { return TYN::GetRawJoystickConnected(3); }, 0, ""},
      {"connected, index 0", [] { return TYN::GetRawJoystickConnected(0); }, 0, kIndex},
      {"name, empty slot", [] { return int(TYN::GetRawJoystickName(3) != nullptr); }, 0, ""},
      {"name, index 9", [] { return int(TYN::GetRawJoystickName(9) != nullptr); }, 0, kIndex},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.run(), c.expected) << c.call;
    // Taken once per row, so a message cannot count against the next row, and a row that expects
    // one message fails if a second follows.
    std::vector<std::string> messages = TakeMessages();
    EXPECT_EQ(messages,
              c.message.empty() ? std::vector<std::string>() : std::vector<std::string>({c.message}))
        << c.call;
  }

  // A name is a copy; an empty name is an empty text.
  char* name = TYN::GetRawJoystickName(1);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "XInput Device");
  name[0] = 'x';
  EXPECT_EQ(Name(1), "XInput Device");
  delete[] name;
  joystick->m_sName.SetStr("");
  // An empty text, not "(none)", shows that the command returned a string and not null.
  EXPECT_EQ(Name(1), "");
}

}  // namespace
