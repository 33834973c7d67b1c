// Window style words and the cursor display counter over the stand-in's
// window records and SDL.
#include <windows.h>

#include <SDL.h>

#include "standin/testing.h"
#include "window_internal.h"

namespace {

// Reads and rewrites the two style words of a window record, keeps the cursor display counter and
// joins the displays into one rectangle. A style write is normalised, then passed on through
// ApplyStyle. Cursor calls reach SDL only once video has started; until then the counter alone
// answers.
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorInvalidIndex = 1413;

// The display counter starts at 0: a mouse is present, the cursor shows.
int g_cursorCount = 0;

}  // namespace

LONG WINAPI GetWindowLongW(HWND window, int index)
{
  winapi::Window* w = winapi::WindowFromHandle(window);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      return (LONG)w->style;
    case GWL_EXSTYLE:
      return (LONG)w->exStyle;
    default:
      SetLastError(kErrorInvalidIndex);
      return 0;
  }
}

LONG WINAPI SetWindowLongW(HWND window, int index, LONG value)
{
  winapi::Window* w = winapi::WindowFromHandle(window);
  if (!w) {
    SetLastError(kErrorInvalidWindowHandle);
    return 0;
  }
  DWORD* word = nullptr;
  switch (index) {
    case GWL_STYLE:
      word = &w->style;
      break;
    case GWL_EXSTYLE:
      word = &w->exStyle;
      break;
    default:
      SetLastError(kErrorInvalidIndex);
      return 0;
  }
  const LONG old = (LONG)*word;
  *word = (DWORD)value;
  // The extended word depends on the ordinary one, so that is settled first: WS_THICKFRAME turns
  // WS_EX_WINDOWEDGE on whatever the caller wrote.
  w->style = winapi::TopLevelStyle(w->style);
  w->exStyle = winapi::TopLevelExStyle(w->style, w->exStyle);
  winapi::ApplyStyle(w);
  return old;
}

int WINAPI ShowCursor(BOOL show)
{
  // Calls nest: from 0, two hides give -2, and one show, at -1, still leaves the cursor hidden.
  g_cursorCount += show ? 1 : -1;
  if (winapi::VideoStarted()) SDL_ShowCursor(g_cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return g_cursorCount;
}

bool standin::IsCursorShown()
{
  if (winapi::VideoStarted()) return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
  return g_cursorCount >= 0;
}

SDL_Rect winapi::VirtualScreenBounds()
{
  SDL_Rect all = {0, 0, 0, 0};
  if (!winapi::EnsureVideo()) return all;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    // The first display replaces the empty start value. Displays 1920 wide at x = -1920 and x = 0
    // give x = -1920, w = 3840.
    if (all.w == 0 || all.h == 0) all = bounds;
    else SDL_UnionRect(&all, &bounds, &all);
  }
  return all;
}
