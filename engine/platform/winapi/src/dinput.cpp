// DirectInput 8 of the stand-in on SDL's joystick API.
#include <windows.h>
#include <dinput.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "com_internal.h"
#include "joystick_internal.h"
#include "standin/joystick_testing.h"

const GUID IID_IDirectInput8A = {
    0xbf798030, 0x483a, 0x4da2, {0xaa, 0x99, 0x5d, 0x64, 0xed, 0x36, 0x97, 0x00}};
static const GUID kIID_IDirectInputDevice8A = {
    0x54d41080, 0xdc15, 0x4833, {0xa4, 0x1b, 0x74, 0x8f, 0x73, 0xa3, 0x81, 0x79}};

// The stand-in's devices know this format by its size; the object list is
// not read.
const DIDATAFORMAT c_dfDIJoystick2 = {
    sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS, sizeof(DIJOYSTATE2), 0, nullptr};

// SetDataFormat and GetDeviceState recognise the state layout by its size alone, and the offsets
// below are fixed, so a change in the structure has to stop the build.
static_assert(sizeof(DIJOYSTATE2) == 272, "the extended joystick state is 272 bytes");

namespace {

std::atomic<unsigned> g_faults{0};
std::atomic<standin::JoystickPollHook> g_pollHook{nullptr};

// True when at least one of the given bits is in the mask that FailJoystickCalls stored.
bool Failing(unsigned fault) { return (g_faults.load() & fault) != 0; }

// Six axes and two sliders; buttons and POVs of the extended state.
constexpr int kMaxAxes = 8;
constexpr int kMaxButtons = 128;
constexpr int kMaxPovs = 4;
// Byte offsets into DIJOYSTATE2: six 4-byte axes end at 24, two sliders at 32 and four POVs at 48,
// where the one-byte buttons begin.
constexpr DWORD kSliderOffset = 24;
constexpr DWORD kPovOffset = 32;
constexpr DWORD kButtonOffset = 48;

const char* const kAxisNames[kMaxAxes] = {"X Axis",     "Y Axis",     "Z Axis", "X Rotation",
                                          "Y Rotation", "Z Rotation", "Slider", "Slider"};

// Instance GUIDs carry SDL's joystick instance id in their first field.
const GUID kInstanceMark = {0, 0x5344, 0x4c4a, {'s', 't', 'a', 'n', 'd', 'i', 'n', 0}};

GUID InstanceGuid(SDL_JoystickID instance)
{
  GUID guid = kInstanceMark;
  guid.Data1 = static_cast<unsigned int>(instance);
  return guid;
}

// Reverses InstanceGuid. Everything after Data1 must match the mark, so a GUID from elsewhere is
// refused and the output is left unwritten.
bool InstanceOf(REFGUID guid, SDL_JoystickID* instance)
{
  if (std::memcmp(&guid.Data2, &kInstanceMark.Data2, sizeof(GUID) - sizeof(guid.Data1)) != 0) return false;
  *instance = static_cast<SDL_JoystickID>(guid.Data1);
  return true;
}

BYTE DeviceType(SDL_JoystickType type)
{
  switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
    case SDL_JOYSTICK_TYPE_ARCADE_PAD:
      return DI8DEVTYPE_GAMEPAD;
    case SDL_JOYSTICK_TYPE_WHEEL:
      return DI8DEVTYPE_DRIVING;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
      return DI8DEVTYPE_FLIGHT;
    case SDL_JOYSTICK_TYPE_THROTTLE:
    case SDL_JOYSTICK_TYPE_GUITAR:
    case SDL_JOYSTICK_TYPE_DRUM_KIT:
    case SDL_JOYSTICK_TYPE_DANCE_PAD:
      return DI8DEVTYPE_SUPPLEMENTAL;
    default:
      return DI8DEVTYPE_JOYSTICK;
  }
}

// A null name becomes an empty text; a long one is cut to MAX_PATH - 1 characters and still
// terminated.
void CopyName(CHAR* to, const char* name) { std::snprintf(to, MAX_PATH, "%s", name ? name : ""); }

// The index means something only while the device list stands still, so EnumDevices calls this
// with SDL's joystick lock held.
DIDEVICEINSTANCEA Describe(int index)
{
  DIDEVICEINSTANCEA instance = {};
  instance.dwSize = sizeof(instance);
  instance.guidInstance = InstanceGuid(SDL_JoystickGetDeviceInstanceID(index));
  // The product GUID as Windows makes it from the USB ids.
  instance.guidProduct = {
      unsigned(SDL_JoystickGetDeviceProduct(index)) << 16 | SDL_JoystickGetDeviceVendor(index),
      0x0000,
      0x0000,
      {0x00, 0x00, 'P', 'I', 'D', 'V', 'I', 'D'}};
  instance.dwDevType = DeviceType(SDL_JoystickGetDeviceType(index));
  CopyName(instance.tszInstanceName, SDL_JoystickNameForIndex(index));
  CopyName(instance.tszProductName, SDL_JoystickNameForIndex(index));
  instance.wUsagePage = 0x01;  // generic desktop
  // HID usages of the generic desktop page: 0x05 is a game pad, 0x04 a joystick.
  instance.wUsage = instance.dwDevType == DI8DEVTYPE_GAMEPAD ? 0x05 : 0x04;
  return instance;
}

// An SDL axis value (-32768 to 32767) scaled into a range.
LONG Scale(Sint16 value, LONG minimum, LONG maximum)
{
  // Worked in 64 bits because both the span and its product with the axis value can exceed a
  // 32-bit LONG. For the range -1000 to 1000, a centred axis gives 32768 * 2000 / 65535 = 1000,
  // hence 0; -32768 and 32767 land exactly on the two ends.
  long long span = (long long)maximum - minimum;
  return LONG(minimum + ((long long)value + 32768) * span / 65535);
}

// Directions are hundredths of a degree clockwise from up. A centred hat gives all bits set,
// because 0 already means up.
DWORD Pov(Uint8 hat)
{
  switch (hat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    default:
      return 0xFFFFFFFFu;
  }
}

// One opened joystick. A caller sets the data format, acquires the device, and then alternates
// Poll, which reads SDL into m_state, with GetDeviceState, which copies m_state out. Ranges and
// format can be changed only while the device is not acquired.
class Device final : public winapi::ComObject<IDirectInputDevice8A> {
 public:
  // Takes over the opened joystick and closes it in the destructor. SDL reports a failed count as
  // a negative number, which the clamp turns into none; the upper limits keep the loops inside the
  // arrays of DIJOYSTATE2.
  explicit Device(SDL_Joystick* joystick)
      : ComObject(kIID_IDirectInputDevice8A),
        m_joystick(joystick),
        m_axes(std::clamp(SDL_JoystickNumAxes(joystick), 0, kMaxAxes)),
        m_buttons(std::clamp(SDL_JoystickNumButtons(joystick), 0, kMaxButtons)),
        m_povs(std::clamp(SDL_JoystickNumHats(joystick), 0, kMaxPovs))
  {
    // The range an axis reports until SetProperty changes it: the full 16 bits, starting at zero.
    std::fill(std::begin(m_minimum), std::end(m_minimum), 0);
    std::fill(std::begin(m_maximum), std::end(m_maximum), 65535);
  }

  HRESULT STDMETHODCALLTYPE EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context,
                                        DWORD flags) override
  {
    if (!callback) return DIERR_INVALIDPARAM;
    std::vector<DIDEVICEOBJECTINSTANCEA> objects;
    // Axes 0 to 5 take offsets 0 to 20 and axes 6 and 7 are the sliders at 24 and 28, the same
    // places Read fills.
    for (int i = 0; i < m_axes; ++i)
      Add(objects, DIDFT_ABSAXIS, i, i < 6 ? DWORD(i) * 4 : kSliderOffset + DWORD(i - 6) * 4, kAxisNames[i]);
    for (int i = 0; i < m_buttons; ++i) {
      char name[32];
      std::snprintf(name, sizeof(name), "Button %d", i);
      Add(objects, DIDFT_PSHBUTTON, i, kButtonOffset + DWORD(i), name);
    }
    for (int i = 0; i < m_povs; ++i) Add(objects, DIDFT_POV, i, kPovOffset + DWORD(i) * 4, "Hat Switch");
    for (const DIDEVICEOBJECTINSTANCEA& object : objects) {
      // DIDFT_ALL is zero, so it needs its own test: masking with it would leave out every object.
      if (flags != DIDFT_ALL && !(DIDFT_GETTYPE(object.dwType) & flags)) continue;
      if (callback(&object, context) == DIENUM_STOP) break;
    }
    return DI_OK;
  }

  HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) override
  {
    // The property is recognised by the address of its GUID, not by its contents, so a copy of the
    // GUID would not match.
    if (&property != &DIPROP_RANGE) return DIERR_UNSUPPORTED;
    if (!header || header->dwSize != sizeof(DIPROPRANGE) || header->dwHeaderSize != sizeof(DIPROPHEADER))
      return DIERR_INVALIDPARAM;
    if (m_acquired) return DIERR_ACQUIRED;
    const auto* range = reinterpret_cast<const DIPROPRANGE*>(header);
    if (range->lMin >= range->lMax) return DIERR_INVALIDPARAM;
    if (Failing(standin::kFailSetRange)) return DIERR_GENERIC;
    int first = 0, last = m_axes;
    if (header->dwHow == DIPH_BYID) {
      // The id is the one EnumObjects reported, with type and instance number packed together.
      // Axis 2 gives first = 2 and last = 3, so one axis is changed; DIPH_DEVICE keeps the full
      // span and changes them all.
      first = DIDFT_GETINSTANCE(header->dwObj);
      if (!(DIDFT_GETTYPE(header->dwObj) & DIDFT_AXIS) || first >= m_axes) return DIERR_OBJECTNOTFOUND;
      last = first + 1;
    } else if (header->dwHow != DIPH_DEVICE || header->dwObj != 0) {
      return DIERR_INVALIDPARAM;
    }
    for (int i = first; i < last; ++i) {
      // The new range takes effect at the next Poll; the state already stored keeps its old
      // scaling.
      m_minimum[i] = range->lMin;
      m_maximum[i] = range->lMax;
    }
    return DI_OK;
  }

  HRESULT STDMETHODCALLTYPE Acquire() override
  {
    // A data format has to be set before the device can be acquired.
    if (!m_formatSet) return DIERR_INVALIDPARAM;
    if (!SDL_JoystickGetAttached(m_joystick)) return DIERR_UNPLUGGED;
    // S_FALSE is still a success code, so acquiring twice is no error. An unplugged device has
    // been reported before this point.
    if (m_acquired) return S_FALSE;
    m_acquired = true;
    return DI_OK;
  }

  HRESULT STDMETHODCALLTYPE Unacquire() override
  {
    if (!m_acquired) return DI_NOEFFECT;
    m_acquired = false;
    return DI_OK;
  }

  HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD size, LPVOID state) override
  {
    if (!state || size != sizeof(DIJOYSTATE2)) return DIERR_INVALIDPARAM;
    if (!m_acquired) return DIERR_NOTACQUIRED;
    if (!SDL_JoystickGetAttached(m_joystick)) {
      // The loss is reported once as DIERR_INPUTLOST; later calls get DIERR_NOTACQUIRED until
      // Acquire succeeds again.
      m_acquired = false;
      return DIERR_INPUTLOST;
    }
    // Hands out the snapshot of the last successful Poll without asking SDL, so repeated calls
    // between two polls give the same state.
    std::memcpy(state, &m_state, sizeof(m_state));
    return DI_OK;
  }

  HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override
  {
    if (!format || format->dwDataSize != sizeof(DIJOYSTATE2)) return DIERR_INVALIDPARAM;
    if (m_acquired) return DIERR_ACQUIRED;
    // Just the fact that a format was accepted is kept; the layout is fixed.
    m_formatSet = true;
    return DI_OK;
  }

  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD flags) override
  {
    bool exclusive = flags & DISCL_EXCLUSIVE, shared = flags & DISCL_NONEXCLUSIVE;
    bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
    // Equal flags mean that both or neither of a pair were given. Exactly one of each pair is
    // required; the level itself is not stored.
    return exclusive == shared || foreground == background ? DIERR_INVALIDPARAM : DI_OK;
  }

  HRESULT STDMETHODCALLTYPE Poll() override
  {
    if (!m_acquired) return DIERR_NOTACQUIRED;
    // SDL answers axis, button and attachment queries from values this call refreshes, so it has
    // to come before the check and Read.
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(m_joystick)) {
      m_acquired = false;
      return DIERR_INPUTLOST;
    }
    Read();
    // Runs after the snapshot is stored, so input the hook changes shows up at the next Poll at
    // the earliest.
    if (standin::JoystickPollHook hook = g_pollHook.load()) hook();
    return DI_OK;
  }

 private:
  ~Device() override { SDL_JoystickClose(m_joystick); }

  static void Add(std::vector<DIDEVICEOBJECTINSTANCEA>& objects, DWORD type, int instance, DWORD offset,
                  const char* name)
  {
    DIDEVICEOBJECTINSTANCEA object = {};
    object.dwSize = sizeof(object);
    object.dwOfs = offset;
    // Packs the instance number into the id that SetProperty later takes apart.
    object.dwType = type | DIDFT_MAKEINSTANCE(instance);
    CopyName(object.tszName, name);
    objects.push_back(object);
  }

  void Read()
  {
    // Built from zero and stored whole, so axes and buttons the device lacks read 0, while missing
    // hats are set to centred below.
    DIJOYSTATE2 state = {};
    LONG* axes[kMaxAxes] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                            &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
    for (int i = 0; i < m_axes; ++i)
      *axes[i] = Scale(SDL_JoystickGetAxis(m_joystick, i), m_minimum[i], m_maximum[i]);
    for (int i = 0; i < kMaxPovs; ++i)
      state.rgdwPOV[i] = i < m_povs ? Pov(SDL_JoystickGetHat(m_joystick, i)) : 0xFFFFFFFFu;
    // DirectInput marks a pressed button by the high bit of its byte.
    for (int i = 0; i < m_buttons; ++i) state.rgbButtons[i] = SDL_JoystickGetButton(m_joystick, i) ? 0x80 : 0;
    m_state = state;
  }

  SDL_Joystick* m_joystick;
  const int m_axes, m_buttons, m_povs;
  LONG m_minimum[kMaxAxes];
  LONG m_maximum[kMaxAxes];
  bool m_formatSet = false;
  bool m_acquired = false;
  DIJOYSTATE2 m_state = {};
};

// Lists the joysticks and opens them. The instance GUID that EnumDevices reports is what
// CreateDevice turns back into an SDL joystick.
class DirectInput final : public winapi::ComObject<IDirectInput8A> {
 public:
  DirectInput() : ComObject(IID_IDirectInput8A) {}

  HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8A* device,
                                         LPUNKNOWN outer) override
  {
    if (!device) return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (outer) return DIERR_NOAGGREGATION;
    SDL_JoystickID id;
    if (!InstanceOf(instance, &id) || Failing(standin::kFailCreateDevice)) return DIERR_DEVICENOTREG;
    // The lock keeps the index found for this id valid until the joystick is open; a device coming
    // or going in between could shift it.
    SDL_LockJoysticks();
    int index = winapi::DeviceIndexOf(id);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    SDL_UnlockJoysticks();
    // Also reached when the joystick was listed earlier but has since been removed, as its id then
    // has no index.
    if (!joystick) return DIERR_DEVICENOTREG;
    *device = new Device(joystick);
    return DI_OK;
  }

  HRESULT STDMETHODCALLTYPE EnumDevices(DWORD deviceType, LPDIENUMDEVICESCALLBACKA callback, LPVOID context,
                                        DWORD) override
  {
    if (!callback) return DIERR_INVALIDPARAM;
    if (Failing(standin::kFailEnumDevices)) return DIERR_GENERIC;
    // Every joystick is attached; the callback runs without SDL's lock held.
    std::vector<DIDEVICEINSTANCEA> devices;
    // Lets SDL notice joysticks plugged in or removed since the last update before they are
    // counted.
    SDL_JoystickUpdate();
    SDL_LockJoysticks();
    for (int index = 0, count = SDL_NumJoysticks(); index < count; ++index) {
      DIDEVICEINSTANCEA device = Describe(index);
      // The filter is either a device class or a single device type, compared with the type part
      // of dwDevType.
      bool wanted = deviceType == DI8DEVCLASS_ALL || deviceType == DI8DEVCLASS_GAMECTRL ||
                    deviceType == GET_DIDEVICE_TYPE(device.dwDevType);
      if (wanted) devices.push_back(device);
    }
    SDL_UnlockJoysticks();
    for (const DIDEVICEINSTANCEA& device : devices)
      if (callback(&device, context) == DIENUM_STOP) break;
    return DI_OK;
  }
};

}  // namespace

void standin::FailJoystickCalls(unsigned faults) { g_faults = faults; }
void standin::SetJoystickPollHook(JoystickPollHook hook) { g_pollHook = hook; }

bool winapi::JoystickFaultSet(unsigned fault) { return Failing(fault); }

HRESULT WINAPI DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, LPVOID* out, LPUNKNOWN outer)
{
  if (!out) return DIERR_INVALIDPARAM;
  *out = nullptr;
  // Exactly version 0x0800 is accepted; lower and higher numbers get different errors.
  if (version < 0x0800) return DIERR_OLDDIRECTINPUTVERSION;
  if (version > 0x0800) return DIERR_BETADIRECTINPUTVERSION;
  if (outer) return DIERR_NOAGGREGATION;
  if (!winapi::SameGuid(iid, IID_IDirectInput8A)) return DIERR_NOINTERFACE;
  // Joysticks are started after the argument checks, so a call with bad arguments does not start
  // them.
  if (Failing(standin::kFailDirectInputCreate) || !winapi::StartJoysticks()) return E_FAIL;
  *out = static_cast<IDirectInput8A*>(new DirectInput);
  return DI_OK;
}
