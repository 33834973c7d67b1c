// The stand-in's dealings with the X display itself, below SDL. Xlib's own
// error handler ends the program at the first error that the server answers a
// request with; the stand-in tells it and goes on, as a Windows call that
// fails returns.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "standin/testing.h"
#include "window_internal.h"

namespace {

std::atomic<int> g_errors{0};

std::mutex g_quietLock;
std::vector<Display*> g_quiet;

bool Quiet(Display* display)
{
  std::lock_guard<std::mutex> hold(g_quietLock);
  return std::find(g_quiet.begin(), g_quiet.end(), display) != g_quiet.end();
}

int TellError(Display* display, XErrorEvent* error)
{
  if (Quiet(display)) return 0;
  ++g_errors;
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d.%d)\n", text, int(error->request_code),
               int(error->minor_code));
  std::fflush(stderr);
  return 0;
}

}  // namespace

namespace winapi {

void TellDisplayErrors()
{
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) XSetErrorHandler(TellError);
}

void QuietDisplayErrors(Display* connection, bool quiet)
{
  std::lock_guard<std::mutex> hold(g_quietLock);
  g_quiet.erase(std::remove(g_quiet.begin(), g_quiet.end(), connection), g_quiet.end());
  if (quiet) g_quiet.push_back(connection);
}

}  // namespace winapi

namespace standin {

int DisplayErrors() { return g_errors; }

void WaitForDisplay()
{
  for (winapi::Window* w : winapi::AllWindows()) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!w->sdl || !SDL_GetWindowWMInfo(w->sdl, &info) || info.subsystem != SDL_SYSWM_X11) continue;
    XSync(info.info.x11.display, False);
    return;
  }
}

}  // namespace standin
