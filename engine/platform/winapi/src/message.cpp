// The message queue. Posted messages and the input of SDL's events wait in
// one queue in arrival order; a quit posted by PostQuitMessage comes when the
// queue is empty, and WM_PAINT after that while a window's client area is
// invalid, as on Windows.
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <mutex>

#include "keys_internal.h"
#include "standin/testing.h"
#include "window_internal.h"

namespace {

struct Queue {
  std::mutex lock;
  std::deque<MSG> messages;
  bool quit = false;
  int exitCode = 0;
};

Queue& GetQueue()
{
  static Queue queue;
  return queue;
}

HWND g_capture = nullptr;
// Set by tests that share a display with other programs, whose windows take
// the focus as they come and go.
bool g_ignoreDisplayFocus = false;

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool front = false)
{
  MSG msg = {};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  Queue& q = GetQueue();
  std::lock_guard<std::mutex> hold(q.lock);
  if (front) q.messages.push_front(msg);
  else q.messages.push_back(msg);
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
  if (window == HWND(LONG_PTR(-1))) {
    if (msg.hwnd != nullptr) return false;
  } else if (window != nullptr && msg.hwnd != window) {
    return false;
  }
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

// The MK_ flags of mouse messages from SDL's button and key state.
WPARAM MouseKeyFlags(Uint32 buttons)
{
  WPARAM flags = 0;
  if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
  if (buttons & SDL_BUTTON_X1MASK) flags |= MK_XBUTTON1;
  if (buttons & SDL_BUTTON_X2MASK) flags |= MK_XBUTTON2;
  SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) flags |= MK_SHIFT;
  if (mod & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

LPARAM PointParam(int x, int y) { return MAKELPARAM(WORD(SHORT(x)), WORD(SHORT(y))); }

void PostKey(const SDL_KeyboardEvent& key)
{
  winapi::Window* w = winapi::WindowFromSdlId(key.windowID);
  UINT vk = winapi::VirtualKeyFromSdl(key.keysym);
  if (!w || vk == 0) return;
  bool down = key.type == SDL_KEYDOWN;
  // While Alt is held (without Ctrl), and for F10, Windows sends the system
  // key messages.
  bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
  bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  bool system = (alt && !ctrl) || vk == VK_F10;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1; bit 29 Alt held; bit 30 the key was down before; bit 31 released.
  DWORD bits = 1;
  if (alt) bits |= 1u << 29;
  if (!down || key.repeat) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  Post(w, message, vk, LPARAM(bits));
}

void PostText(const SDL_TextInputEvent& text)
{
  winapi::Window* w = winapi::WindowFromSdlId(text.windowID);
  if (!w) return;
  std::wstring chars = winapi::WideFromUtf8(text.text);
  for (wchar_t c : chars) Post(w, WM_CHAR, WPARAM(unsigned(c)), 1);
}

void PostMouseButton(const SDL_MouseButtonEvent& button)
{
  winapi::Window* w = winapi::WindowFromSdlId(button.windowID);
  if (!w) return;
  bool down = button.type == SDL_MOUSEBUTTONDOWN;
  WPARAM flags = MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr));
  UINT message = 0;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      break;
    case SDL_BUTTON_RIGHT:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      break;
    case SDL_BUTTON_MIDDLE:
      message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      break;
    case SDL_BUTTON_X1:
      message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
      flags |= WPARAM(XBUTTON1) << 16;
      break;
    case SDL_BUTTON_X2:
      message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
      flags |= WPARAM(XBUTTON2) << 16;
      break;
    default:
      return;
  }
  Post(w, message, flags, PointParam(button.x, button.y));
}

void PostWheel(const SDL_MouseWheelEvent& wheel)
{
  winapi::Window* w = winapi::WindowFromSdlId(wheel.windowID);
  if (!w) return;
  float notches = wheel.preciseY;
  if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  int delta = int(std::lround(notches * WHEEL_DELTA));
  if (delta == 0) return;
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);  // the wheel message carries screen coordinates
  WPARAM wParam = (WPARAM(WORD(SHORT(delta))) << 16) | MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr));
  Post(w, WM_MOUSEWHEEL, wParam, PointParam(x, y));
}

// The display's report of a size change; a change that the window procedure
// was already sent, inside the call that made it, is not posted again.
void PostSize(winapi::Window* w)
{
  WPARAM kind = 0;
  LPARAM size = 0;
  if (winapi::TellSize(w, &kind, &size)) Post(w, WM_SIZE, kind, size);
}

// Whether an SDL window id names a window that has been destroyed since.
bool Destroyed(Uint32 sdlId)
{
  if (sdlId == 0) return false;
  for (winapi::Window* w : winapi::AllWindows())
    if (w->sdlId == sdlId) return false;
  return true;
}

void PostWindowEvent(const SDL_WindowEvent& event)
{
  // What SDL queued for a window that is gone since (the size changes of
  // its full-screen state among them) reaches no other window.
  if (Destroyed(event.windowID)) return;
  winapi::Window* w = winapi::WindowFromSdlId(event.windowID);
  if (!w) return;
  bool minimized = w->sdl && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_MINIMIZED);
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      if (!w->sdl) break;
      // From the display's report of the minimising on, its flags tell.
      if (event.event == SDL_WINDOWEVENT_MINIMIZED) w->minimizing = false;
      winapi::FollowClientSize(w);
      PostSize(w);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (g_ignoreDisplayFocus) break;
      Post(w, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized ? 1 : 0), 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (g_ignoreDisplayFocus) break;
      Post(w, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized ? 1 : 0), 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      Post(w, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      w->needsPaint = true;
      break;
    default:
      break;
  }
}

void PostFinger(const SDL_TouchFingerEvent& finger)
{
  winapi::Window* w = winapi::WindowFromSdlId(finger.windowID);
  if (!w || !w->touchRegistered || !w->sdl) return;
  int cw = 0, ch = 0;
  SDL_GetWindowSize(w->sdl, &cw, &ch);
  POINT origin = winapi::ClientOrigin(w);
  TOUCHINPUT input = {};
  // Screen position in hundredths of a pixel.
  input.x = LONG(std::lround((origin.x + finger.x * cw) * 100.0));
  input.y = LONG(std::lround((origin.y + finger.y * ch) * 100.0));
  input.dwID = DWORD(finger.fingerId);
  input.dwTime = finger.timestamp;
  switch (finger.type) {
    case SDL_FINGERDOWN:
      input.dwFlags = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
      break;
    case SDL_FINGERMOTION:
      input.dwFlags = TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;
      break;
    default:
      input.dwFlags = TOUCHEVENTF_UP;
      break;
  }
  HTOUCHINPUT handle = standin::CreateTouchInput(&input, 1);
  Post(w, WM_TOUCH, MAKEWPARAM(1, 0), LPARAM(handle));
}

// Moves what SDL has seen into the queue. Only the thread that started SDL's
// video may read its events.
void Pump()
{
  if (!winapi::VideoStarted() || !winapi::OnVideoThread() || winapi::DisplayHidden()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) winapi::PostSdlEvent(event);
}

}  // namespace

namespace winapi {

bool TellSize(Window* w, WPARAM* kind, LPARAM* size)
{
  Uint32 flags = SDL_GetWindowFlags(w->sdl);
  int cw = 0, ch = 0;
  ClientSize(w, &cw, &ch);
  *kind = SIZE_RESTORED;
  if (flags & SDL_WINDOW_MINIMIZED) *kind = SIZE_MINIMIZED, cw = 0, ch = 0;
  else if (flags & SDL_WINDOW_MAXIMIZED) *kind = SIZE_MAXIMIZED;
  *size = MAKELPARAM(cw, ch);
  if (w->sizeTold && w->toldKind == *kind && w->toldSize == *size) return false;
  w->sizeTold = true;
  w->toldKind = *kind;
  w->toldSize = *size;
  return true;
}

void PostSdlEvent(const SDL_Event& event)
{
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      PostKey(event.key);
      break;
    case SDL_TEXTINPUT:
      PostText(event.text);
      break;
    case SDL_MOUSEMOTION: {
      Window* w = WindowFromSdlId(event.motion.windowID);
      if (w)
        Post(w, WM_MOUSEMOVE, MouseKeyFlags(event.motion.state), PointParam(event.motion.x, event.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      PostMouseButton(event.button);
      break;
    case SDL_MOUSEWHEEL:
      PostWheel(event.wheel);
      break;
    case SDL_WINDOWEVENT:
      PostWindowEvent(event.window);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      PostFinger(event.tfinger);
      break;
    case SDL_QUIT:  // a signal or the session asks the program to end
      if (Window* w = MainWindow()) Post(w, WM_CLOSE, 0, 0);
      else PostQuitMessage(0);
      break;
    default:
      break;
  }
}

}  // namespace winapi

BOOL WINAPI PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
  if (!msg) return FALSE;
  Pump();
  Queue& q = GetQueue();
  {
    std::lock_guard<std::mutex> hold(q.lock);
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
      if (!Matches(*it, window, filterMin, filterMax)) continue;
      *msg = *it;
      if (removeMessage & PM_REMOVE) q.messages.erase(it);
      msg->time = SDL_GetTicks();
      return TRUE;
    }
    MSG quit = {};
    quit.message = WM_QUIT;
    if (q.quit && Matches(quit, nullptr, filterMin, filterMax)) {
      quit.wParam = WPARAM(q.exitCode);
      if (removeMessage & PM_REMOVE) q.quit = false;
      *msg = quit;
      return TRUE;
    }
  }
  for (winapi::Window* w : winapi::AllWindows()) {
    if (!w->needsPaint || !(w->style & WS_VISIBLE)) continue;
    MSG paint = {};
    paint.hwnd = w;
    paint.message = WM_PAINT;
    if (!Matches(paint, window, filterMin, filterMax)) continue;
    *msg = paint;  // stays until the window validates its client area
    return TRUE;
  }
  return FALSE;
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Post(window, message, wParam, lParam);
  return TRUE;
}

BOOL WINAPI TranslateMessage(const MSG* msg)
{
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  // Printable characters arrive from the keyboard layout as WM_CHAR already;
  // these keys produce control characters.
  WPARAM c = 0;
  switch (msg->wParam) {
    case VK_BACK:
      c = 8;
      break;
    case VK_TAB:
      c = 9;
      break;
    case VK_RETURN:
      c = 13;
      break;
    case VK_ESCAPE:
      c = 27;
      break;
    default:
      return FALSE;
  }
  Post(msg->hwnd, WM_CHAR, c, msg->lParam, true);
  return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* msg)
{
  if (!msg) return 0;
  winapi::Window* w = winapi::WindowFromHandle(msg->hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  winapi::Window* w = winapi::WindowFromHandle(window);
  if (!w || !w->proc) return 0;
  return w->proc(window, message, wParam, lParam);
}

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message) {
    case WM_PAINT:
      ValidateRect(window, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_WINDOWPOSCHANGED: {
      // The client area's new place and size, sent on before the call that
      // changed the window returns.
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      winapi::Window* w = winapi::WindowFromHandle(window);
      if (!pos || !w) return 0;
      if (!(pos->flags & winapi::kSwpNoClientMove)) {
        POINT origin = winapi::ClientOrigin(w);
        SendMessageW(window, WM_MOVE, 0, PointParam(origin.x, origin.y));
      }
      WPARAM kind = 0;
      LPARAM size = 0;
      if ((!(pos->flags & winapi::kSwpNoClientSize) || (pos->flags & winapi::kSwpStateChanged)) &&
          winapi::TellSize(w, &kind, &size))
        SendMessageW(window, WM_SIZE, kind, size);
      return 0;
    }
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29))) PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          PostMessageW(window, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(window, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(window, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(window, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    default:
      return 0;
  }
}

void WINAPI PostQuitMessage(int exitCode)
{
  Queue& q = GetQueue();
  std::lock_guard<std::mutex> hold(q.lock);
  q.quit = true;
  q.exitCode = exitCode;
}

HWND WINAPI SetCapture(HWND window)
{
  HWND previous = g_capture;
  g_capture = window;
  if (winapi::WindowFromHandle(window)) SDL_CaptureMouse(SDL_TRUE);
  return previous;
}

BOOL WINAPI ReleaseCapture()
{
  if (g_capture && winapi::VideoStarted()) SDL_CaptureMouse(SDL_FALSE);
  g_capture = nullptr;
  return TRUE;
}

HWND WINAPI GetCapture() { return g_capture; }

BOOL WINAPI ScreenToClient(HWND window, LPPOINT point)
{
  winapi::Window* w = winapi::WindowFromHandle(window);
  if (!w || !point) return FALSE;
  // Windows' coordinates wrap around at the ends of their range.
  POINT origin = winapi::ClientOrigin(w);
  point->x = LONG(std::uint32_t(point->x) - std::uint32_t(origin.x));
  point->y = LONG(std::uint32_t(point->y) - std::uint32_t(origin.y));
  return TRUE;
}

namespace standin {

bool IgnoreDisplayFocus(bool ignore)
{
  const bool before = g_ignoreDisplayFocus;
  g_ignoreDisplayFocus = ignore;
  return before;
}

void ClearMessageQueue()
{
  Queue& q = GetQueue();
  std::lock_guard<std::mutex> hold(q.lock);
  q.messages.clear();
  q.quit = false;
}

// SDL events pushed without a window id go to the main window when they are
// taken off SDL's queue.
void QueueKeyDown(int virtualKey)
{
  if (!winapi::EnsureVideo()) return;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_Scancode(code);
    event.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(code));
    if (winapi::VirtualKeyFromSdl(event.key.keysym) != UINT(virtualKey)) continue;
    SDL_PushEvent(&event);
    return;
  }
}

void QueueCloseClick()
{
  if (!winapi::EnsureVideo()) return;
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
}

}  // namespace standin
