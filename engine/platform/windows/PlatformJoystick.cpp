// DirectInput and XInput under the engine's joysticks: the enumeration
// thread that fills the slots once at start, the WMI query that tells XInput
// pads among the DirectInput devices, and the per-frame device poll.
#include "platform/windows/PlatformJoystick.h"

#include <objbase.h>
#include <oleauto.h>
#include <process.h>
#include <wbemidl.h>
#include <xinput.h>

#include <cwchar>
#include <mutex>

#include "core/input/Joystick.h"
#include "core/base/Error.h"
#include "core/base/MathCommands.h"
#include "core/base/String.h"
#include "platform/windows/base/PlatformState.h"

namespace TYN {

namespace {

// The standard extended joystick state's axes run over this range, which a
// reading divides by 32768.
constexpr LONG kAxisMinimum = -32767;
constexpr LONG kAxisMaximum = 32768;
constexpr float kAxisScale = 1.0f / 32768.0f;

// Only the enumeration thread writes the slots, so it may read them plainly;
// a slot is published with its record complete.
int FirstEmptySlot(cJoystickSlot* slots)
{
  for (int slot = 0; slot < kMaxJoysticks; ++slot)
    if (!slots[slot].load(std::memory_order_relaxed)) return slot;
  return -1;
}

void Publish(cJoystickSlot& slot, cJoystick* joystick) { slot.store(joystick, std::memory_order_release); }

// Made before the enumeration thread starts, and not changed while it runs.
IDirectInput8A* DirectInput() { return static_cast<IDirectInput8A*>(PlatformState().directInput); }

IDirectInputDevice8A* Device(const cJoystick& joystick)
{
  return static_cast<IDirectInputDevice8A*>(joystick.m_pDevice);
}

unsigned __stdcall EnumThreadEntry(void* slots)
{
  return JoystickEnumThread(static_cast<cJoystickSlot*>(slots));
}

// Releases a COM object when it goes out of scope.
template <class Interface>
struct Held {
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
  if (SUCCEEDED(entity->Get(L"DeviceID", 0, &value, nullptr, nullptr)) && value.vt == VT_BSTR &&
      value.bstrVal && std::wcsstr(value.bstrVal, L"IG_")) {
    unsigned int vendor = IdAfter(value.bstrVal, L"VID_", L"VID_%4X");
    unsigned int productId = IdAfter(value.bstrVal, L"PID_", L"PID_%4X");
    pad = ((productId << 16) | vendor) == static_cast<unsigned int>(product.Data1);
  }
  VariantClear(&value);
  return pad;
}

}  // namespace

void PlatformStartJoysticks()
{
  cPlatformState& state = PlatformState();
  // A second start waits for the first scan: one thread at a time fills the
  // slots.
  if (state.joystickThread) {
    WaitForSingleObject(state.joystickThread, INFINITE);
    CloseHandle(state.joystickThread);
    state.joystickThread = nullptr;
  }
  if (state.directInput) {
    DirectInput()->Release();
    state.directInput = nullptr;
  }

  LPVOID directInput = nullptr;
  HRESULT result = DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                      &directInput, nullptr);
  if (FAILED(result) || !directInput) {
    ReportWarning(cString("Failed to initialise DirectInput"));
    return;
  }
  state.directInput = directInput;
  state.joystickThread =
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EnumThreadEntry, g_pJoystick, 0, nullptr));
}

void WaitForJoystickDetection()
{
  if (HANDLE thread = PlatformState().joystickThread) WaitForSingleObject(thread, INFINITE);
}

void WaitForJoystickThread() { WaitForJoystickDetection(); }

unsigned int JoystickEnumThread(cJoystickSlot* slots)
{
  IDirectInput8A* directInput = DirectInput();
  HRESULT result = directInput ? directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumJoystickDevice, slots,
                                                          DIEDFL_ATTACHEDONLY)
                               : E_POINTER;
  if (FAILED(result)) ReportWarning(cString("Failed to enumerate DirectInput devices"));

  for (DWORD user = 0; user < XUSER_MAX_COUNT; ++user) {
    XINPUT_STATE state = {};
    if (XInputGetState(user, &state) != ERROR_SUCCESS) continue;
    int slot = FirstEmptySlot(slots);
    if (slot < 0) break;
    Publish(slots[slot], new cJoystick(static_cast<unsigned int>(user), "XInput Device"));
  }
  return 0;
}

BOOL CALLBACK EnumJoystickDevice(LPCDIDEVICEINSTANCEA instance, LPVOID table)
{
  cJoystickSlot* slots = static_cast<cJoystickSlot*>(table);
  // XInput pads are taken through XInput instead.
  if (IsXInputPad(instance->guidProduct)) return DIENUM_CONTINUE;
  BYTE type = GET_DIDEVICE_TYPE(instance->dwDevType);
  if (type < DI8DEVTYPE_JOYSTICK || type > DI8DEVTYPE_1STPERSON) return DIENUM_CONTINUE;
  int slot = FirstEmptySlot(slots);
  if (slot < 0) return DIENUM_STOP;

  IDirectInputDevice8A* device = nullptr;
  if (FAILED(DirectInput()->CreateDevice(instance->guidInstance, &device, nullptr)) || !device) {
    cString warning("Failed to create DirectInput device: ");
    warning.Append(instance->tszProductName);
    ReportWarning(warning);
    return DIENUM_CONTINUE;
  }
  cJoystick* joystick = new cJoystick(device, instance->tszProductName);
  device->EnumObjects(SetJoystickAxisRange, device, DIDFT_ALL);
  device->SetDataFormat(&c_dfDIJoystick2);
  if (HWND window = PlatformState().window)
    device->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  device->Acquire();
  Publish(slots[slot], joystick);
  return DIENUM_CONTINUE;
}

BOOL CALLBACK SetJoystickAxisRange(LPCDIDEVICEOBJECTINSTANCEA object, LPVOID device)
{
  if (object->dwType & DIDFT_ABSAXIS) {
    DIPROPRANGE range = {};
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwHow = DIPH_BYID;
    range.diph.dwObj = object->dwType;
    range.lMin = kAxisMinimum;
    range.lMax = kAxisMaximum;
    if (FAILED(static_cast<IDirectInputDevice8A*>(device)->SetProperty(DIPROP_RANGE, &range.diph)))
      ReportWarning(cString("Failed to set DirectInput axis range"));
  }
  return DIENUM_CONTINUE;
}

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
    if (FAILED(entities.object->Next(kTimeout, kBatch, batch, &returned)) || returned == 0) break;
    for (ULONG i = 0; i < returned; ++i) {
      if (!found && batch[i]) found = EntityIsPad(batch[i], product);
      if (batch[i]) batch[i]->Release();
    }
  }
  return found;
}

}  // namespace TYN

cJoystick::~cJoystick()
{
  if (m_iKind == kDirectInput && m_pDevice) {
    TYN::Device(*this)->Unacquire();
    TYN::Device(*this)->Release();
  }
}

int cJoystick::Poll()
{
  if (m_iKind == kXInput) {
    // A pad that has gone is looked for again about once in 101 frames.
    if (!m_iConnected && TYN::RandomRange(0, 100) != 0) return 0;
    XINPUT_STATE state = {};
    if (XInputGetState(m_iUserIndex, &state) != ERROR_SUCCESS) {
      m_iConnected = 0;
      return 0;
    }
    m_iConnected = 1;
    const XINPUT_GAMEPAD& pad = state.Gamepad;
    m_fX = pad.sThumbLX * TYN::kAxisScale;
    m_fY = pad.sThumbLY * -TYN::kAxisScale;  // up is negative
    m_fZ = pad.bLeftTrigger / 255.0f;
    m_fRX = pad.sThumbRX * TYN::kAxisScale;
    m_fRY = pad.sThumbRY * -TYN::kAxisScale;
    m_fRZ = pad.bRightTrigger / 255.0f;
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
    for (int i = 0; i < 16; ++i) m_iButtons[i] = (pad.wButtons & kButtons[i]) ? 1 : 0;
    return 1;
  }

  IDirectInputDevice8A* device = TYN::Device(*this);
  if (FAILED(device->Poll())) {
    HRESULT acquired = device->Acquire();
    while (acquired == DIERR_INPUTLOST) acquired = device->Acquire();
    if (FAILED(acquired)) {
      m_iConnected = 0;
      return 0;
    }
  }
  DIJOYSTATE2 state;
  if (FAILED(device->GetDeviceState(sizeof(state), &state))) {
    m_iConnected = 0;
    return 0;
  }
  m_iConnected = 1;
  m_fX = state.lX * TYN::kAxisScale;
  m_fY = state.lY * TYN::kAxisScale;
  m_fZ = state.lZ * TYN::kAxisScale;
  m_fRX = state.lRx * TYN::kAxisScale;
  m_fRY = state.lRy * TYN::kAxisScale;
  m_fRZ = state.lRz * TYN::kAxisScale;
  for (int i = 0; i < 2; ++i) m_iSlider[i] = state.rglSlider[i];
  for (int i = 0; i < 4; ++i) m_iPOV[i] = state.rgdwPOV[i];
  for (int i = 0; i < kButtons; ++i) m_iButtons[i] = state.rgbButtons[i] ? 1 : 0;
  return 1;
}
