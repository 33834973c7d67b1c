#include "support/TestEngine.h"

#include <windows.h>

#include <mutex>
#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "core/Engine.h"
#include "core/base/String.h"
#include "platform/windows/Entry.h"
#include "render/Renderer.h"
#ifndef _WIN32
#include "standin/testing.h"
#endif
#include "support/TestWindow.h"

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
  static bool tried = false;
  static bool ready = false;
  if (tried) return ready;
  tried = true;
  HWND window = MakeTestWindow(L"TYNGLTEST", L"GL", WS_POPUP, 320, 240);
  if (!window) return false;
  ShowWindow(window, SW_SHOW);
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

bool StartEngine(int width, int height)
{
#ifndef _WIN32
  // Test programs share one display: a window of another one coming or going
  // must not release the keys a test holds.
  standin::IgnoreDisplayFocus(true);
#endif
  HWND window = CreateWin(GetModuleHandleW(nullptr), width, height, cString("TYN"), 0, 0, 0);
  if (!window) return false;
  TYN::InitGL(window);
  return true;
}

void StopEngine() { TYN::CleanUp(); }

// On Windows there is no hook: boxes and reports go to the system.
void CatchMessageBoxes(bool catching)
{
#ifndef _WIN32
  standin::SetMessageBoxHook(catching ? CatchBox : nullptr);
#endif
}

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
#ifndef _WIN32
  standin::SetDebugOutputHook(on ? CollectReport : nullptr);
#endif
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
