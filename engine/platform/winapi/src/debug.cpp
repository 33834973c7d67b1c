// Debugger output and message boxes. Without a debugger the output goes to
// standard error. A message box is shown only when a person can answer it,
// with its text broken into lines that fit the screen; under test, in CI or
// without a display its caption and text go to standard error and it answers
// at once with its default button.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "message_box_owner_internal.h"
#include "standin/message_box_testing.h"
#include "standin/testing.h"
#include "window_internal.h"

namespace {

std::atomic<standin::DebugOutputHook> g_debugHook{nullptr};
std::atomic<standin::MessageBoxHook> g_boxHook{nullptr};

bool Set(const char* name)
{
  const char* value = std::getenv(name);
  return value && *value;
}

bool SomeoneCanAnswer()
{
  if (Set("TYN_HEADLESS") || Set("CI")) return false;
  return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
}

// The button a box answers with when nobody presses one.
int DefaultButton(UINT type)
{
  switch (type & 0xF) {
    case MB_YESNO:
      return IDYES;
    default:
      return IDOK;
  }
}

int ShowSdlBox(HWND owner, const char* text, const char* caption, UINT type)
{
  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  switch (type & 0xF) {
    case MB_OKCANCEL:
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
      break;
    case MB_YESNO:
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
      break;
    default:
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                          IDOK, "OK"};
      break;
  }
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if ((type & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
  if ((type & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
  std::vector<std::string> lines = standin::LayOutMessageBox(text).lines;
  std::string shown;
  for (std::size_t i = 0; i < lines.size(); ++i) shown += (i ? "\n" : "") + lines[i];
  // A box is a dialog of its owner, which keeps it in front of the owner,
  // while the owner shows. An owner that is minimised, being minimised or
  // hidden cannot hold it: the box is then a window of its own, which the
  // window manager puts in front with the focus, where a dialog of such an
  // owner would stay behind the window that has the focus (or be minimised
  // with it), until the owner shows again.
  winapi::Window* w = winapi::WindowFromHandle(owner);
  winapi::BoxOwner keeper(w, caption);
  SDL_MessageBoxData box = {
      flags, keeper.OpensAsDialog() ? w->sdl : nullptr, caption, shown.c_str(), count, buttons, nullptr};
  int pressed = 0;
  const int shownBox = SDL_ShowMessageBox(&box, &pressed);
  if (keeper.Stop()) w->minimizing = false;
  if (shownBox != 0) return 0;
  return pressed > 0 ? pressed : DefaultButton(type);
}

}  // namespace

void WINAPI OutputDebugStringA(LPCSTR text)
{
  if (!text) return;
  if (standin::DebugOutputHook hook = g_debugHook.load()) {
    hook(text);
    return;
  }
  std::fputs(text, stderr);
  std::fflush(stderr);
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
  if (!text) text = "";
  if (!caption) caption = "Error";
  if (standin::MessageBoxHook hook = g_boxHook.load()) return hook(owner, text, caption, type);
  if (SomeoneCanAnswer()) {
    if (int pressed = ShowSdlBox(owner, text, caption, type)) return pressed;
  }
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  return DefaultButton(type);
}

namespace standin {

void SetDebugOutputHook(DebugOutputHook hook) { g_debugHook.store(hook); }
void SetMessageBoxHook(MessageBoxHook hook) { g_boxHook.store(hook); }

}  // namespace standin
