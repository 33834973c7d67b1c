// COM objects: the IUnknown interface and class creation. The stand-in has
// no registered COM classes, so CoCreateInstance finds none; the objects it
// hands out otherwise (XAudio2) come from their own entry points.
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

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

extern const IID IID_IUnknown;

// Fails with REGDB_E_CLASSNOTREG for every class, leaving *object null.
HRESULT WINAPI CoCreateInstance(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);
