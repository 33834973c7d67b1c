// DirectInput creation of the stand-in: an empty interface object.
#include <windows.h>
#include <dinput.h>

struct IDirectInput8A {
  int unused;
};

const GUID IID_IDirectInput8A = {
    0xbf798030, 0x483a, 0x4da2, {0xaa, 0x99, 0x5d, 0x64, 0xed, 0x36, 0x97, 0x00}};

namespace {
IDirectInput8A g_directInput;
}

HRESULT WINAPI DirectInput8Create(HINSTANCE, DWORD version, REFIID, LPVOID* out, LPUNKNOWN)
{
  if (!out) return E_FAIL;
  if (version < 0x0800) {
    *out = nullptr;
    return DIERR_OLDDIRECTINPUTVERSION;
  }
  *out = &g_directInput;
  return S_OK;
}
