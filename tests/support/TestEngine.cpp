#include "support/TestEngine.h"

#include <windows.h>

#include <mutex>
#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "core/display/Display.h"
#include "core/display/FrameDriverInternal.h"
#include "core/run/Engine.h"
#include "core/base/String.h"
#include "platform/seam/Window.h"
#include "platform/windows/run/Entry.h"
#include "render/Renderer.h"
#include "support/TestWindow.h"
#ifdef _WIN32
#include "support/WindowsHooks.h"
namespace hooks = tyn_test;
// The program's import table entry, which every call goes through.
extern "C" decltype(&wglCreateContext) __imp_wglCreateContext;
#else
#include "standin/gl_testing.h"
#include "standin/testing.h"
namespace hooks = standin;
#endif

namespace tyn_test {

namespace {

int CatchBox(HWND, const char* text, const char*, UINT)
{
  CaughtMessageBoxes().push_back(text ? text : "");
  return IDOK;
}

}  // namespace

#ifdef _WIN32
namespace {
decltype(&wglCreateContext) g_systemCreateContext = nullptr;
bool g_keepObjects = false;
HGLRC g_keeper = nullptr;  // never current, never deleted

HGLRC WINAPI CreateContextInTheGroup(HDC dc)
{
  const HGLRC context = g_systemCreateContext(dc);
  if (!context || !g_keepObjects) return context;
  if (!g_keeper) g_keeper = g_systemCreateContext(dc);
  if (g_keeper) wglShareLists(g_keeper, context);
  return context;
}
}  // namespace

void KeepObjectsAcrossContexts(bool keep)
{
  if (!g_systemCreateContext)
    g_systemCreateContext = RedirectImport(&__imp_wglCreateContext, &CreateContextInTheGroup);
  g_keepObjects = keep;
}
#endif

void PrepareProgram()
{
  // Built-in shaders, images and buffers outlive a started engine's clean-up,
  // which deletes its context: they keep naming objects that still exist
  // when a later test starts the engine, or draws, again.
  hooks::KeepObjectsAcrossContexts(true);
}

bool StartGL()
{
  // The window and its context are made on the first call; the context again
  // when no context is current any more: a started engine's clean-up, in an
  // earlier suite of the program, destroys the context it made last. While
  // the engine's own context is current, tests draw in it.
  static bool tried = false;
  static HWND window = nullptr;
  static bool ready = false;
  if (tried && (!ready || wglGetCurrentContext())) return ready;
  tried = true;
  ready = false;
  if (!window) {
    window = MakeTestWindow(L"TYNGLTEST", L"GL", WS_POPUP, 320, 240);
    if (!window) return false;
    ShowWindow(window, SW_SHOW);
  }
  if (!cRenderer::CreateGLContext(window) || !cRenderer::LoadGLExtensions()) return false;
  cRenderer::GetMaxTextureSize();
  cRenderer::SetPixelAlignment(1);
  ready = true;
  return true;
}

void* GLEntryPoint(const char* name)
{
#ifdef _WIN32
  return reinterpret_cast<void*>(wglGetProcAddress(name));
#else
  // The system's GL library exports every entry point it has.
  return dlsym(RTLD_DEFAULT, name);
#endif
}

#ifdef _WIN32
namespace {
WNDPROC g_engineWindowProc = nullptr;

// Ahead of the engine's window procedure: the window's loss of activation is
// not passed on, as no test of a started engine posts one.
LRESULT CALLBACK IgnoreDeactivation(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
    return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(g_engineWindowProc, window, message, wParam, lParam);
}
}  // namespace
#endif

bool StartEngine(int width, int height)
{
  // Test programs share one display: a window of another one coming or going
  // must not release the keys a test holds.
#ifndef _WIN32
  standin::IgnoreDisplayFocus(true);
#endif
  // The frame limiter as a process starts it, whatever an earlier start in
  // the program set (a sync rate, vsync, the way it waits).
  TYN::GetPacing() = TYN::cPacing();
  HWND window = CreateWin(GetModuleHandleW(nullptr), width, height, cString("TYN"), 0, 0, 0);
  if (!window) return false;
#ifdef _WIN32
  g_engineWindowProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&IgnoreDeactivation)));
#endif
  TYN::InitGL(window);
  return true;
}

void StopEngine()
{
  HWND window = static_cast<HWND>(TYN::PlatformGetWindow());
  TYN::CleanUp();
  // The engine's window goes with it (no later test meets its messages), and
  // the display has no window any more: cameras made from now on take the
  // aspect of a program that never had one, as the first test did.
  if (window) DestroyWindow(window);
  TYN::PlatformSetWindow(nullptr);
  TYN::SetDeviceSize(0, 0);
}

Size DesktopSize()
{
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  return {desktop.right - desktop.left, desktop.bottom - desktop.top};
}

void CatchMessageBoxes(bool catching) { hooks::SetMessageBoxHook(catching ? CatchBox : nullptr); }

namespace {
// Reports come from worker threads too.
std::mutex g_reportsLock;
std::string g_reports;
void CollectReport(const char* text)
{
  std::lock_guard<std::mutex> guard(g_reportsLock);
  g_reports += text;
}
}  // namespace

void CaptureReports(bool on)
{
  std::lock_guard<std::mutex> guard(g_reportsLock);
  g_reports.clear();
  hooks::SetDebugOutputHook(on ? CollectReport : nullptr);
}

std::vector<std::string> TakeReports()
{
  std::lock_guard<std::mutex> guard(g_reportsLock);
  std::vector<std::string> reports;
  std::size_t start = 0, end;
  while ((end = g_reports.find('\n', start)) != std::string::npos) {
    std::string line = g_reports.substr(start, end - start);
    if (line.rfind("    > ", 0) == 0) line = line.substr(6);
    reports.push_back(line);
    start = end + 1;
  }
  g_reports.clear();
  return reports;
}

std::vector<std::string>& CaughtMessageBoxes()
{
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace tyn_test
