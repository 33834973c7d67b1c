// Virtual-key codes and the asynchronous key state.
#include <windows.h>

#include <mutex>

#include "keys_internal.h"
#include "standin/testing.h"
#include "window_internal.h"

namespace {

// The virtual keys of keys by their positions on the keyboard (SDL
// scancodes): runs of consecutive keys, single keys, and the keypad's keys
// that Num Lock turns from navigation into digits. Keys of none have 0.
struct KeyRun {
  SDL_Scancode first, last;
  UINT key;  // of the first, counting up
};
// SDL's scancodes put 0 after 9, while the character '0' comes before '1', so the digit run stops
// at 9 and 0 stands among the single keys.
const KeyRun kKeyRuns[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, 'A'},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, '1'},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, VK_F1},
    {SDL_SCANCODE_F13, SDL_SCANCODE_F24, VK_F13},
};
struct ScancodeKey {
  SDL_Scancode code;
  UINT key;
};
// Several scancodes may share one virtual key: both Shift keys give VK_SHIFT, and Return and
// keypad Enter both give VK_RETURN. The side of a modifier is lost here.
const ScancodeKey kKeys[] = {
    {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_RETURN2, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_COMMA, VK_SEPARATOR},
    {SDL_SCANCODE_CLEAR, VK_CLEAR},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_MENU, VK_APPS},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RGUI, VK_RWIN},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},
    {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LALT, VK_MENU},
    {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_SELECT, VK_SELECT},
    {SDL_SCANCODE_EXECUTE, VK_EXECUTE},
    {SDL_SCANCODE_HELP, VK_HELP},
    {SDL_SCANCODE_SLEEP, VK_SLEEP},
    {SDL_SCANCODE_MUTE, VK_VOLUME_MUTE},
    {SDL_SCANCODE_VOLUMEDOWN, VK_VOLUME_DOWN},
    {SDL_SCANCODE_VOLUMEUP, VK_VOLUME_UP},
    {SDL_SCANCODE_AUDIONEXT, VK_MEDIA_NEXT_TRACK},
    {SDL_SCANCODE_AUDIOPREV, VK_MEDIA_PREV_TRACK},
    {SDL_SCANCODE_AUDIOSTOP, VK_MEDIA_STOP},
    {SDL_SCANCODE_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE},
    {SDL_SCANCODE_MAIL, VK_LAUNCH_MAIL},
    {SDL_SCANCODE_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT},
    {SDL_SCANCODE_APP1, VK_LAUNCH_APP1},
    {SDL_SCANCODE_APP2, VK_LAUNCH_APP2},
    {SDL_SCANCODE_AC_BACK, VK_BROWSER_BACK},
    {SDL_SCANCODE_AC_FORWARD, VK_BROWSER_FORWARD},
    {SDL_SCANCODE_AC_REFRESH, VK_BROWSER_REFRESH},
    {SDL_SCANCODE_AC_STOP, VK_BROWSER_STOP},
    {SDL_SCANCODE_AC_SEARCH, VK_BROWSER_SEARCH},
    {SDL_SCANCODE_AC_BOOKMARKS, VK_BROWSER_FAVORITES},
    {SDL_SCANCODE_AC_HOME, VK_BROWSER_HOME},
    {SDL_SCANCODE_LANG1, VK_HANGUL},
    {SDL_SCANCODE_LANG2, VK_HANJA},
    {SDL_SCANCODE_INTERNATIONAL4, VK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, VK_NONCONVERT},
};
struct KeypadKey {
  SDL_Scancode code;
  UINT numLockOn, numLockOff;
};
const KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT},      {SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN},        {SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT},        {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT},       {SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP},          {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

// The tables above as one lookup by scancode, with Num Lock off and on.
class KeyTable {
 public:
  // Runs and single keys fill both Num Lock rows alike, and the keypad fills each row with its own
  // key. Scancodes in none of the tables keep the 0 they were initialised with.
  KeyTable()
  {
    for (const KeyRun& run : kKeyRuns) {
      // The last scancode is included. For C, two after A, the key is 'A' + 2 = 'C'.
      for (int code = run.first; code <= run.last; ++code)
        Set(SDL_Scancode(code), run.key + (code - run.first));
    }
    for (const ScancodeKey& k : kKeys) Set(k.code, k.key);
    for (const KeypadKey& k : kKeypad) {
      m_Keys[0][k.code] = k.numLockOff;
      m_Keys[1][k.code] = k.numLockOn;
    }
  }
  // The unsigned cast turns a negative code into a huge one, so a single comparison rejects both
  // ends of the range. Such codes give 0, like keys without a virtual key.
  UINT Of(SDL_Scancode code, bool numLock) const
  {
    return unsigned(code) < SDL_NUM_SCANCODES ? m_Keys[numLock ? 1 : 0][code] : 0;
  }

 private:
  void Set(SDL_Scancode code, UINT key) { m_Keys[0][code] = m_Keys[1][code] = key; }

  UINT m_Keys[2][SDL_NUM_SCANCODES] = {};
};

UINT VirtualKeyFromScancode(SDL_Scancode code, bool numLock)
{
  // Built on the first call and constant afterwards, so callers on different threads can share it.
  static const KeyTable table;
  return table.Of(code, numLock);
}

// Key states set by tests, indexed by virtual key. While active is set they replace the real
// keyboard and mouse entirely: a key no test has pressed reads as up. The lock guards both fields.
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

// False for a code beyond SDL's array. SDL refreshes that array as it handles events, so the
// answer is as recent as the last event pump.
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

// Mouse buttons come from SDL's global mouse state, left and right modifiers from their own
// scancodes, and other keys from a search over all scancodes for one that is down and maps to the
// virtual key.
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
      // Indexed by virtual key, with 0 filling the places that no case above reaches. VK_RBUTTON
      // is 2, which gives SDL_BUTTON_RIGHT, 3, and so the mask 1 << 2 = 4.
      static const int sdlButton[] = {
          0, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, 0, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
      return (buttons & SDL_BUTTON(sdlButton[virtualKey])) != 0;
    }
    // The table knows these keys only by their generic codes, so a search for VK_LSHIFT would find
    // nothing; the sided keys ask for their scancodes directly.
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
  // Num Lock decides what a held keypad key counts as: keypad 4 is VK_NUMPAD4 with it on and
  // VK_LEFT with it off.
  bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
  // The search runs backwards through the table because several scancodes can give one key; either
  // Shift held makes VK_SHIFT down. Unmapped scancodes give 0, which GetAsyncKeyState has already
  // turned away.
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
  // Other keys go by position, with Num Lock taken from the event itself rather than from the
  // present state. The result is 0 when the key has no virtual key.
  return VirtualKeyFromScancode(key.scancode, (key.mod & KMOD_NUM) != 0);
}

}  // namespace winapi

// Sets just the high bit, for a key that is down now; the low bit is never set. Codes outside 1 to
// 255 read as up, which also keeps the index within the test array.
SHORT WINAPI GetAsyncKeyState(int virtualKey)
{
  if (virtualKey <= 0 || virtualKey > 255) return 0;
  FakeKeys& fake = Fake();
  {
    // The lock is held for the test state alone and let go before SDL is asked.
    std::lock_guard<std::mutex> hold(fake.lock);
    if (fake.active) return fake.down[virtualKey] ? SHORT(0x8000) : 0;
  }
  return RealKeyDown(virtualKey) ? SHORT(0x8000) : 0;
}

namespace standin {

// The first call switches GetAsyncKeyState from the real devices to the test state, even when it
// reports a key as up.
void SetAsyncKeyDown(int virtualKey, bool down)
{
  if (virtualKey <= 0 || virtualKey > 255) return;
  FakeKeys& fake = Fake();
  std::lock_guard<std::mutex> hold(fake.lock);
  fake.active = true;
  fake.down[virtualKey] = down;
  // Keeps the generic key in step with its two sides. With both Shift keys down, releasing the
  // left one leaves VK_SHIFT down, because the right one still holds it. It doesn't work the other
  // way: setting VK_SHIFT itself leaves both sides as they were.
  if (int generic = GenericKey(virtualKey)) {
    bool any = false;
    // The six sided codes are consecutive, from VK_LSHIFT to VK_RMENU, so this range covers both
    // sides of each modifier.
    for (int k = VK_LSHIFT; k <= VK_RMENU; ++k)
      if (GenericKey(k) == generic && fake.down[k]) any = true;
    fake.down[generic] = any;
  }
}

// Gives GetAsyncKeyState back to the real devices. The states are cleared as well, or keys left
// down would reappear at the next SetAsyncKeyDown.
void ClearAsyncKeys()
{
  FakeKeys& fake = Fake();
  std::lock_guard<std::mutex> hold(fake.lock);
  fake.active = false;
  for (bool& d : fake.down) d = false;
}

}  // namespace standin
