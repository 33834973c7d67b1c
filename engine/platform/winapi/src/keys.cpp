// Virtual-key codes and the asynchronous key state.
#include <windows.h>

#include <mutex>

#include "keys_internal.h"
#include "standin/testing.h"
#include "window_internal.h"

namespace {

// Virtual key of each key by its position on the keyboard (SDL scancode).
UINT VirtualKeyFromScancode(SDL_Scancode code, bool numLock)
{
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return VK_F1 + (code - SDL_SCANCODE_F1);
  if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24) return VK_F13 + (code - SDL_SCANCODE_F13);
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    static const UINT navigation[9] = {VK_END,   VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
                                       VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
    int digit = 1 + (code - SDL_SCANCODE_KP_1);
    return numLock ? VK_NUMPAD0 + digit : navigation[digit - 1];
  }
  switch (code) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_KP_0:
      return numLock ? VK_NUMPAD0 : VK_INSERT;
    case SDL_SCANCODE_KP_PERIOD:
      return numLock ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_RETURN:
      return VK_RETURN;
    case SDL_SCANCODE_RETURN2:
      return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return VK_BACK;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_MINUS:
      return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
      return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
      return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
      return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
      return VK_OEM_5;
    case SDL_SCANCODE_NONUSHASH:
      return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
      return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
      return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
      return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
      return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
      return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
      return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK:
      return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
      return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
      return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
      return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
      return VK_INSERT;
    case SDL_SCANCODE_HOME:
      return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
      return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
      return VK_DELETE;
    case SDL_SCANCODE_END:
      return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
      return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
      return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
      return VK_LEFT;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
      return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
      return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
      return VK_ADD;
    case SDL_SCANCODE_KP_COMMA:
      return VK_SEPARATOR;
    case SDL_SCANCODE_CLEAR:
      return VK_CLEAR;
    case SDL_SCANCODE_APPLICATION:
      return VK_APPS;
    case SDL_SCANCODE_MENU:
      return VK_APPS;
    case SDL_SCANCODE_LGUI:
      return VK_LWIN;
    case SDL_SCANCODE_RGUI:
      return VK_RWIN;
    case SDL_SCANCODE_LSHIFT:
      return VK_SHIFT;
    case SDL_SCANCODE_RSHIFT:
      return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
      return VK_CONTROL;
    case SDL_SCANCODE_RCTRL:
      return VK_CONTROL;
    case SDL_SCANCODE_LALT:
      return VK_MENU;
    case SDL_SCANCODE_RALT:
      return VK_MENU;
    case SDL_SCANCODE_SELECT:
      return VK_SELECT;
    case SDL_SCANCODE_EXECUTE:
      return VK_EXECUTE;
    case SDL_SCANCODE_HELP:
      return VK_HELP;
    case SDL_SCANCODE_SLEEP:
      return VK_SLEEP;
    case SDL_SCANCODE_MUTE:
      return VK_VOLUME_MUTE;
    case SDL_SCANCODE_VOLUMEDOWN:
      return VK_VOLUME_DOWN;
    case SDL_SCANCODE_VOLUMEUP:
      return VK_VOLUME_UP;
    case SDL_SCANCODE_AUDIONEXT:
      return VK_MEDIA_NEXT_TRACK;
    case SDL_SCANCODE_AUDIOPREV:
      return VK_MEDIA_PREV_TRACK;
    case SDL_SCANCODE_AUDIOSTOP:
      return VK_MEDIA_STOP;
    case SDL_SCANCODE_AUDIOPLAY:
      return VK_MEDIA_PLAY_PAUSE;
    case SDL_SCANCODE_MAIL:
      return VK_LAUNCH_MAIL;
    case SDL_SCANCODE_MEDIASELECT:
      return VK_LAUNCH_MEDIA_SELECT;
    case SDL_SCANCODE_APP1:
      return VK_LAUNCH_APP1;
    case SDL_SCANCODE_APP2:
      return VK_LAUNCH_APP2;
    case SDL_SCANCODE_AC_BACK:
      return VK_BROWSER_BACK;
    case SDL_SCANCODE_AC_FORWARD:
      return VK_BROWSER_FORWARD;
    case SDL_SCANCODE_AC_REFRESH:
      return VK_BROWSER_REFRESH;
    case SDL_SCANCODE_AC_STOP:
      return VK_BROWSER_STOP;
    case SDL_SCANCODE_AC_SEARCH:
      return VK_BROWSER_SEARCH;
    case SDL_SCANCODE_AC_BOOKMARKS:
      return VK_BROWSER_FAVORITES;
    case SDL_SCANCODE_AC_HOME:
      return VK_BROWSER_HOME;
    case SDL_SCANCODE_LANG1:
      return VK_HANGUL;
    case SDL_SCANCODE_LANG2:
      return VK_HANJA;
    case SDL_SCANCODE_INTERNATIONAL4:
      return VK_CONVERT;
    case SDL_SCANCODE_INTERNATIONAL5:
      return VK_NONCONVERT;
    default:
      return 0;
  }
}

struct FakeKeys {
  std::mutex lock;
  bool active = false;
  bool down[256] = {};
};

FakeKeys& Fake()
{
  static FakeKeys fake;
  return fake;
}

bool ScancodeDown(SDL_Scancode code)
{
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  return state && code < count && state[code];
}

// The generic key of a left or right one.
int GenericKey(int virtualKey)
{
  switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return 0;
  }
}

bool RealKeyDown(int virtualKey)
{
  switch (virtualKey) {
    case VK_LBUTTON:
    case VK_RBUTTON:
    case VK_MBUTTON:
    case VK_XBUTTON1:
    case VK_XBUTTON2: {
      if (!winapi::VideoStarted()) return false;
      Uint32 buttons = SDL_GetGlobalMouseState(nullptr, nullptr);
      static const int sdlButton[] = {
          0, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, 0, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
      return (buttons & SDL_BUTTON(sdlButton[virtualKey])) != 0;
    }
    case VK_LSHIFT:
      return ScancodeDown(SDL_SCANCODE_LSHIFT);
    case VK_RSHIFT:
      return ScancodeDown(SDL_SCANCODE_RSHIFT);
    case VK_LCONTROL:
      return ScancodeDown(SDL_SCANCODE_LCTRL);
    case VK_RCONTROL:
      return ScancodeDown(SDL_SCANCODE_RCTRL);
    case VK_LMENU:
      return ScancodeDown(SDL_SCANCODE_LALT);
    case VK_RMENU:
      return ScancodeDown(SDL_SCANCODE_RALT);
    default:
      break;
  }
  if (!winapi::VideoStarted()) return false;
  bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
    if (ScancodeDown(SDL_Scancode(code)) &&
        int(VirtualKeyFromScancode(SDL_Scancode(code), numLock)) == virtualKey)
      return true;
  return false;
}

}  // namespace

namespace winapi {

UINT VirtualKeyFromSdl(const SDL_Keysym& key)
{
  // Letters follow the keyboard layout, as Windows' letter keys do.
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) return UINT('A' + (key.sym - SDLK_a));
  return VirtualKeyFromScancode(key.scancode, (key.mod & KMOD_NUM) != 0);
}

}  // namespace winapi

SHORT WINAPI GetAsyncKeyState(int virtualKey)
{
  if (virtualKey <= 0 || virtualKey > 255) return 0;
  FakeKeys& fake = Fake();
  {
    std::lock_guard<std::mutex> hold(fake.lock);
    if (fake.active) return fake.down[virtualKey] ? SHORT(0x8000) : 0;
  }
  return RealKeyDown(virtualKey) ? SHORT(0x8000) : 0;
}

namespace standin {

void SetAsyncKeyDown(int virtualKey, bool down)
{
  if (virtualKey <= 0 || virtualKey > 255) return;
  FakeKeys& fake = Fake();
  std::lock_guard<std::mutex> hold(fake.lock);
  fake.active = true;
  fake.down[virtualKey] = down;
  if (int generic = GenericKey(virtualKey)) {
    bool any = false;
    for (int k = VK_LSHIFT; k <= VK_RMENU; ++k)
      if (GenericKey(k) == generic && fake.down[k]) any = true;
    fake.down[generic] = any;
  }
}

void ClearAsyncKeys()
{
  FakeKeys& fake = Fake();
  std::lock_guard<std::mutex> hold(fake.lock);
  fake.active = false;
  for (bool& d : fake.down) d = false;
}

}  // namespace standin
