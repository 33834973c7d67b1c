// The Windows half of the window mode: a borderless window over the whole
// desktop or a framed window of a given client size, and the system cursor.
#include <windows.h>

#include "core/display/Display.h"
#include "core/run/FrameDriver.h"
#include "core/display/WindowMode.h"
#include "platform/windows/base/PlatformState.h"

namespace {

bool g_fullDesktop = false;
// The window's top left corner when it became the full-desktop window.
int g_windowedX = 0, g_windowedY = 0;
// The device size at the first window-size command, for sizes of 0 or less.
int g_initialWidth = 0, g_initialHeight = 0;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

void MakeFullDesktop(HWND window)
{
  if (g_fullDesktop) return;
  g_fullDesktop = true;
  RECT desktop, current;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetWindowRect(window, &current);
  g_windowedX = current.left;
  g_windowedY = current.top;

  if (!(GetWindowLongW(window, GWL_STYLE) & WS_POPUP)) {
    SetWindowLongW(window, GWL_STYLE, (LONG)(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    SetWindowLongW(window, GWL_EXSTYLE, (LONG)WS_EX_APPWINDOW);
    TYN::CompositionChanged();
    // Already the desktop's size: change it first so the next call is a real resize.
    if (Width(current) == Width(desktop) && Height(current) == Height(desktop))
      SetWindowPos(window, nullptr, 0, 0, Width(desktop) - 1, Height(desktop) - 1,
                   SWP_FRAMECHANGED | SWP_NOZORDER);
  }
  SetWindowPos(window, nullptr, 0, 0, Width(desktop), Height(desktop), SWP_FRAMECHANGED | SWP_NOZORDER);
  if (TYN::GetVSyncActive()) TYN::SetVSync(1);
}

void MakeWindowed(HWND window, int width, int height, bool allowOversize)
{
  RECT desktop, current;
  GetWindowRect(GetDesktopWindow(), &desktop);
  GetWindowRect(window, &current);

  int w = width < 0 ? 0 : width;
  int h = height < 0 ? 0 : height;
  if (w == 0) w = g_initialWidth != 0 ? g_initialWidth : Width(desktop);
  if (h == 0) h = g_initialHeight != 0 ? g_initialHeight : Height(desktop);

  if (!allowOversize) {
    // The largest client area that leaves the desktop's frame and task bar room.
    const int maxW = Width(desktop) - 15, maxH = Height(desktop) - 80;
    if ((float)w / (float)h > (float)maxW / (float)maxH && w > maxW) {
      h = (int)((float)maxW / (float)w * (float)h);
      w = maxW;
    } else if (h > maxH) {
      w = (int)((float)maxH / (float)h * (float)w);
      h = maxH;
    }
  }

  int x = g_fullDesktop ? g_windowedX : current.left;
  int y = g_fullDesktop ? g_windowedY : current.top;
  const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN), vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (x + w > vx + vw) x = vx + vw - w;
  if (x < vx) x = vx;
  if (y + h > vy + vh) y = vy + vh - h;
  if (y < vy) y = vy;

  RECT frame = {0, 0, w, h};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);

  if (GetWindowLongW(window, GWL_STYLE) & WS_POPUP) {
    SetWindowLongW(window, GWL_STYLE, (LONG)(WS_VISIBLE | WS_OVERLAPPEDWINDOW));
    SetWindowLongW(window, GWL_EXSTYLE, (LONG)(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE));
    TYN::CompositionChanged();
  }
  SetWindowPos(window, nullptr, x, y, Width(frame), Height(frame), SWP_NOZORDER);
  g_fullDesktop = false;
  if (TYN::GetVSyncActive()) TYN::SetVSync(1);
}

}  // namespace

namespace TYN {

void SetWindowSize(int width, int height, int fullscreen)
{
  PlatformSetWindowSize(width, height, fullscreen, 0);
}

void PlatformSetWindowSize(int width, int height, int fullscreen, int allowOversize)
{
  const cPlatformState& platform = PlatformState();
  if (!platform.glInitialised || !platform.window) return;
  if (g_initialWidth == 0) g_initialWidth = GetDeviceWidth();
  if (g_initialHeight == 0) g_initialHeight = GetDeviceHeight();
  if (fullscreen) MakeFullDesktop(platform.window);
  else MakeWindowed(platform.window, width, height, allowOversize != 0);
}

void SetRawMouseVisible(int visible) { ShowCursor(visible != 0 ? TRUE : FALSE); }

bool IsFullDesktop() { return g_fullDesktop; }

}  // namespace TYN
