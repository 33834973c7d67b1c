// The WGL half of the renderer: the context on the game window, the lookup
// of the entry points and the buffer swap.
#include <windows.h>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "platform/seam/Window.h"

#include <cstdio>
#include <cstring>

namespace {

// WGL_ARB_pixel_format attributes.
const int kWglDrawToWindow = 0x2001;
const int kWglAcceleration = 0x2003;
const int kWglSupportOpenGL = 0x2010;
const int kWglDoubleBuffer = 0x2011;
const int kWglColorBits = 0x2014;
const int kWglAlphaBits = 0x201B;
const int kWglDepthBits = 0x2022;
const int kWglStencilBits = 0x2023;
// Unlike its neighbours this is a value, not an attribute name: it is what kWglAcceleration is set
// to in the list below.
const int kWglFullAcceleration = 0x2027;
const int kWglSampleBuffers = 0x2041;
const int kWglSamples = 0x2042;

// The extension is not exported by the system library, so it is called through this type. WINAPI
// must stay, because a wrong calling convention would corrupt the stack on 32-bit builds.
typedef BOOL(WINAPI* ChoosePixelFormatARBProc)(HDC dc, const int* intAttributes, const FLOAT* floatAttributes,
                                               UINT maxFormats, int* formats, UINT* formatCount);

// One window, device context and GL context for the process, shared by creation, swap and
// destruction. The window belongs to the caller and is not destroyed here.
HWND g_window = nullptr;
HDC g_dc = nullptr;
HGLRC g_context = nullptr;

// This description serves the temporary window and also the game window's fallback. It has no
// field for multisampling, which is why the extension is tried first.
PIXELFORMATDESCRIPTOR Descriptor()
{
  PIXELFORMATDESCRIPTOR pfd;
  std::memset(&pfd, 0, sizeof(pfd));
  pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SUPPORT_COMPOSITION;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cAlphaBits = 8;
  pfd.cDepthBits = 24;
  pfd.cStencilBits = 0;
  pfd.iLayerType = PFD_MAIN_PLANE;
  return pfd;
}

bool Fail(const char* text)
{
  TYN::ReportErrorText(text);
  return false;
}

// A message with the Windows error code in place of its %d.
bool FailWithCode(const char* format)
{
  // The error code is read before Fail reports anything, so that reporting cannot replace it.
  char buffer[256];
  std::snprintf(buffer, sizeof(buffer), format, static_cast<int>(GetLastError()));
  return Fail(buffer);
}

// The temporary window whose context answers the pixel-format extension;
// it is gone (with its context) when this returns. The class stays
// registered for the rest of the process.
struct TempWindow {
  HWND window = nullptr;
  HDC dc = nullptr;
  HGLRC context = nullptr;

  // The order matters: the context is made not current and deleted while its device context still
  // exists, then the device context is released, then the window goes. The tests let a half-made
  // window be cleaned up after an early return.
  ~TempWindow()
  {
    if (context) {
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(context);
    }
    if (window) {
      if (dc) ReleaseDC(window, dc);
      DestroyWindow(window);
    }
  }
};

}  // namespace

// Runs in two stages. A temporary window and context make the multisample lookup available, then
// the game window gets its format and context. Two windows are needed because Windows lets a
// window's pixel format be set only once. After success the new context is current on the calling
// thread.
bool TYN::PlatformCreateGLContext(cWindowHandle windowHandle)
{
  HWND window = static_cast<HWND>(windowHandle);
  g_window = window;
  g_dc = GetDC(window);
  if (!g_dc) return Fail("Failed to get DC");

  const PIXELFORMATDESCRIPTOR pfd = Descriptor();
  int format = 0;
  {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass;
    std::memset(&windowClass, 0, sizeof(windowClass));
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(104));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // Windows takes a system colour here as its index plus one, so that colour 0 is not mistaken
    // for no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = L"TYNOPENGLWINDOW2";
    RegisterClassExW(&windowClass);  // fails harmlessly when already registered

    TempWindow temp;
    // The window has no visible style and is never shown; it exists only to own a device context.
    temp.window = CreateWindowExW(0, L"TYNOPENGLWINDOW2", L"",
                                  WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, 0, 1, 1,
                                  nullptr, nullptr, instance, nullptr);
    if (!temp.window) return Fail("Failed to create temp window");
    temp.dc = GetDC(temp.window);
    if (!temp.dc) return Fail("Failed to get temp DC");
    const int tempFormat = ChoosePixelFormat(temp.dc, &pfd);
    if (tempFormat == 0) return Fail("Temp choose Format Failed");
    if (!SetPixelFormat(temp.dc, tempFormat, &pfd)) return FailWithCode("Temp set Pixel Format Failed: %d");
    temp.context = wglCreateContext(temp.dc);
    // wglGetProcAddress answers only while a context is current, so this must succeed before the
    // lookup.
    if (!temp.context || !wglMakeCurrent(temp.dc, temp.context)) return Fail("Temp wglMakeCurrent Failed");

    // The extension is asked and used while the temporary context is
    // current; it and its window go at the end of this block.
    auto choose = reinterpret_cast<ChoosePixelFormatARBProc>(
        reinterpret_cast<void (*)()>(wglGetProcAddress("wglChoosePixelFormatARB")));
    // A driver without the extension leaves format at 0 without a warning, and the plain choice
    // below takes over.
    if (choose) {
      // The list is name and value pairs ended by a zero: 24 colour bits, 8 alpha, 24 depth, no
      // stencil, double buffering and 4 samples per pixel.
      const int attributes[] = {kWglDrawToWindow,
                                1,
                                kWglSupportOpenGL,
                                1,
                                kWglAcceleration,
                                kWglFullAcceleration,
                                kWglColorBits,
                                24,
                                kWglAlphaBits,
                                8,
                                kWglDepthBits,
                                24,
                                kWglStencilBits,
                                0,
                                kWglDoubleBuffer,
                                1,
                                kWglSampleBuffers,
                                1,
                                kWglSamples,
                                4,
                                0,
                                0};
      const FLOAT floatAttributes[] = {0, 0};
      int chosen = 0;
      UINT count = 0;
      // The question is put for the game window's device context although the temporary context is
      // current. The call can succeed with no match, so the count is tested as well.
      if (choose(g_dc, attributes, floatAttributes, 1, &chosen, &count) && count >= 1) {
        format = chosen;
      } else {
        TYN::ReportWarning("Multisample Choose Format Failed");
      }
    }
  }

  // No pixel format has the number 0, so it stands for nothing chosen yet. The fallback gives a
  // window without the requested multisampling.
  if (format == 0) {
    format = ChoosePixelFormat(g_dc, &pfd);
    if (format == 0) return Fail("Choose Format Failed");
  }
  // The format must be set before the context is created, because the context takes its pixel
  // format from the device context.
  if (!SetPixelFormat(g_dc, format, &pfd)) return FailWithCode("Set Pixel Format Failed: %d");
  g_context = wglCreateContext(g_dc);
  if (!g_context || !wglMakeCurrent(g_dc, g_context)) return Fail("Make Current Failed");
  return true;
}

// Needs a current context. For the OpenGL 1.1 functions, which opengl32.dll exports itself,
// Windows returns null here.
void* TYN::PlatformGetGLProcAddress(const char* name)
{
  return reinterpret_cast<void*>(wglGetProcAddress(name));
}

// Also cleans up after a creation that failed halfway, when there is a device context but no GL
// context. The cleared handles make a second call do nothing. Call it on the thread where the
// context is current.
void TYN::PlatformDestroyGLContext()
{
  if (g_dc && g_context) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(g_context);
    g_context = nullptr;
  }
  if (g_window && g_dc) {
    ReleaseDC(g_window, g_dc);
    g_dc = nullptr;
  }
}

// Shows the back buffer of the double-buffered format, so PlatformCreateGLContext must have
// succeeded first.
void TYN::PlatformSwapBuffers() { SwapBuffers(g_dc); }
