#include "support/TestEngine.h"

#include <windows.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "core/Engine.h"
#include "core/base/String.h"
#include "platform/windows/Entry.h"
#include "render/Renderer.h"
#include "standin/testing.h"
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
  HWND window = CreateWin(GetModuleHandleW(nullptr), width, height, cString("TYN"), 0, 0, 0);
  if (!window) return false;
  TYN::InitGL(window);
  return true;
}

void StopEngine() { TYN::CleanUp(); }

void CatchMessageBoxes(bool catching) { standin::SetMessageBoxHook(catching ? CatchBox : nullptr); }

std::vector<std::string>& CaughtMessageBoxes()
{
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace tyn_test
