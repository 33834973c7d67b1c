// The platform half of the engine's start-up and clean-up: timer resolution,
// the GL context and its extensions, COM, Media Foundation, WinSock, touch,
// DirectInput with the joystick enumeration thread, sensors.
#include <winsock2.h>
#include <windows.h>
#include <mmsystem.h>

#include "core/video/Capture.h"
#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/base/Error.h"
#include "core/run/FrameDriver.h"
#include "core/base/IdTable.h"
#include "core/input/Input.h"
#include "core/base/MathCommands.h"
#include "platform/seam/Sensors.h"
#include "core/base/String.h"
#include "core/run/TextEntry.h"
#include "platform/windows/base/PlatformState.h"
#include "platform/windows/PlatformJoystick.h"
#include "platform/windows/ProcAddress.h"
#include "render/GLFunctions.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "scene3d/Camera.h"

#include <cstdlib>

namespace TYN {

namespace {

// Brings the Windows side of the engine up and takes it down again. PlatformInitGL stores the
// window, makes the GL context and sets the device size, then has PlatformInitCommon start the
// services that do not draw, the default shaders and the text entry overlay. What has been started
// is kept as flags and handles in PlatformState(), which later calls test before they act. System
// functions that may be absent are looked up by name at run time and tested for null before use.
// PlatformCleanUp clears the flags, so a new start is possible.
typedef HRESULT(WINAPI* DwmIsCompositionEnabledFunction)(BOOL* enabled);
typedef HRESULT(WINAPI* DwmFlushFunction)();
typedef LONG(WINAPI* RtlGetVersionFunction)(PRTL_OSVERSIONINFOW info);
typedef HRESULT(WINAPI* MFStartupFunction)(ULONG version, DWORD flags);
typedef HRESULT(WINAPI* MFShutdownFunction)();

// Both stay null until PlatformInitGL finds the compositor's library; until then composition
// counts as off and a flush does nothing.
DwmIsCompositionEnabledFunction g_dwmIsCompositionEnabled = nullptr;
DwmFlushFunction g_dwmFlush = nullptr;
HMODULE g_mediaFoundation = nullptr;

// MF_VERSION of the Media Foundation SDK (0x0002 << 16 | 0x0070) and
// MFSTARTUP_FULL.
constexpr ULONG kMediaFoundationVersion = 0x00020070;
constexpr DWORD kMediaFoundationStartFull = 0;

const char* const kMissingGLFeatures =
    "Your graphics card does not support one or more OpenGL features required by this program. "
    "Please check if there are any driver updates available for your card.";

// The Windows version; false on a system without RtlGetVersion.
bool GetWindowsVersion(DWORD* major, DWORD* minor)
{
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (!ntdll) return false;
  auto getVersion = GetProcAs<RtlGetVersionFunction>(ntdll, "RtlGetVersion");
  if (!getVersion) return false;
  RTL_OSVERSIONINFOW info = {};
  // RtlGetVersion expects the structure's size to be filled in before the call, and returns 0 on
  // success.
  info.dwOSVersionInfoSize = sizeof(info);
  if (getVersion(&info) != 0) return false;
  *major = info.dwMajorVersion;
  *minor = info.dwMinorVersion;
  return true;
}

// Windows XP to 7 never use Media Foundation; anything else probes it.
bool ProbeMediaFoundation()
{
  DWORD major = 0, minor = 0;
  if (GetWindowsVersion(&major, &minor)) {
    // 5.1 and 5.2 are the XP generation, 6.0 is Vista and 6.1 is Windows 7. Version 6.2 or 10.0
    // goes on to the load test, as does a system whose version cannot be read.
    if ((major == 5 && (minor == 1 || minor == 2)) || (major == 6 && minor <= 1)) return false;
  }
  HMODULE library = LoadLibraryA("mfplat.dll");
  if (!library) return false;
  // Only the library's presence is tested here; StartMediaFoundation loads it again and keeps it.
  FreeLibrary(library);
  return true;
}

void StartMediaFoundation()
{
  g_mediaFoundation = LoadLibraryA("mfplat.dll");
  if (!g_mediaFoundation) return;
  auto startup = GetProcAs<MFStartupFunction>(g_mediaFoundation, "MFStartup");
  if (startup) startup(kMediaFoundationVersion, kMediaFoundationStartFull);
}

void StopMediaFoundation()
{
  // Null when the library was not loaded or has been released already, so a repeated call does
  // nothing.
  if (!g_mediaFoundation) return;
  auto shutdown = GetProcAs<MFShutdownFunction>(g_mediaFoundation, "MFShutdown");
  if (shutdown) shutdown();
  FreeLibrary(g_mediaFoundation);
  g_mediaFoundation = nullptr;
}

}  // namespace

bool PlatformCompositionEnabled()
{
  if (!g_dwmIsCompositionEnabled) return false;
  BOOL enabled = FALSE;
  // A failed query counts as composition being off.
  return SUCCEEDED(g_dwmIsCompositionEnabled(&enabled)) && enabled;
}

void PlatformDwmFlush()
{
  if (g_dwmFlush) g_dwmFlush();
}

void PlatformSetWindow(cWindowHandle window) { PlatformState().window = static_cast<HWND>(window); }
cWindowHandle PlatformGetWindow() { return PlatformState().window; }
void* PlatformGetJoystickThread() { return PlatformState().joystickThread; }

void PlatformInitGL(cWindowHandle windowHandle)
{
  HWND window = static_cast<HWND>(windowHandle);
  // Asks for a timer period of 1 ms; PlatformCleanUp gives it back with timeEndPeriod(1).
  timeBeginPeriod(1);
  PlatformState().window = window;
  // The set-up below runs once, while a repeated call still takes over the window handle.
  if (PlatformState().glInitialised) return;
  PlatformState().glInitialised = true;
  if (!cRenderer::CreateGLContext(window)) return;

  if (!GetMouseRecord(0)) MakeMouseRecord(0);

  if (!cRenderer::LoadGLExtensions()) {
    // A program that cannot run must not look as if it ended well.
    ShowMessage(kMissingGLFeatures);
    std::exit(1);
  }
  cRenderer::GetMaxTextureSize();
  cRenderer::SetPixelAlignment(1);

  RECT client = {};
  GetClientRect(window, &client);
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  SetDeviceSize(width, height);
  // A client area without height would divide by zero, so it gets the ratio 1; 1280 x 720 gives
  // about 1.78.
  cCamera::SetAllAspectRatio(height != 0 ? float(width) / float(height) : 1.0f);

  // Finds the library only if the process has it loaded already, and adds no reference, so there
  // is nothing to free.
  HMODULE dwm = GetModuleHandleA("Dwmapi.dll");
  PlatformState().dwmAvailable = dwm != nullptr;
  if (dwm) {
    g_dwmIsCompositionEnabled = GetProcAs<DwmIsCompositionEnabledFunction>(dwm, "DwmIsCompositionEnabled");
    g_dwmFlush = GetProcAs<DwmFlushFunction>(dwm, "DwmFlush");
  }

  PlatformInitCommon();

  // When SetVSync leaves the pacing to the compositor it does not touch the swap interval, so the
  // interval is set to 0 first; otherwise a frame could wait twice.
  if (gl.SwapIntervalEXT) gl.SwapIntervalEXT(0);
  SetVSync(1);
}

void PlatformInitCommon()
{
  PlatformState().mediaFoundationAvailable = ProbeMediaFoundation();

  // The flag pairs one CoInitializeEx with one CoUninitialize in PlatformCleanUp.
  if (!PlatformState().comInitialised) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    PlatformState().comInitialised = true;
  }
  if (PlatformState().mediaFoundationAvailable) StartMediaFoundation();

  // The reading that seeds the random generator is also the clock's zero.
  long long counter = PlatformRestartTimer();
  // The cast keeps the low 32 bits of the counter, the part that changes fastest.
  SetRandomSeed(static_cast<unsigned int>(counter));

  WSADATA winsock;
  if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) {
    ReportError(cString("WSAStartup failed"));
    return;
  }

  // The handle is kept because the function pointer is valid only while the library stays loaded.
  if (!PlatformState().user32) {
    PlatformState().user32 = LoadLibraryA("USER32.dll");
    if (PlatformState().user32)
      PlatformState().isTouchWindow =
          GetProcAs<IsTouchWindowFunction>(PlatformState().user32, "IsTouchWindow");
  }

  PlatformStartJoysticks();
  // Compiling shaders needs a current GL context, so this function must run after the context is
  // made.
  cShader::CreateDefaultShaders();
  CreateTextEntryOverlay();
  PlatformStartSensors();
}

void PlatformCleanUp()
{
  if (PlatformState().user32) FreeLibrary(PlatformState().user32);
  PlatformState().user32 = nullptr;
  PlatformState().isTouchWindow = nullptr;

  if (PlatformState().glInitialised) PlatformReleaseSensors();
  timeEndPeriod(1);

  if (PlatformState().mediaFoundationAvailable) {
    // The video goes first, since it may hold a Media Foundation session that must not outlive the
    // shutdown.
    if (PlatformHasVideo()) PlatformDeleteVideo();
    StopMediaFoundation();
  }

  WSACleanup();
  if (PlatformState().comInitialised) {
    CoUninitialize();
    PlatformState().comInitialised = false;
  }
  cRenderer::DestroyGLContext();
  PlatformState().glInitialised = false;
}

int PlatformIsTouchWindow()
{
  // Returns 0 as well where the system has no IsTouchWindow, or before start-up and after
  // clean-up.
  if (!PlatformState().isTouchWindow || !PlatformState().glInitialised || !PlatformState().window) return 0;
  return PlatformState().isTouchWindow(PlatformState().window, nullptr) ? 1 : 0;
}

}  // namespace TYN
