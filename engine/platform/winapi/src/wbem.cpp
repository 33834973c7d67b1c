// WMI of the stand-in: the Plug and Play entities of SDL's joysticks.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

#include "com_internal.h"
#include "joystick_internal.h"
#include "standin/joystick_testing.h"

// Answers WMI's listing of Plug and Play devices from SDL's joysticks. Control runs down a chain:
// CreateWbemLocator makes a Locator, ConnectServer a Services, CreateInstanceEnum an Entities, and
// Next the Entity objects, whose one readable property is DeviceID. The ID strings are gathered
// when the enumerator is made, so a joystick plugged in later shows up only in a new enumerator.
const CLSID CLSID_WbemLocator = {
    0x4590f811, 0x1d3a, 0x11d0, {0x89, 0x1f, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};
const IID IID_IWbemLocator = {0xdc12a687, 0x737f, 0x11cf, {0x88, 0x4d, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};
static const IID kIID_IWbemServices = {
    0x9556dc99, 0x828c, 0x11cf, {0xa3, 0x7e, 0x00, 0xaa, 0x00, 0x32, 0x40, 0xc7}};
static const IID kIID_IEnumWbemClassObject = {
    0x027947e1, 0xd731, 0x11ce, {0xa3, 0x57, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
static const IID kIID_IWbemClassObject = {
    0xdc12a681, 0x737f, 0x11cf, {0x88, 0x4d, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};

namespace {

// Ignores case. A null matches nothing, not even another null, and the last comparison rejects a
// mere prefix, since only one of the two texts has then ended.
bool SameText(const WCHAR* a, const WCHAR* b)
{
  if (!a || !b) return false;
  for (; *a && *b; ++a, ++b)
    if (std::towlower(wint_t(*a)) != std::towlower(wint_t(*b))) return false;
  return *a == *b;
}

// "HID\VID_045E&PID_028E&IG_00\..." for a game controller, as Windows names
// XInput devices; the same without "&IG_00" for any other joystick.
std::wstring DeviceId(int index)
{
  char text[96];
  // The instance ID keeps two joysticks of the same model apart: instance 3 ends in
  // "7&00000003&0&0000". Unlike the index, it does not shift when another device is removed.
  std::snprintf(text, sizeof(text), "HID\\VID_%04X&PID_%04X%s\\7&%08X&0&0000",
                SDL_JoystickGetDeviceVendor(index), SDL_JoystickGetDeviceProduct(index),
                SDL_IsGameController(index) ? "&IG_00" : "",
                unsigned(SDL_JoystickGetDeviceInstanceID(index)));
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

class Entity final : public winapi::ComObject<IWbemClassObject> {
 public:
  explicit Entity(std::wstring deviceId) : ComObject(kIID_IWbemClassObject), m_deviceId(std::move(deviceId))
  {
  }

  HRESULT STDMETHODCALLTYPE Get(LPCWSTR name, LONG, VARIANT* value, CIMTYPE* type, LONG* flavor) override
  {
    if (!name) return WBEM_E_INVALID_PARAMETER;
    if (!SameText(name, L"DeviceID")) return WBEM_E_NOT_FOUND;
    if (type) *type = 8;  // CIM_STRING
    if (flavor) *flavor = 0;
    if (value) {
      // The variant's former content is overwritten, not freed. The string is a fresh copy that
      // the caller releases, so it may outlive this object.
      value->vt = VT_BSTR;
      value->bstrVal = SysAllocString(m_deviceId.c_str());
    }
    return WBEM_S_NO_ERROR;
  }

 private:
  std::wstring m_deviceId;
};

class Entities final : public winapi::ComObject<IEnumWbemClassObject> {
 public:
  explicit Entities(std::vector<std::wstring> deviceIds)
      : ComObject(kIID_IEnumWbemClassObject), m_deviceIds(std::move(deviceIds))
  {
  }

  HRESULT STDMETHODCALLTYPE Next(LONG, ULONG count, IWbemClassObject** objects, ULONG* returned) override
  {
    if (!objects || !returned) return WBEM_E_INVALID_PARAMETER;
    ULONG given = 0;
    // The position lasts between calls. With three devices and a count of 2, the first call gives
    // two and WBEM_S_NO_ERROR, the second gives one and WBEM_S_FALSE. The timeout is ignored, as
    // the list is already in memory.
    for (; given < count && m_next < m_deviceIds.size(); ++given)
      objects[given] = new Entity(m_deviceIds[m_next++]);
    *returned = given;
    return given == count ? WBEM_S_NO_ERROR : WBEM_S_FALSE;
  }

 private:
  std::vector<std::wstring> m_deviceIds;
  size_t m_next = 0;
};

class Services final : public winapi::ComObject<IWbemServices> {
 public:
  Services() : ComObject(kIID_IWbemServices) {}

  HRESULT STDMETHODCALLTYPE CreateInstanceEnum(const BSTR className, LONG, IWbemContext*,
                                               IEnumWbemClassObject** instances) override
  {
    if (!instances) return WBEM_E_INVALID_PARAMETER;
    *instances = nullptr;
    if (!SameText(className, L"Win32_PNPEntity")) return WBEM_E_INVALID_CLASS;
    std::vector<std::wstring> deviceIds;
    // Without a joystick subsystem the call still succeeds, with an enumerator that is empty.
    if (winapi::StartJoysticks()) {
      SDL_JoystickUpdate();
      // The lock keeps the count and the indices valid together until each ID has been built.
      SDL_LockJoysticks();
      for (int index = 0, count = SDL_NumJoysticks(); index < count; ++index)
        deviceIds.push_back(DeviceId(index));
      SDL_UnlockJoysticks();
    }
    *instances = new Entities(std::move(deviceIds));
    return WBEM_S_NO_ERROR;
  }
};

class Locator final : public winapi::ComObject<IWbemLocator> {
 public:
  Locator() : ComObject(IID_IWbemLocator) {}

  HRESULT STDMETHODCALLTYPE ConnectServer(const BSTR resource, const BSTR, const BSTR, const BSTR, LONG,
                                          const BSTR, IWbemContext*, IWbemServices** services) override
  {
    if (!services) return WBEM_E_INVALID_PARAMETER;
    *services = nullptr;
    if (winapi::JoystickFaultSet(standin::kFailWmiConnect)) return WBEM_E_FAILED;
    // Unescaped, the accepted names are \\.\root\cimv2 and root\cimv2, in either case of letters.
    if (!SameText(resource, L"\\\\.\\root\\cimv2") && !SameText(resource, L"root\\cimv2"))
      return WBEM_E_INVALID_NAMESPACE;
    *services = new Services;
    return WBEM_S_NO_ERROR;
  }
};

}  // namespace

HRESULT winapi::CreateWbemLocator(REFIID iid, LPVOID* object)
{
  // On a refused interface *object is left as it was.
  if (!SameGuid(iid, IID_IWbemLocator) && !SameGuid(iid, IID_IUnknown)) return E_NOINTERFACE;
  *object = static_cast<IWbemLocator*>(new Locator);
  return S_OK;
}
