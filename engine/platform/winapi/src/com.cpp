// COM class creation and proxy security of the stand-in, and its strings and
// variants.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <portabledevicetypes.h>
#include <propidl.h>
#include <sensorsapi.h>
#include <wbemidl.h>

#include <cstdlib>
#include <cwchar>

#include "com_internal.h"
#include "standin/joystick_testing.h"

std::atomic<int> winapi::g_liveComAllocations{0};

int standin::LiveComAllocations() { return winapi::g_liveComAllocations.load(); }

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// A class id is held by address and compared by value through SameGuid.
struct CreatableClass {
  const CLSID* id;
  HRESULT (*create)(REFIID iid, LPVOID* object);
};
const CreatableClass kClasses[] = {
    {&CLSID_WbemLocator, winapi::CreateWbemLocator},
    {&CLSID_SensorManager, winapi::CreateSensorManager},
    {&CLSID_PortableDeviceValues, winapi::CreatePortableDeviceValues},
};

}  // namespace

HRESULT WINAPI CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object)
{
  if (!object) return E_POINTER;
  *object = nullptr;
  // The classes are offered in-process only, so a context without that bit fails even for a listed
  // class id.
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  for (const CreatableClass& creatable : kClasses) {
    if (!winapi::SameGuid(classId, *creatable.id)) continue;
    // Checked after the match, so an unknown class with an outer object still gets
    // REGDB_E_CLASSNOTREG.
    if (outer) return CLASS_E_NOAGGREGATION;
    return creatable.create(iid, object);
  }
  return REGDB_E_CLASSNOTREG;
}

// malloc(0) may return null, which a caller would take for a failure, so an empty request gets one
// byte.
LPVOID WINAPI CoTaskMemAlloc(SIZE_T bytes) { return std::malloc(bytes ? bytes : 1); }

void WINAPI CoTaskMemFree(LPVOID block) { std::free(block); }

HRESULT WINAPI CoSetProxyBlanket(IUnknown* proxy, DWORD, DWORD, OLECHAR*, DWORD, DWORD,
                                 RPC_AUTH_IDENTITY_HANDLE, DWORD)
{
  return proxy ? S_OK : E_INVALIDARG;
}

// A BSTR is preceded by its length in bytes and followed by a terminator.
BSTR WINAPI SysAllocString(const OLECHAR* text)
{
  if (!text) return nullptr;
  size_t length = std::wcslen(text);
  auto* block = static_cast<UINT*>(std::malloc(sizeof(UINT) + (length + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  // The prefix leaves out the terminator: "abc" with a 4-byte OLECHAR takes 4 + 16 = 20 bytes and
  // stores 12.
  block[0] = UINT(length * sizeof(OLECHAR));
  BSTR string = reinterpret_cast<BSTR>(block + 1);
  std::wmemcpy(string, text, length + 1);
  ++winapi::g_liveComAllocations;
  return string;
}

void WINAPI SysFreeString(BSTR text)
{
  if (!text) return;
  // The block malloc returned starts one UINT before the text, so only strings from SysAllocString
  // may be passed here.
  std::free(reinterpret_cast<UINT*>(text) - 1);
  --winapi::g_liveComAllocations;
}

UINT WINAPI SysStringLen(BSTR text)
{
  return text ? reinterpret_cast<UINT*>(text)[-1] / UINT(sizeof(OLECHAR)) : 0;
}

void WINAPI VariantInit(VARIANT* value)
{
  // Only the tag is written. It has to be set before VariantClear, which would otherwise act on a
  // leftover tag and pointer.
  if (value) value->vt = VT_EMPTY;
}

HRESULT WINAPI VariantClear(VARIANT* value)
{
  if (!value) return E_INVALIDARG;
  if (value->vt == VT_BSTR) SysFreeString(value->bstrVal);
  // The new tag makes a second clear harmless, as the string is not freed twice.
  value->vt = VT_EMPTY;
  return S_OK;
}
