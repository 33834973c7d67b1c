// The stand-in's dealings with the X display itself, below SDL. Xlib's own
// error handler ends the program at the first error that the server answers a
// request with; the stand-in tells it and goes on, as a Windows call that
// fails returns.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "standin/testing.h"
#include "window_internal.h"

namespace {

std::atomic<int> g_errors{0};

int TellError(Display* display, XErrorEvent* error)
{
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
