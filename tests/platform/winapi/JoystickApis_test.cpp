// The stand-in's DirectInput, XInput and WMI against virtual joysticks on
// SDL's joystick API: what each finds, how readings are scaled and mapped,
// and what a device that goes away answers.
#include <windows.h>
#include <dinput.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>
#include <xinput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "standin/joystick_testing.h"

namespace {

using standin::VirtualJoystick;

class StandInJoystick : public testing::Test {
 protected:
  void SetUp() override
  {
    ASSERT_EQ(DirectInput8Create(GetModuleHandleW(nullptr), 0x0800, IID_IDirectInput8A,
                                 reinterpret_cast<LPVOID*>(&m_directInput), nullptr),
              DI_OK);
  }
  void TearDown() override
  {
    // This also runs after a failed assertion, so either pointer may still be null. The device
    // goes before the DirectInput object that made it.
    if (m_device) m_device->Release();
    if (m_directInput) m_directInput->Release();
    standin::DetachAllVirtualJoysticks();
    standin::FailJoystickCalls(0);
    standin::SetJoystickPollHook(nullptr);
  }

  // Every device the enumeration lists, in its order.
  std::vector<DIDEVICEINSTANCEA> Devices(DWORD type = DI8DEVCLASS_GAMECTRL)
  {
    std::vector<DIDEVICEINSTANCEA> devices;
    // The lambda captures nothing, so it converts to the plain callback pointer; the vector
    // travels through the LPVOID argument instead.
    auto collect = [](LPCDIDEVICEINSTANCEA instance, LPVOID list) -> BOOL {
      static_cast<std::vector<DIDEVICEINSTANCEA>*>(list)->push_back(*instance);
      return DIENUM_CONTINUE;
    };
    EXPECT_EQ(m_directInput->EnumDevices(type, collect, &devices, DIEDFL_ATTACHEDONLY), DI_OK);
    return devices;
  }

  // The enumerated device of a product id (first field of the product GUID).
  DIDEVICEINSTANCEA Find(unsigned short vendor, unsigned short product)
  {
    // The product id sits in the high word and the vendor id in the low one: 0x1234 and 0x0001
    // make 0x00011234.
    for (const DIDEVICEINSTANCEA& device : Devices())
      if (device.guidProduct.Data1 == (unsigned(product) << 16 | vendor)) return device;
    ADD_FAILURE() << "no device " << vendor << ":" << product;
    // A zeroed instance lets the caller go on after the recorded failure; its empty GUID should
    // then fail at CreateDevice.
    return {};
  }

  // Opens the device, sets the extended format and acquires it.
  void Open(unsigned short vendor, unsigned short product)
  {
    DIDEVICEINSTANCEA device = Find(vendor, product);
    // A failing ASSERT leaves Open alone, not the test that called it, so m_device can still be
    // null or not acquired afterwards.
    ASSERT_EQ(m_directInput->CreateDevice(device.guidInstance, &m_device, nullptr), DI_OK);
    ASSERT_EQ(m_device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    ASSERT_EQ(m_device->Acquire(), DI_OK);
  }

  // Polls first, because GetDeviceState hands out the snapshot of the last Poll. The state starts
  // zeroed, so a failed read does not return stack garbage.
  DIJOYSTATE2 Read()
  {
    DIJOYSTATE2 state = {};
    EXPECT_EQ(m_device->Poll(), DI_OK);
    EXPECT_EQ(m_device->GetDeviceState(sizeof(state), &state), DI_OK);
    return state;
  }

  IDirectInput8A* m_directInput = nullptr;
  // Holds one device at a time. A test that creates another must release this one and set it to
  // null first, or the reference leaks.
  IDirectInputDevice8A* m_device = nullptr;
};

TEST_F(StandInJoystick, DirectInputListsEveryJoystickWithTypeProductAndName)
{
  const struct {
    standin::VirtualJoystickType type;
    BYTE deviceType;
  } kCases[] = {
      {standin::kTypeGameController, DI8DEVTYPE_GAMEPAD}, {standin::kTypeArcadePad, DI8DEVTYPE_GAMEPAD},
      {standin::kTypeWheel, DI8DEVTYPE_DRIVING},          {standin::kTypeFlightStick, DI8DEVTYPE_FLIGHT},
      {standin::kTypeThrottle, DI8DEVTYPE_SUPPLEMENTAL},  {standin::kTypeGuitar, DI8DEVTYPE_SUPPLEMENTAL},
      {standin::kTypeArcadeStick, DI8DEVTYPE_JOYSTICK},   {standin::kTypeUnknown, DI8DEVTYPE_JOYSTICK},
  };
  // Each case gets its own product id, 0x100 to 0x107, so Find can tell joysticks apart that share
  // vendor and name.
  unsigned short product = 0x100;
  for (const auto& c : kCases)
    ASSERT_GE(standin::AttachVirtualJoystick({c.type, 2, 2, 0, 0x1234, product++, "Stick"}), 0);
  // Restarting the count pairs each case with the joystick attached for it.
  product = 0x100;
  for (const auto& c : kCases) {
    DIDEVICEINSTANCEA device = Find(0x1234, product++);
    EXPECT_EQ(GET_DIDEVICE_TYPE(device.dwDevType), c.deviceType) << int(c.type);
    EXPECT_STREQ(device.tszProductName, "Stick");
    // The product GUID as Windows builds it from the USB ids.
    const BYTE pidvid[8] = {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
    EXPECT_EQ(std::memcmp(device.guidProduct.Data4, pidvid, 8), 0);
  }

  // A device type filters; classes other than game controllers list none.
  EXPECT_EQ(Devices(DI8DEVTYPE_DRIVING).size(), 1u);
  EXPECT_EQ(Devices(DI8DEVCLASS_KEYBOARD).size(), 0u);
  // The callback's DIENUM_STOP ends the enumeration.
  int calls = 0;
  // Eight joysticks are attached, so a count of one shows that the return value was obeyed.
  auto stop = [](LPCDIDEVICEINSTANCEA, LPVOID count) -> BOOL {
    ++*static_cast<int*>(count);
    return DIENUM_STOP;
  };
  EXPECT_EQ(m_directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, stop, &calls, DIEDFL_ATTACHEDONLY), DI_OK);
  EXPECT_EQ(calls, 1);
}

TEST_F(StandInJoystick, DirectInputDeviceObjectsAndStateFollowTheExtendedFormat)
{
  // Nine axes, 130 buttons and five hats are each more than DIJOYSTATE2 has room for, so the
  // counts below show the surplus being cut off.
  ASSERT_GE(standin::AttachVirtualJoystick({standin::kTypeFlightStick, 9, 130, 5, 0x1234, 0x0001, "Big"}), 0);
  DIDEVICEINSTANCEA instance = Find(0x1234, 0x0001);
  ASSERT_EQ(m_directInput->CreateDevice(instance.guidInstance, &m_device, nullptr), DI_OK);

  // Eight axes (six and two sliders), 128 buttons and four POVs at most.
  std::vector<DIDEVICEOBJECTINSTANCEA> objects;
  auto collect = [](LPCDIDEVICEOBJECTINSTANCEA object, LPVOID list) -> BOOL {
    static_cast<std::vector<DIDEVICEOBJECTINSTANCEA>*>(list)->push_back(*object);
    return DIENUM_CONTINUE;
  };
  ASSERT_EQ(m_device->EnumObjects(collect, &objects, DIDFT_ALL), DI_OK);
  int axes = 0, buttons = 0, povs = 0;
  for (const DIDEVICEOBJECTINSTANCEA& object : objects) {
    // Each comparison adds 0 or 1. The axis, button and POV types are separate bits, so an object
    // lands in its own count.
    axes += (object.dwType & DIDFT_ABSAXIS) != 0;
    buttons += (object.dwType & DIDFT_PSHBUTTON) != 0;
    povs += (object.dwType & DIDFT_POV) != 0;
  }
  EXPECT_EQ(axes, 8);
  EXPECT_EQ(buttons, 128);
  EXPECT_EQ(povs, 4);
  objects.clear();
  ASSERT_EQ(m_device->EnumObjects(collect, &objects, DIDFT_AXIS), DI_OK);
  ASSERT_EQ(objects.size(), 8u);
  EXPECT_EQ(objects[7].dwType, DWORD(DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(7)));
  // Six axes of 4 bytes fill offsets 0 to 23 and the first slider takes 24, which puts the second
  // at 28.
  EXPECT_EQ(objects[7].dwOfs, 28u);  // the second slider

  // Nothing is read before a format is set and the device acquired.
  DIJOYSTATE2 state;
  // Without a data format there is no layout to fill, so Acquire refuses and the two calls after
  // it find the device not acquired.
  EXPECT_EQ(m_device->Acquire(), DIERR_INVALIDPARAM);
  EXPECT_EQ(m_device->GetDeviceState(sizeof(state), &state), DIERR_NOTACQUIRED);
  EXPECT_EQ(m_device->Poll(), DIERR_NOTACQUIRED);
  EXPECT_EQ(m_device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
  // Exclusive and nonexclusive contradict each other, so exactly one may be given. The next call
  // passes with the same null window, which shows that the flags were the reason.
  EXPECT_EQ(m_device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
  EXPECT_EQ(m_device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
  EXPECT_EQ(m_device->Acquire(), DI_OK);
  // S_FALSE is a success code: the device was acquired already and stays so.
  EXPECT_EQ(m_device->Acquire(), S_FALSE);
  // The size has to match the format, so one byte less is refused even on an acquired device.
  EXPECT_EQ(m_device->GetDeviceState(sizeof(DIJOYSTATE2) - 1, &state), DIERR_INVALIDPARAM);
}

TEST_F(StandInJoystick, AxisRangesScaleTheJoystickLinearly)
{
  const struct {
    short value;
    LONG minimum, maximum;
    // The value's distance from -32768, out of 65535, is scaled to the range's width and added to
    // the minimum. For 16384 in -100..100 that is 49152 / 65535 * 200 = 150.002, less 100, so 50.
    // For -16384 the offset is 50.0008 and the sum -49.9992; cutting that sum toward zero would
    // give -49, not the -50 expected.
    LONG expected;
  } kCases[] = {
      {-32768, -32767, 32768, -32767},
      {32767, -32767, 32768, 32768},
      {0, -32767, 32768, 1},
      {-1, -32767, 32768, 0},
      {-32768, 0, 65535, 0},
      {32767, 0, 65535, 65535},
      {0, 0, 65535, 32768},
      {16384, -100, 100, 50},
      {-16384, -100, 100, -50},
  };
  int stick = standin::AttachVirtualJoystick({standin::kTypeUnknown, 1, 0, 0, 0x1234, 0x0002, "Range"});
  ASSERT_GE(stick, 0);
  DIDEVICEINSTANCEA instance = Find(0x1234, 0x0002);
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.minimum << ".." << c.maximum);
    // Each round takes a new device object, since an acquired one refuses a change of range.
    ASSERT_EQ(m_directInput->CreateDevice(instance.guidInstance, &m_device, nullptr), DI_OK);
    // DIPH_BYID makes dwObj mean an object type with its instance number, here axis 0, rather than
    // an offset into the data format.
    DIPROPRANGE range = {
        {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(0), DIPH_BYID},
        c.minimum,
        c.maximum};
    EXPECT_EQ(m_device->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    ASSERT_EQ(m_device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
    ASSERT_EQ(m_device->Acquire(), DI_OK);
    standin::SetVirtualAxis(stick, 0, c.value);
    EXPECT_EQ(Read().lX, c.expected);
    m_device->Release();
    // Cleared so that TearDown does not release the same device again if a later step fails.
    m_device = nullptr;
  }

  // The range of an object the device lacks, a reversed range and a change
  // while acquired are refused.
  Open(0x1234, 0x0002);
  DIPROPRANGE range = {
      {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(1), DIPH_BYID}, 0, 10};
  // The joystick has a single axis, so instance 1 does not exist either; the answer shows that the
  // acquired state is checked first.
  EXPECT_EQ(m_device->SetProperty(DIPROP_RANGE, &range.diph), DIERR_ACQUIRED);
  m_device->Unacquire();
  EXPECT_EQ(m_device->SetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND);
  // With a real axis and the device released from acquisition, the reversed limits are the one
  // thing left to refuse.
  range.diph.dwObj = DIDFT_ABSAXIS | DIDFT_MAKEINSTANCE(0);
  range.lMin = 10;
  range.lMax = 0;
  EXPECT_EQ(m_device->SetProperty(DIPROP_RANGE, &range.diph), DIERR_INVALIDPARAM);
}

TEST_F(StandInJoystick, HatsButtonsAndMissingPovsReadAsDirectInputDoes)
{
  const struct {
    unsigned char hat;
    // Angles are hundredths of a degree clockwise from up, so up with right is 4500. Up itself is
    // 0, which is why a centred hat needs a value of its own.
    DWORD pov;
  } kHats[] = {
      {standin::kHatCentred, 0xFFFFFFFFu},
      {standin::kHatUp, 0},
      {standin::kHatUp | standin::kHatRight, 4500},
      {standin::kHatRight, 9000},
      {standin::kHatDown | standin::kHatRight, 13500},
      {standin::kHatDown, 18000},
      {standin::kHatDown | standin::kHatLeft, 22500},
      {standin::kHatLeft, 27000},
      {standin::kHatUp | standin::kHatLeft, 31500},
  };
  int stick = standin::AttachVirtualJoystick({standin::kTypeFlightStick, 2, 3, 1, 0x1234, 0x0003, "Hat"});
  ASSERT_GE(stick, 0);
  Open(0x1234, 0x0003);
  for (const auto& c : kHats) {
    standin::SetVirtualHat(stick, 0, c.hat);
    DIJOYSTATE2 state = Read();
    EXPECT_EQ(state.rgdwPOV[0], c.pov) << int(c.hat);
    // The stick has one hat. The other three POVs must read as centred, because a zero would look
    // like a hat held up.
    for (int pov = 1; pov < 4; ++pov) EXPECT_EQ(state.rgdwPOV[pov], 0xFFFFFFFFu);
  }
  standin::SetVirtualButton(stick, 2, true);
  DIJOYSTATE2 state = Read();
  EXPECT_EQ(state.rgbButtons[0], 0);
  // A pressed button sets the high bit of its byte; a released one reads 0.
  EXPECT_EQ(state.rgbButtons[2], 0x80);
  // GetDeviceState answers what the last Poll read.
  standin::SetVirtualButton(stick, 2, false);
  // The button is up again, but no Poll came between, so the old snapshot still shows it pressed.
  EXPECT_EQ(m_device->GetDeviceState(sizeof(state), &state), DI_OK);
  EXPECT_EQ(state.rgbButtons[2], 0x80);
}

TEST_F(StandInJoystick, DirectInputDeviceThatGoesAwayIsLost)
{
  int stick = standin::AttachVirtualJoystick({standin::kTypeUnknown, 2, 2, 0, 0x1234, 0x0004, "Gone"});
  ASSERT_GE(stick, 0);
  // The GUID is taken while the joystick is attached, because Find cannot list it once it is gone.
  GUID instance = Find(0x1234, 0x0004).guidInstance;
  Open(0x1234, 0x0004);
  Read();

  // Lost between the poll and the state read of one frame.
  static int s_stick;
  // Assigned apart from the declaration: a static's initialiser runs once, so a repeated run of
  // the test would otherwise detach the old stick.
  s_stick = stick;
  // The hook pulls the stick out during Poll, which still answers DI_OK. The loss shows up first
  // in GetDeviceState.
  standin::SetJoystickPollHook([] { standin::DetachVirtualJoystick(s_stick); });
  DIJOYSTATE2 state;
  EXPECT_EQ(m_device->Poll(), DI_OK);
  EXPECT_EQ(m_device->GetDeviceState(sizeof(state), &state), DIERR_INPUTLOST);
  // Lost from then on: acquiring again answers that it was unplugged.
  EXPECT_EQ(m_device->Acquire(), DIERR_UNPLUGGED);
  // The failed Acquire left the device unacquired, so Poll reports that state and no longer the
  // lost input.
  EXPECT_EQ(m_device->Poll(), DIERR_NOTACQUIRED);
  IDirectInputDevice8A* again = nullptr;
  EXPECT_EQ(m_directInput->CreateDevice(instance, &again, nullptr), DIERR_DEVICENOTREG);
  EXPECT_EQ(again, nullptr);
}

TEST_F(StandInJoystick, DirectInputCreationChecksVersionInterfaceAndFaults)
{
  LPVOID object = nullptr;
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &object, nullptr),
            DIERR_OLDDIRECTINPUTVERSION);
  // Versions on both sides of 0x0800 are refused, each with its own code, so a caller can tell too
  // old from too new.
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8A, &object, nullptr),
            DIERR_BETADIRECTINPUTVERSION);
  // The version is right here, which leaves the interface as the reason for the refusal.
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IUnknown, &object, nullptr), DIERR_NOINTERFACE);
  // The fault stays on until it is set again, and TearDown clears it. The fixture's own object was
  // made earlier in SetUp.
  standin::FailJoystickCalls(standin::kFailDirectInputCreate);
  EXPECT_TRUE(FAILED(DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8A, &object, nullptr)));
  EXPECT_EQ(object, nullptr);
}

// ------------------------------------------------------------------ XInput

struct PadState {
  // The state below is meaningful when this is ERROR_SUCCESS.
  DWORD result;
  XINPUT_STATE state;
};

PadState Pad(DWORD user)
{
  PadState pad = {};
  pad.result = XInputGetState(user, &pad.state);
  return pad;
}

TEST_F(StandInJoystick, GameControllersTakeTheLowestFreeUserIndexes)
{
  EXPECT_EQ(Pad(0).result, DWORD(ERROR_DEVICE_NOT_CONNECTED));
  int first = standin::AttachVirtualGameController(0x045E, 0x028E, "Pad One");
  // A stick attached between the two pads must not use up an index: the second pad still gets 1.
  ASSERT_GE(standin::AttachVirtualJoystick({standin::kTypeFlightStick, 2, 2, 0, 0x1234, 0x0005, "Stick"}), 0);
  int second = standin::AttachVirtualGameController(0x045E, 0x02FF, "Pad Two");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(Pad(0).result, DWORD(ERROR_SUCCESS));
  EXPECT_EQ(Pad(1).result, DWORD(ERROR_SUCCESS));
  EXPECT_EQ(Pad(2).result, DWORD(ERROR_DEVICE_NOT_CONNECTED));  // the stick is no pad
  // XInput knows users 0 to 3, so 4 is a wrong argument and not merely an empty place.
  EXPECT_EQ(Pad(4).result, DWORD(ERROR_BAD_ARGUMENTS));
  EXPECT_EQ(XInputGetState(0, nullptr), DWORD(ERROR_BAD_ARGUMENTS));

  // The first one goes away; a new one takes its index, not a third.
  standin::DetachVirtualJoystick(first);
  EXPECT_EQ(Pad(0).result, DWORD(ERROR_DEVICE_NOT_CONNECTED));
  // Pressing A on the second pad shows that index 1 still belongs to it and that it did not move
  // down to 0.
  standin::SetVirtualButton(second, standin::kPadA, true);
  EXPECT_EQ(Pad(1).state.Gamepad.wButtons, XINPUT_GAMEPAD_A);
  ASSERT_GE(standin::AttachVirtualGameController(0x045E, 0x0B12, "Pad Three"), 0);
  EXPECT_EQ(Pad(0).result, DWORD(ERROR_SUCCESS));
  // No button is down at index 0, so this is the new pad and not the second one, whose A is still
  // held.
  EXPECT_EQ(Pad(0).state.Gamepad.wButtons, 0);
  EXPECT_EQ(Pad(2).result, DWORD(ERROR_DEVICE_NOT_CONNECTED));
}

TEST_F(StandInJoystick, GameControllerStateMapsOntoXInput)
{
  int pad = standin::AttachVirtualGameController(0x045E, 0x028E, "Pad");
  ASSERT_GE(pad, 0);
  PadState rest = Pad(0);
  ASSERT_EQ(rest.result, DWORD(ERROR_SUCCESS));
  EXPECT_EQ(rest.state.Gamepad.bLeftTrigger, 0);  // a plugged-in pad's triggers are released

  const struct {
    standin::PadButton button;
    WORD bit;
  } kButtons[] = {
      {standin::kPadA, XINPUT_GAMEPAD_A},
      {standin::kPadB, XINPUT_GAMEPAD_B},
      {standin::kPadX, XINPUT_GAMEPAD_X},
      {standin::kPadY, XINPUT_GAMEPAD_Y},
      {standin::kPadBack, XINPUT_GAMEPAD_BACK},
      {standin::kPadGuide, 0},
      {standin::kPadStart, XINPUT_GAMEPAD_START},
      {standin::kPadLeftStick, XINPUT_GAMEPAD_LEFT_THUMB},
      {standin::kPadRightStick, XINPUT_GAMEPAD_RIGHT_THUMB},
      {standin::kPadLeftShoulder, XINPUT_GAMEPAD_LEFT_SHOULDER},
      {standin::kPadRightShoulder, XINPUT_GAMEPAD_RIGHT_SHOULDER},
      {standin::kPadUp, XINPUT_GAMEPAD_DPAD_UP},
      {standin::kPadDown, XINPUT_GAMEPAD_DPAD_DOWN},
      {standin::kPadLeft, XINPUT_GAMEPAD_DPAD_LEFT},
      {standin::kPadRight, XINPUT_GAMEPAD_DPAD_RIGHT},
  };
  for (const auto& c : kButtons) {
    standin::SetVirtualButton(pad, c.button, true);
    // Comparing the whole word also catches stray bits, so each button is released before the next
    // is pressed. The guide button has no bit and must read 0.
    EXPECT_EQ(Pad(0).state.Gamepad.wButtons, c.bit) << int(c.button);
    standin::SetVirtualButton(pad, c.button, false);
  }

  // SDL's sticks grow downward, XInput's upward; triggers become 0 to 255.
  const struct {
    standin::PadAxis axis;
    short value;
    // Each row sets one of these two member pointers and leaves the other null; the check below
    // reads whichever is set.
    SHORT XINPUT_GAMEPAD::*stick;
    BYTE XINPUT_GAMEPAD::*trigger;
    // An int holds both the signed stick values and the trigger's 0 to 255.
    int expected;
  } kAxes[] = {
      {standin::kPadLeftX, 32767, &XINPUT_GAMEPAD::sThumbLX, nullptr, 32767},
      {standin::kPadLeftX, -32768, &XINPUT_GAMEPAD::sThumbLX, nullptr, -32768},
      {standin::kPadLeftY, -32768, &XINPUT_GAMEPAD::sThumbLY, nullptr, 32767},  // fully up
      {standin::kPadLeftY, 32767, &XINPUT_GAMEPAD::sThumbLY, nullptr, -32768},  // fully down
      {standin::kPadRightX, 1000, &XINPUT_GAMEPAD::sThumbRX, nullptr, 1000},
      {standin::kPadRightY, -32768, &XINPUT_GAMEPAD::sThumbRY, nullptr, 32767},
      {standin::kPadLeftTrigger, 32767, nullptr, &XINPUT_GAMEPAD::bLeftTrigger, 255},
      {standin::kPadLeftTrigger, -32768, nullptr, &XINPUT_GAMEPAD::bLeftTrigger, 0},
      {standin::kPadRightTrigger, 32767, nullptr, &XINPUT_GAMEPAD::bRightTrigger, 255},
  };
  // Turning a Y axis over by negation would make 32768 out of -32768, which a SHORT cannot hold.
  // The expected ends fit -1 - value: -32768 gives 32767 and 32767 gives -32768. Triggers use the
  // full signed range, so released is -32768, not 0.
  for (const auto& c : kAxes) {
    standin::SetVirtualAxis(pad, c.axis, c.value);
    XINPUT_GAMEPAD gamepad = Pad(0).state.Gamepad;
    EXPECT_EQ(c.stick ? int(gamepad.*c.stick) : int(gamepad.*c.trigger), c.expected)
        << int(c.axis) << " at " << c.value;
  }

  // The packet number grows with a change only.
  DWORD before = Pad(0).state.dwPacketNumber;
  // Two reads with nothing moved between them must carry the same number.
  EXPECT_EQ(Pad(0).state.dwPacketNumber, before);
  standin::SetVirtualButton(pad, standin::kPadB, true);
  EXPECT_GT(Pad(0).state.dwPacketNumber, before);
}

// --------------------------------------------------------------------- WMI

// The DeviceID of every Win32_PNPEntity, fetched in batches of the size.
std::vector<std::wstring> DeviceIds(ULONG batch)
{
  std::vector<std::wstring> ids;
  IWbemLocator* locator = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                             reinterpret_cast<LPVOID*>(&locator)),
            S_OK);
  if (!locator) return ids;
  // WMI takes BSTRs, which carry their length in front of the text, so a plain wide literal would
  // not do. Both are freed at the end.
  BSTR space = SysAllocString(L"\\\\.\\root\\cimv2");
  BSTR className = SysAllocString(L"Win32_PNPEntity");
  IWbemServices* services = nullptr;
  IEnumWbemClassObject* entities = nullptr;
  EXPECT_EQ(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services), S_OK);
  if (services) {
    EXPECT_EQ(services->CreateInstanceEnum(className, 0, nullptr, &entities), S_OK);
  }
  // Next answers WBEM_S_NO_ERROR for a full batch and another success code for a short last one.
  // The body handles what was returned before the condition is tested again, so 25 entities in
  // batches of 20 arrive as 20 and then 5.
  for (HRESULT result = WBEM_S_NO_ERROR; entities && result == WBEM_S_NO_ERROR;) {
    std::vector<IWbemClassObject*> objects(batch);
    ULONG returned = 0;
    result = entities->Next(WBEM_INFINITE, batch, objects.data(), &returned);
    for (ULONG i = 0; i < returned; ++i) {
      VARIANT value;
      VariantInit(&value);
      EXPECT_EQ(objects[i]->Get(L"DeviceID", 0, &value, nullptr, nullptr), S_OK);
      // push_back copies the text into a std::wstring, which must happen before VariantClear frees
      // the BSTR.
      if (value.vt == VT_BSTR) ids.push_back(value.bstrVal);
      VariantClear(&value);
      EXPECT_EQ(objects[i]->Get(L"Caption", 0, &value, nullptr, nullptr), WBEM_E_NOT_FOUND);
      // Next hands over a reference with each object, and the caller has to give it back.
      objects[i]->Release();
    }
  }
  if (entities) entities->Release();
  if (services) services->Release();
  locator->Release();
  SysFreeString(space);
  SysFreeString(className);
  return ids;
}

TEST_F(StandInJoystick, WmiMarksGameControllersAsXInputDevices)
{
  ASSERT_GE(standin::AttachVirtualGameController(0x045E, 0x028E, "Pad"), 0);
  // With the pad these make at least 25 entities, more than one batch of 20. Their product ids run
  // from 0x0100 to 0x0117, so PID_01 matches each of them.
  for (int i = 0; i < 24; ++i)
    ASSERT_GE(standin::AttachVirtualJoystick({standin::kTypeFlightStick, 2, 2, 0, 0x1234,
                                              static_cast<unsigned short>(0x0100 + i), "Stick"}),
              0);
  // Counted after attaching and before the query, so any object, enumerator or string left
  // unreleased by DeviceIds shows as a difference.
  int live = standin::LiveComAllocations();
  // Batches of 20 hand out every entity once.
  std::vector<std::wstring> ids = DeviceIds(20);
  EXPECT_EQ(standin::LiveComAllocations(), live);
  int pads = 0, sticks = 0;
  for (const std::wstring& id : ids) {
    // The IG_ part of a device id is what programs look for to leave XInput pads out of their
    // DirectInput list. The pad must have it and the sticks must not.
    if (id.find(L"VID_045E&PID_028E&IG_") != std::wstring::npos) ++pads;
    if (id.find(L"VID_1234&PID_01") != std::wstring::npos && id.find(L"IG_") == std::wstring::npos) ++sticks;
  }
  EXPECT_EQ(pads, 1);
  EXPECT_EQ(sticks, 24);
  // The vectors are compared in order, so a batch size of 7 must neither skip, repeat nor
  // rearrange entities.
  EXPECT_EQ(DeviceIds(7), ids);
}

TEST_F(StandInJoystick, WmiRefusesOtherNamespacesClassesAndTheFaultedConnection)
{
  IWbemLocator* locator = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                             reinterpret_cast<LPVOID*>(&locator)),
            S_OK);
  // Starting from a pointer that is not null, its own address, shows that the failing call clears
  // the output.
  LPVOID other = &other;
  EXPECT_EQ(CoCreateInstance(IID_IDirectInput8A, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &other),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(other, nullptr);

  BSTR wrongSpace = SysAllocString(L"root\\default");
  BSTR space = SysAllocString(L"ROOT\\CIMV2");
  BSTR wrongClass = SysAllocString(L"Win32_Process");
  IWbemServices* services = nullptr;
  EXPECT_EQ(locator->ConnectServer(wrongSpace, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services),
            WBEM_E_INVALID_NAMESPACE);
  // The namespace is a valid one, so the failure comes from the injected fault; the same call
  // succeeds once the fault is cleared.
  standin::FailJoystickCalls(standin::kFailWmiConnect);
  EXPECT_TRUE(
      FAILED(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services)));
  standin::FailJoystickCalls(0);
  ASSERT_EQ(locator->ConnectServer(space, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services), S_OK);
  IEnumWbemClassObject* entities = nullptr;
  EXPECT_EQ(services->CreateInstanceEnum(wrongClass, 0, nullptr, &entities), WBEM_E_INVALID_CLASS);
  EXPECT_EQ(entities, nullptr);
  // The refused class gave no enumerator, so just the services and the locator hold references to
  // release.
  services->Release();
  locator->Release();
  SysFreeString(wrongSpace);
  SysFreeString(space);
  SysFreeString(wrongClass);
}

}  // namespace
