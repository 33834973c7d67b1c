// The program's entry, its window and the window procedure.
#include "platform/windows/run/Entry.h"
#include "platform/windows/PlatformMusicPlayer.h"

#include <vector>

#include "core/video/Capture.h"
#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "core/run/FrameDriver.h"
#include "core/input/Input.h"
#include "core/base/String.h"
#include "core/face/App.h"
#include "core/display/WindowMode.h"
#include "platform/windows/ProcAddress.h"

namespace {

typedef BOOL(WINAPI* RegisterTouchWindowFunction)(HWND window, ULONG flags);
typedef BOOL(WINAPI* GetTouchInputInfoFunction)(HTOUCHINPUT input, UINT count, PTOUCHINPUT inputs, int size);
typedef BOOL(WINAPI* CloseTouchInputHandleFunction)(HTOUCHINPUT input);

constexpr int kRequestedWidth = 1024;
constexpr int kRequestedHeight = 768;
constexpr unsigned int kResizableFlag = 0x10;  // orientation and window flags: the user may resize
// Only the place in the window order changes; the zero position and size passed along with these
// flags are ignored.
constexpr UINT kTopmostFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOSENDCHANGING;
constexpr WORD kCaptureButton = 124;
constexpr WORD kCancelCaptureButton = 125;

// Kept so that a change of activation, which does not carry the window's size state, can drop or
// restore the topmost place.
bool g_maximised = false;  // the last WM_SIZE reported SIZE_MAXIMIZED

// Cleared before the lookup is tried, so a failed lookup is not repeated and the pointers below
// stay null.
bool g_touchFirstCall = true;
RegisterTouchWindowFunction g_registerTouchWindow = nullptr;
GetTouchInputInfoFunction g_getTouchInputInfo = nullptr;
CloseTouchInputHandleFunction g_closeTouchInputHandle = nullptr;

// Lambdas without captures turn into the plain function pointers of cEntryCalls.
cEntryCalls EngineCalls()
{
  cEntryCalls calls;
  calls.InitGL = [](HWND window) { TYN::InitGL(window); };
  calls.CleanUp = [] { TYN::CleanUp(); };
  calls.IsCapturingImage = [] { return TYN::IsCapturingImage() != 0; };
  calls.Sleep = [](unsigned int milliseconds) { TYN::Sleep(milliseconds); };
  return calls;
}

// The high bit tells whether the key is down at this moment; the low bit is masked off.
bool KeyIsDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// Shows the last error behind "Uncaught exception: " and two line breaks.
void ShowUncaughtException()
{
  // The text comes as an array that the caller must free, so the message is built from it before
  // the delete.
  char* last = TYN::GetLastErrorText();
  cString text(last);
  delete[] last;
  text.Prepend("Uncaught exception: \n\n");
  MessageBoxA(nullptr, text.GetStr(), "Error", MB_OK);
}

bool ResizeAllowed() { return (TYN::GetOrientationFlags() & kResizableFlag) != 0; }

void SetTopmost(HWND window, bool topmost)
{
  SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kTopmostFlags);
}

// Losing the activation: the window gets no key or button releases until it
// is active again, so everything that is down is let go now.
void ReleaseEverything(HWND window)
{
  TYN::MouseLeftButton(0, 0);
  TYN::MouseRightButton(0, 0);
  TYN::MouseMiddleButton(0, 0);
  // A maximised window is topmost and would otherwise stay in front of the window the user has
  // switched to. g_maximised keeps its value, so WM_ACTIVATE can put the window back on top.
  if (g_maximised) SetTopmost(window, false);
  TYN::Paused();
  // Alt is let go whatever its recorded state, the other keys only when they are recorded as down.
  TYN::KeyUp(VK_MENU);
  for (unsigned int key = 0; key < TYN::kMaxKeys; ++key)
    if (TYN::GetRawKeyState(key)) TYN::KeyUp(key);
}

void HandleTouch(HWND window, WPARAM wParam, LPARAM lParam)
{
  // The lookup runs once, so this costs only a flag test on later touches.
  LoadTouchFunctions();
  // The low word of wParam is the number of touch points, and lParam is the handle to their
  // records.
  UINT count = LOWORD(wParam);
  if (!g_closeTouchInputHandle || !g_getTouchInputInfo || count == 0) return;
  HTOUCHINPUT input = reinterpret_cast<HTOUCHINPUT>(lParam);
  std::vector<TOUCHINPUT> records(count);
  if (!g_getTouchInputInfo(input, count, records.data(), int(sizeof(TOUCHINPUT)))) return;
  for (const TOUCHINPUT& record : records) {
    // A record at x = 51200 lies at screen pixel 512; ScreenToClient then makes it relative to the
    // window's client area.
    POINT point = {record.x / 100, record.y / 100};  // hundredths of a screen pixel
    ScreenToClient(window, &point);
    // Each flag is tested on its own, so a record that carries two of them raises both events, in
    // the order down, move, up.
    if (record.dwFlags & TOUCHEVENTF_DOWN) TYN::TouchPressed(record.dwID, point.x, point.y);
    if (record.dwFlags & TOUCHEVENTF_MOVE) TYN::TouchMoved(record.dwID, point.x, point.y);
    if (record.dwFlags & TOUCHEVENTF_UP) TYN::TouchReleased(record.dwID, point.x, point.y);
  }
  g_closeTouchInputHandle(input);
}

// The ranges of the messages that are not input: all but the keyboard's and
// characters' (WM_KEYDOWN to WM_UNICHAR), the mouse's (WM_MOUSEMOVE to
// WM_MOUSEHWHEEL) and WM_TOUCH.
constexpr UINT kNotInput[][2] = {{0, WM_KEYDOWN - 1},
                                 {WM_UNICHAR + 1, WM_MOUSEMOVE - 1},
                                 {WM_MOUSEHWHEEL + 1, WM_TOUCH - 1},
                                 {WM_TOUCH + 1, 0xFFFFFFFF}};

}  // namespace

namespace TYN {

// Dispatches the waiting messages that are not input and leaves the input ones queued for the loop
// in wWinMain. Returns true as soon as a quit is met. No TranslateMessage is needed, since the key
// messages it works on are left out.
bool PlatformTakeWindowMessages()
{
  MSG msg;
  // One range is emptied before the next is looked at, so messages of different ranges may be
  // dispatched out of their queue order.
  for (const auto& range : kNotInput) {
    while (PeekMessageW(&msg, nullptr, range[0], range[1], PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(int(msg.wParam));  // for the entry's loop, which ends the program on it
        return true;
      }
      DispatchMessageW(&msg);
    }
  }
  return false;
}

}  // namespace TYN

// The table is built on the first call and returned by reference, so a pointer changed through it
// stays changed until ResetEntryCalls.
cEntryCalls& EntryCalls()
{
  static cEntryCalls calls = EngineCalls();
  return calls;
}

void ResetEntryCalls() { EntryCalls() = EngineCalls(); }

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR commandLine, int showCommand)
{
  // Centres the requested size on the primary screen: on 1920 x 1080 this gives x = 448 and y =
  // 156.
  int x = (GetSystemMetrics(SM_CXSCREEN) - kRequestedWidth) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - kRequestedHeight) / 2;
  HWND window = CreateWin(instance, kRequestedWidth, kRequestedHeight, cString("TYN"), x, y, 0);
  TYN::SetCompanyName("Kelvane");

  cEntryCalls& engine = EntryCalls();
  bool quit = false;
  // A failure during start-up skips the loop but still goes through End and CleanUp below.
  try {
    engine.InitGL(window);
    g_App.Begin();
  } catch (...) {
    ShowUncaughtException();
    quit = true;
  }

  while (!quit) {
    MSG msg;
    // The queue is emptied before each application frame, so a frame sees the input that has
    // arrived up to then.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) quit = true;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      if (quit) break;  // what is behind the quit stays queued
    }
    if (quit) break;
    try {
      // The application stands still while the capture window is open; the 10 ms sleep keeps this
      // loop from spinning while messages are still handled.
      if (engine.IsCapturingImage()) engine.Sleep(10);
      else if (g_App.Loop() == 1) quit = true;
    } catch (...) {
      ShowUncaughtException();
      quit = true;
    }
  }

  // The application ends first, while the engine is still up. Both calls are reached after a
  // normal quit and after a caught exception alike.
  g_App.End();
  engine.CleanUp();
  return 0;
}

HWND CreateWin(HINSTANCE instance, int width, int height, const cString& title, int x, int y, int fullscreen)
{
  // A file in the working folder takes precedence over the icon resource in the program.
  HICON icon = static_cast<HICON>(LoadImageA(nullptr, "Icon.ico", IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
  if (!icon) icon = LoadIconW(instance, MAKEINTRESOURCEW(0x68));

  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  // CS_OWNDC gives the window one device context for its whole life, which suits an OpenGL context
  // bound to it.
  windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WndProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  // A class brush may be a system colour index plus one. WndProc answers WM_ERASEBKGND itself, so
  // the default erase with this brush does not run.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  windowClass.lpszClassName = L"OPENGLWINDOW";
  // The result is not needed: on a second call the class already exists and the window is created
  // from that one.
  RegisterClassExW(&windowClass);

  RECT desktop = {0, 0, 0, 0};
  GetWindowRect(GetDesktopWindow(), &desktop);
  int dw = desktop.right - desktop.left;
  int dh = desktop.bottom - desktop.top;
  // Leaves a margin for the frame and the task bar: a 1920 x 1080 desktop allows a client area of
  // 1905 x 1000.
  int maxW = dw - 15;
  int maxH = dh - 80;

  // At least 1 on each side, so the divisions below are never by zero.
  int w = width > 1 ? width : 1;
  int h = height > 1 ? height : 1;
  // Comparing the aspects tells which side hits its limit first. With limits of 1905 x 1000, a
  // request for 1600 x 1200 is the narrower shape, so its height is cut to 1000 and its width
  // scaled to 1333.
  if (float(w) / float(h) > float(maxW) / float(maxH)) {
    if (w > maxW) {
      h = int(float(maxW) / float(w) * float(h));
      w = maxW;
    }
  } else if (h > maxH) {
    w = int(float(maxH) / float(h) * float(w));
    h = maxH;
  }

  if (x == -1) x = (dw - w) / 2 + desktop.left;
  // The extra 50 moves the window up a little: height 768 on a 1080 desktop gives y = 131.
  if (y == -1) y = (dh - h - 50) / 2 + desktop.top;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // The far edges are checked last and so win over the clamp to 0. The sizes compared are the
  // client area's, without the frame.
  if (x + w > desktop.right) x = desktop.right - w;
  if (y + h > desktop.bottom) y = desktop.bottom - h;

  DWORD style;
  DWORD exStyle;
  RECT rect;
  if (fullscreen) {
    style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    exStyle = WS_EX_APPWINDOW;
    // The size worked out above is dropped here; fullscreen takes the desktop's own.
    rect = RECT{0, 0, dw, dh};
    x = 0;
    y = 0;
  } else {
    style = WS_OVERLAPPEDWINDOW;
    exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    rect = RECT{0, 0, w, h};
  }
  // Grows the client rectangle by the frame. Its left and top may become negative, which is why
  // the outer size below is taken as a difference.
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);

  HWND window = CreateWindowExW(0, L"OPENGLWINDOW", L"Orvane", style, x, y, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
  if (!window) return nullptr;

  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  LoadTouchFunctions();
  // A registered window gets WM_TOUCH messages, which WndProc hands to HandleTouch. Without the
  // function the window simply works without touch.
  if (g_registerTouchWindow) g_registerTouchWindow(window, TWF_WANTPALM);
  return window;
}

void LoadTouchFunctions()
{
  if (!g_touchFirstCall) return;
  g_touchFirstCall = false;
  HMODULE user32 = LoadLibraryA("USER32.dll");
  if (!user32) return;
  g_closeTouchInputHandle = TYN::GetProcAs<CloseTouchInputHandleFunction>(user32, "CloseTouchInputHandle");
  g_getTouchInputInfo = TYN::GetProcAs<GetTouchInputInfoFunction>(user32, "GetTouchInputInfo");
  g_registerTouchWindow = TYN::GetProcAs<RegisterTouchWindowFunction>(user32, "RegisterTouchWindow");
  FreeLibrary(user32);  // user32 stays in the process as an import of the program
}

// Shift, Ctrl and Alt arrive without their side, so both sides are asked for their present state,
// and with both held both codes are raised. For digits, main keyboard 5 gives 263 + 5 = 268 and
// keypad 5 gives 48 + 5 = 53.
void TranslateKeyDown(WPARAM virtualKey)
{
  switch (virtualKey) {
    case VK_SHIFT:
      if (KeyIsDown(VK_LSHIFT)) TYN::KeyDown(TYN::kKeyLeftShift);
      if (KeyIsDown(VK_RSHIFT)) TYN::KeyDown(TYN::kKeyRightShift);
      return;
    case VK_CONTROL:
      if (KeyIsDown(VK_LCONTROL)) TYN::KeyDown(TYN::kKeyLeftCtrl);
      if (KeyIsDown(VK_RCONTROL)) TYN::KeyDown(TYN::kKeyRightCtrl);
      return;
    case VK_MENU:
      if (KeyIsDown(VK_LMENU)) TYN::KeyDown(TYN::kKeyLeftAlt);
      if (KeyIsDown(VK_RMENU)) TYN::KeyDown(TYN::kKeyRightAlt);
      return;
    default:
      break;
  }
  if (virtualKey >= '0' && virtualKey <= '9') TYN::KeyDown(TYN::kKeyDigit0 + unsigned(virtualKey - '0'));
  else if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
    TYN::KeyDown('0' + unsigned(virtualKey - VK_NUMPAD0));
}

// Raises the release for each side that is not down now, so letting go of left Shift while right
// Shift is held releases the left code alone.
void TranslateKeyUp(WPARAM virtualKey)
{
  switch (virtualKey) {
    case VK_SHIFT:
      if (!KeyIsDown(VK_LSHIFT)) TYN::KeyUp(TYN::kKeyLeftShift);
      if (!KeyIsDown(VK_RSHIFT)) TYN::KeyUp(TYN::kKeyRightShift);
      return;
    case VK_CONTROL:
      if (!KeyIsDown(VK_LCONTROL)) TYN::KeyUp(TYN::kKeyLeftCtrl);
      if (!KeyIsDown(VK_RCONTROL)) TYN::KeyUp(TYN::kKeyRightCtrl);
      return;
    case VK_MENU:
      if (!KeyIsDown(VK_LMENU)) TYN::KeyUp(TYN::kKeyLeftAlt);
      if (!KeyIsDown(VK_RMENU)) TYN::KeyUp(TYN::kKeyRightAlt);
      return;
    default:
      break;
  }
  if (virtualKey >= '0' && virtualKey <= '9') TYN::KeyUp(TYN::kKeyDigit0 + unsigned(virtualKey - '0'));
  else if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
    TYN::KeyUp('0' + unsigned(virtualKey - VK_NUMPAD0));
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // The cast keeps the sign: with the mouse captured, a point left of the client area arrives as
  // 0xFFFB and must be read as -5, not 65531.
  int x = SHORT(LOWORD(lParam));
  int y = SHORT(HIWORD(lParam));
  switch (message) {
    case WM_SIZE:
      // Stored before anything else, because a later activation message relies on it.
      g_maximised = wParam == SIZE_MAXIMIZED;
      SetTopmost(window, g_maximised);
      TYN::UpdateDeviceSize(0, 0);
      return 0;

    case WM_ACTIVATE:
      // Only the low word holds the activation state; the high word tells whether the window is
      // minimised.
      if (LOWORD(wParam) != WA_INACTIVE) {
        if (g_maximised) SetTopmost(window, true);
        TYN::Resumed();
      } else {
        ReleaseEverything(window);
      }
      return DefWindowProcW(window, message, wParam, lParam);

    case WM_PAINT:
      // Marks the window as drawn; without it the system would keep sending WM_PAINT. No drawing
      // is done here.
      ValidateRect(window, nullptr);
      return 0;

    case WM_ERASEBKGND:
      return 0;

    case WM_CLOSE:
      // The quit message ends wWinMain's loop, so End and CleanUp run while the window still
      // exists.
      PostQuitMessage(0);  // the window itself stays
      return 0;

    case WM_NCHITTEST: {
      LRESULT hit = DefWindowProcW(window, message, wParam, lParam);
      // The sizing edges and corners, HTLEFT (10) to HTBOTTOMRIGHT (17), are reported as a plain
      // border, which cannot be dragged.
      if (!ResizeAllowed() && (hit == HTSIZE || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT))) hit = HTBORDER;
      return hit;
    }

    case WM_SYSCOMMAND:
      // Stops the window menu's Size command; dragging an edge is already stopped by the hit test
      // above.
      if (wParam == SC_SIZE && !ResizeAllowed()) return 0;
      return DefWindowProcW(window, message, wParam, lParam);

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Not passed on, so the system's key shortcuts (window menu, Alt+F4) do not act.
      TranslateKeyDown(wParam);
      // The raw code follows the extra ones, so main keyboard 5 raises 268 and then 53, while
      // keypad 5 raises 53 and then 101.
      if (wParam != 0) TYN::KeyDown(unsigned(wParam));
      return 0;

    case WM_KEYUP:
    case WM_SYSKEYUP:
      TranslateKeyUp(wParam);
      if (wParam != 0) TYN::KeyUp(unsigned(wParam));
      return 0;

    case WM_CHAR:
      TYN::CharTyped(unsigned(wParam));
      return 0;

    case WM_UNICHAR:
      if (wParam == UNICODE_NOCHAR) return 1;  // yes, this window takes UTF-32 characters
      TYN::CharTyped(unsigned(wParam));
      return 0;

    case WM_MOUSEMOVE:
      TYN::MouseMove(0, x, y);
      return 0;

    case WM_LBUTTONDOWN:
      TYN::MouseLeftButton(0, 1);
      // With the capture held, the release reaches this window even when the pointer has left it.
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP:
      TYN::MouseLeftButton(0, 0);
      ReleaseCapture();
      return 0;
    case WM_RBUTTONDOWN:
      TYN::MouseRightButton(0, 1);
      SetCapture(window);
      return 0;
    case WM_RBUTTONUP:
      TYN::MouseRightButton(0, 0);
      ReleaseCapture();
      return 0;
    case WM_MBUTTONDOWN:
      TYN::MouseMiddleButton(0, 1);
      SetCapture(window);
      return 0;
    case WM_MBUTTONUP:
      TYN::MouseMiddleButton(0, 0);
      ReleaseCapture();
      return 0;

    case WM_MOUSEWHEEL:
      // One wheel notch is 120, so it counts as 3.0, or -3.0 towards the user.
      TYN::MouseWheel(0, float(GET_WHEEL_DELTA_WPARAM(wParam)) / 40.0f);
      return 0;

    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP: {
      int down = message == WM_XBUTTONDOWN ? 1 : 0;
      // The high word of wParam names the button, 1 or 2; other values go to the default handling.
      if (wParam & 0x10000) TYN::MouseFourthButton(0, down);
      else if (wParam & 0x20000) TYN::MouseFifthButton(0, down);
      else return DefWindowProcW(window, message, wParam, lParam);
      if (down) SetCapture(window);
      else ReleaseCapture();
      // The X button messages are answered with TRUE when handled, unlike the other mouse
      // messages.
      return TRUE;
    }

    case WM_TOUCH:
      HandleTouch(window, wParam, lParam);
      return 0;

    case WM_COMMAND:
      if (LOWORD(wParam) == kCaptureButton) {
        // The picture is read from the sample grabber, which EndImageCapture releases, so storing
        // has to come first.
        TYN::StoreCapturedImage();
        TYN::EndImageCapture();
      } else if (LOWORD(wParam) == kCancelCaptureButton) {
        TYN::EndImageCapture();
      }
      return 0;

    case WM_DWMCOMPOSITIONCHANGED:
      TYN::CompositionChanged();
      return 0;

    case WM_APP + 1:
      TYN::DeliverMusicEvents(reinterpret_cast<void*>(lParam));
      return 0;

    case WM_APP + 2:
      // Empties the whole event queue, so one message may serve several events.
      TYN::HandleVideoEvents();
      return 0;

    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}
