// COM objects: the IUnknown interface, class creation and proxy security. The
// stand-in's only creatable class is the WMI locator (wbemidl.h); the other
// objects it hands out (XAudio2, DirectInput) come from their own entry
// points.
#pragma once
#include "winapi/base.h"

#define STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_ALL 0x17

#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)

// A Win32 error code as an HRESULT of the Win32 facility.
#define ERROR_NOT_FOUND 1168L
#define HRESULT_FROM_WIN32(code) \
  ((HRESULT)(code) <= 0 ? (HRESULT)(code) : (HRESULT)(((code)&0x0000FFFF) | (7 << 16) | 0x80000000))

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

extern const IID IID_IUnknown;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
  const unsigned char* x = reinterpret_cast<const unsigned char*>(&a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(&b);
  for (size_t i = 0; i < sizeof(GUID); ++i)
    if (x[i] != y[i]) return false;
  return true;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

// A new object of the class with the interface asked for; REGDB_E_CLASSNOTREG
// (and *object null) for a class the stand-in does not have.
HRESULT WINAPI CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);

// Task memory: blocks that COM objects hand to their callers (and take from
// them), freed by whichever side ends up owning them.
LPVOID WINAPI CoTaskMemAlloc(SIZE_T bytes);
void WINAPI CoTaskMemFree(LPVOID block);

// Security of calls through a proxy. The stand-in's objects live in the
// process, so the settings are checked for shape and otherwise not used.
#define RPC_C_AUTHN_NONE 0
#define RPC_C_AUTHN_WINNT 10
#define RPC_C_AUTHN_DEFAULT 0xFFFFFFFFu
#define RPC_C_AUTHZ_NONE 0
#define RPC_C_AUTHN_LEVEL_DEFAULT 0
#define RPC_C_AUTHN_LEVEL_CALL 3
#define RPC_C_IMP_LEVEL_IMPERSONATE 3
#define EOAC_NONE 0
typedef void* RPC_AUTH_IDENTITY_HANDLE;

HRESULT WINAPI CoSetProxyBlanket(IUnknown* proxy, DWORD authnService, DWORD authzService,
                                 OLECHAR* serverPrincipal, DWORD authnLevel, DWORD impersonationLevel,
                                 RPC_AUTH_IDENTITY_HANDLE authInfo, DWORD capabilities);
