#include "support/TestEngine.h"

#include <windows.h>

#include <mutex>
#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "core/run/Engine.h"
#include "core/base/String.h"
#include "platform/windows/run/Entry.h"
#include "render/Renderer.h"
#include "support/TestWindow.h"
#ifdef _WIN32
#include "support/WindowsHooks.h"
namespace hooks = tyn_test;
#else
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
  HWND window = CreateWin(GetModuleHandleW(nullptr), width, height, cString("TYN"), 0, 0, 0);
  if (!window) return false;
#ifdef _WIN32
  g_engineWindowProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&IgnoreDeactivation)));
#endif
  TYN::InitGL(window);
  return true;
}

void StopEngine() { TYN::CleanUp(); }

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
