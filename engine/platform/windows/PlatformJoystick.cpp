// DirectInput and XInput under the engine's joysticks: the enumeration
// thread that finds the controllers once at start, the WMI query that tells
// XInput pads among the DirectInput devices, and the per-frame device reads.
#include "platform/windows/PlatformJoystick.h"

#include <objbase.h>
#include <oleauto.h>
#include <process.h>
#include <wbemidl.h>
#include <xinput.h>

#include <cwchar>
#include <mutex>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "platform/seam/Input.h"
#include "platform/windows/base/PlatformState.h"

namespace TYN {

namespace {

// The standard extended joystick state's axes run over this range, which a
// reading divides by 32768.
constexpr LONG kAxisMinimum = -32767;
constexpr LONG kAxisMaximum = 32768;
// The scale takes 32768 to exactly 1.0 and -32767 to about -0.99997. XInput's thumb sticks reach
// -32768, which gives exactly -1.0.
constexpr float kAxisScale = 1.0f / 32768.0f;

// Made before the enumeration thread starts, and not changed while it runs.
IDirectInput8A* DirectInput() { return static_cast<IDirectInput8A*>(PlatformState().directInput); }

// Registered by the input before any start.
unsigned int (*g_pJoystickScan)() = nullptr;

// Adapts the registered scan to the signature that _beginthreadex needs. PlatformStartJoysticks
// returns before making the thread when no scan is registered, so the pointer is not null here.
unsigned __stdcall EnumThreadEntry(void*) { return g_pJoystickScan(); }

// Releases a COM object when it goes out of scope.
template <class Interface>
struct Held {
  // Calls that return an interface write straight into this field, and the holder then owns that
  // reference. Copying is deleted because two holders would release it twice.
  Interface* object = nullptr;
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held()
  {
    if (object) object->Release();
  }
};

// Frees a BSTR when it goes out of scope.
struct HeldString {
  // WMI takes BSTRs, which carry a length before the text, so a plain wide literal will not do.
  // The pointer is null when the allocation fails, and users check it.
  BSTR text;
  explicit HeldString(const OLECHAR* value) : text(SysAllocString(value)) {}
  HeldString(const HeldString&) = delete;
  HeldString& operator=(const HeldString&) = delete;
  ~HeldString() { SysFreeString(text); }
};

// The hexadecimal id after a marker such as "VID_" in a device id; 0 when it
// is missing or cannot be read.
unsigned int IdAfter(const WCHAR* deviceId, const WCHAR* marker, const WCHAR* format)
{
  // The format repeats the marker because the scan starts at the marker itself. With
  // "VID_045E&PID_028E", the marker "VID_" and the format "VID_%4X" give 0x045E; %4X stops after
  // four digits.
  const WCHAR* at = std::wcsstr(deviceId, marker);
  unsigned int id = 0;
  if (!at || std::swscanf(at, format, &id) != 1) return 0;
  return id;
}

// Whether one Plug and Play entity is an XInput device of the product.
bool EntityIsPad(IWbemClassObject* entity, const GUID& product)
{
  VARIANT value;
  VariantInit(&value);
  bool pad = false;
  // The "IG_" in a device id marks an XInput device. The variant type is tested before the string
  // is read, since the property may come back as null.
  if (SUCCEEDED(entity->Get(L"DeviceID", 0, &value, nullptr, nullptr)) && value.vt == VT_BSTR &&
      value.bstrVal && std::wcsstr(value.bstrVal, L"IG_")) {
    unsigned int vendor = IdAfter(value.bstrVal, L"VID_", L"VID_%4X");
    unsigned int productId = IdAfter(value.bstrVal, L"PID_", L"PID_%4X");
    // DirectInput packs the product id in the high half of Data1 and the vendor id in the low
    // half. Vendor 0x045E with product 0x028E makes 0x028E045E.
    pad = ((productId << 16) | vendor) == static_cast<unsigned int>(product.Data1);
  }
  VariantClear(&value);
  return pad;
}

}  // namespace

// Must come before PlatformStartJoysticks. Without a scan, a start only tears down the old state
// and returns.
void PlatformSetJoystickScan(unsigned int (*scan)()) { g_pJoystickScan = scan; }

void PlatformStartJoysticks()
{
  cPlatformState& state = PlatformState();
  // A second start waits for the first scan: one thread at a time fills the
  // slots.
  if (state.joystickThread) {
    // The wait must come before DirectInput is released below, because the scan running on that
    // thread may still be using the object.
    WaitForSingleObject(state.joystickThread, INFINITE);
    CloseHandle(state.joystickThread);
    state.joystickThread = nullptr;
  }
  if (state.directInput) {
    DirectInput()->Release();
    state.directInput = nullptr;
  }

  if (!g_pJoystickScan) return;
  LPVOID directInput = nullptr;
  HRESULT result = DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                      &directInput, nullptr);
  if (FAILED(result) || !directInput) {
    ReportWarning(cString("Failed to initialise DirectInput"));
    return;
  }
  // Stored before the thread is made, since the scan reads it from the shared state through
  // DirectInput(). If the thread cannot be made, the handle stays null and
  // PlatformWaitForJoysticks returns at once.
  state.directInput = directInput;
  state.joystickThread =
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EnumThreadEntry, nullptr, 0, nullptr));
}

void PlatformWaitForJoysticks()
{
  // The handle stays open, so this can be called repeatedly; the next start closes it. With no
  // thread there is nothing to wait for.
  if (HANDLE thread = PlatformState().joystickThread) WaitForSingleObject(thread, INFINITE);
}

// Fills the sink in two passes: DirectInput devices through EnumJoystickDevice, then the XInput
// slots. A failed first pass only warns, so pads are still found without DirectInput.
void PlatformFindJoysticks(cJoystickSink& sink)
{
  IDirectInput8A* directInput = DirectInput();
  HRESULT result = directInput ? directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumJoystickDevice, &sink,
                                                          DIEDFL_ATTACHEDONLY)
                               : E_POINTER;
  if (FAILED(result)) ReportWarning(cString("Failed to enumerate DirectInput devices"));

  for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user) {
    XINPUT_STATE state = {};
    // An empty slot reports an error and is skipped rather than ending the loop, as pads need not
    // fill the slots in order: slot 2 may be in use while slot 1 is empty.
    if (XInputGetState(user, &state) != ERROR_SUCCESS) continue;
    if (!sink.HasRoom()) break;
    sink.AddPad(static_cast<unsigned int>(user), "XInput Device");
  }
}

BOOL CALLBACK EnumJoystickDevice(LPCDIDEVICEINSTANCEA instance, LPVOID context)
{
  cJoystickSink& sink = *static_cast<cJoystickSink*>(context);
  // XInput pads are taken through XInput instead.
  if (IsXInputPad(instance->guidProduct)) return DIENUM_CONTINUE;
  BYTE type = GET_DIDEVICE_TYPE(instance->dwDevType);
  // The DirectInput 8 type codes from joystick to first-person controller are contiguous, so one
  // range test admits gamepads, wheels and flight sticks and drops the rest.
  if (type < DI8DEVTYPE_JOYSTICK || type > DI8DEVTYPE_1STPERSON) return DIENUM_CONTINUE;
  // Asked before the device is created, so that no device is made that the sink could not take.
  if (!sink.HasRoom()) return DIENUM_STOP;

  IDirectInputDevice8A* device = nullptr;
  if (FAILED(DirectInput()->CreateDevice(instance->guidInstance, &device, nullptr)) || !device) {
    cString warning("Failed to create DirectInput device: ");
    warning.Append(instance->tszProductName);
    ReportWarning(warning);
    return DIENUM_CONTINUE;
  }
  // Range, data format and cooperative level are all set before Acquire, because DirectInput
  // refuses to change them on an acquired device.
  device->EnumObjects(SetJoystickAxisRange, device, DIDFT_ALL);
  device->SetDataFormat(&c_dfDIJoystick2);
  // Exclusive foreground access is lost when the window loses the focus. PlatformReadDevice
  // acquires the device again after that.
  if (HWND window = PlatformState().window)
    device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  device->Acquire();
  // The device reference goes to the sink without a Release here. PlatformReleaseDevice is the
  // call that gives it up.
  sink.AddDevice(device, instance->tszProductName);
  return DIENUM_CONTINUE;
}

BOOL CALLBACK SetJoystickAxisRange(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID device)
{
  // Relative axes, buttons and hats have no range to set and pass through untouched.
  if (object->dwType & DIDFT_ABSAXIS) {
    DIPROPRANGE range = {};
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    // Selecting by id makes dwObj the object's own type and instance value, so the range applies
    // to this axis and not to the whole device.
    range.diph.dwHow = DIPH_BYID;
    range.diph.dwObj = object->dwType;
    range.lMin = kAxisMinimum;
    range.lMax = kAxisMaximum;
    if (FAILED(static_cast<IDirectInputDevice8A*>(device)->SetProperty(DIPROP_RANGE, &range.diph)))
      ReportWarning(cString("Failed to set DirectInput axis range"));
  }
  return DIENUM_CONTINUE;
}

// Each failed step returns false, so the device is then treated as a plain DirectInput one. Every
// call walks the Plug and Play entities again, which is slow work suited to the enumeration
// thread.
bool IsXInputPad(const GUID& product)
{
  static std::once_flag comStarted;
  std::call_once(comStarted, [] { CoInitializeEx(nullptr, COINIT_MULTITHREADED); });

  Held<IWbemLocator> locator;
  if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                              reinterpret_cast<LPVOID*>(&locator.object))) ||
      !locator.object)
    return false;
  HeldString space(L"\\\\.\\root\\cimv2");
  Held<IWbemServices> services;
  if (!space.text ||
      FAILED(locator.object->ConnectServer(space.text, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                           &services.object)) ||
      !services.object)
    return false;
  // The WMI proxy needs this security setting before the query: the server must be able to
  // impersonate the caller to answer it.
  if (FAILED(CoSetProxyBlanket(services.object, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                               RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE)))
    return false;
  HeldString className(L"Win32_PNPEntity");
  Held<IEnumWbemClassObject> entities;
  if (!className.text ||
      FAILED(services.object->CreateInstanceEnum(className.text, 0, nullptr, &entities.object)) ||
      !entities.object)
    return false;

  constexpr ULONG kBatch = 20;
  constexpr LONG kTimeout = 10000;
  bool found = false;
  while (!found) {
    IWbemClassObject* batch[kBatch] = {};
    ULONG returned = 0;
    // A failure, the end of the list and a timeout of 10 seconds without an entity all leave the
    // loop with found still false.
    if (FAILED(entities.object->Next(kTimeout, kBatch, batch, &returned)) || returned == 0) break;
    for (ULONG i = 0; i < returned; ++i) {
      // After a match the rest of the batch is no longer examined, but each entity is still
      // released, because Next handed over a reference for each one.
      if (!found && batch[i]) found = EntityIsPad(batch[i], product);
      if (batch[i]) batch[i]->Release();
    }
  }
  return found;
}

// Returns 0 and leaves the outputs untouched when the pad does not answer, otherwise 1. The axes
// come out as left stick, left trigger, right stick, right trigger.
int PlatformReadPad(unsigned int userIndex, float axes[6], uint8_t buttons[16])
{
  XINPUT_STATE state = {};
  if (XInputGetState(userIndex, &state) != ERROR_SUCCESS) return 0;
  const XINPUT_GAMEPAD& pad = state.Gamepad;
  axes[0] = pad.sThumbLX * kAxisScale;
  // XInput counts up as positive, so the vertical axes are negated: a stick pushed fully up reads
  // 32767 and becomes about -0.99997.
  axes[1] = pad.sThumbLY * -kAxisScale;  // up is negative
  // Triggers run from 0 to 255 and become 0 to 1, without a negative half, unlike the sticks.
  axes[2] = pad.bLeftTrigger / 255.0f;
  axes[3] = pad.sThumbRX * kAxisScale;
  axes[4] = pad.sThumbRY * -kAxisScale;
  axes[5] = pad.bRightTrigger / 255.0f;
  // Buttons 1 to 16; 11 and 12 have no XInput button.
  static const WORD kButtons[16] = {XINPUT_GAMEPAD_A,
                                    XINPUT_GAMEPAD_B,
                                    XINPUT_GAMEPAD_X,
                                    XINPUT_GAMEPAD_Y,
                                    XINPUT_GAMEPAD_LEFT_SHOULDER,
                                    XINPUT_GAMEPAD_RIGHT_SHOULDER,
                                    XINPUT_GAMEPAD_BACK,
                                    XINPUT_GAMEPAD_START,
                                    XINPUT_GAMEPAD_LEFT_THUMB,
                                    XINPUT_GAMEPAD_RIGHT_THUMB,
                                    0,
                                    0,
                                    XINPUT_GAMEPAD_DPAD_LEFT,
                                    XINPUT_GAMEPAD_DPAD_UP,
                                    XINPUT_GAMEPAD_DPAD_RIGHT,
                                    XINPUT_GAMEPAD_DPAD_DOWN};
  // A zero mask matches no bit, so buttons[10] and buttons[11] are 0 on each read.
  for (int i = 0; i < 16; ++i) buttons[i] = (pad.wButtons & kButtons[i]) ? 1 : 0;
  return 1;
}

int PlatformReadDevice(void* handle, float axes[6], int32_t sliders[2], uint32_t povs[4], uint8_t buttons[64])
{
  IDirectInputDevice8A* device = static_cast<IDirectInputDevice8A*>(handle);
  // Poll fails while the device is not acquired, for example after a loss of focus. A device that
  // cannot be acquired gives 0, with the outputs left as they were.
  if (FAILED(device->Poll())) {
    HRESULT acquired = device->Acquire();
    while (acquired == DIERR_INPUTLOST) acquired = device->Acquire();
    if (FAILED(acquired)) return 0;
  }
  DIJOYSTATE2 state;
  if (FAILED(device->GetDeviceState(sizeof(state), &state))) return 0;
  axes[0] = state.lX * kAxisScale;
  axes[1] = state.lY * kAxisScale;
  axes[2] = state.lZ * kAxisScale;
  axes[3] = state.lRx * kAxisScale;
  axes[4] = state.lRy * kAxisScale;
  axes[5] = state.lRz * kAxisScale;
  // Sliders and hats are passed on raw: they are not multiplied by the axis scale, and a centred
  // hat keeps DirectInput's own marker value.
  for (int i = 0; i < 2; ++i) sliders[i] = state.rglSlider[i];
  for (int i = 0; i < 4; ++i) povs[i] = state.rgdwPOV[i];
  // The format carries 128 buttons, of which the first 64 are passed on. DirectInput sets the high
  // bit of a pressed button's byte, reduced here to 1.
  for (int i = 0; i < 64; ++i) buttons[i] = state.rgbButtons[i] ? 1 : 0;
  return 1;
}

void PlatformReleaseDevice(void* handle)
{
  IDirectInputDevice8A* device = static_cast<IDirectInputDevice8A*>(handle);
  // Unacquire comes first, while the reference is still held; the handle must not be used after
  // Release.
  device->Unacquire();
  device->Release();
}

}  // namespace TYN
