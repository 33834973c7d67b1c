// The Windows API stand-in's windows, message queue and modules: SDL events
// become the messages a Windows program gets, window sizes follow the frame
// rules of AdjustWindowRectEx, and modules are found by name.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "standin/system_testing.h"
#include "standin/testing.h"
#include "support/SanitizerAllocator.h"
#include "support/TestSupport.h"

namespace {

std::vector<MSG> g_seen;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  MSG m = {};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  g_seen.push_back(m);
  if (message == WM_PAINT) ValidateRect(window, nullptr);
  return DefWindowProcW(window, message, wParam, lParam);
}

// One test window for the whole program (windows are never destroyed).
HWND TestWindow()
{
  static HWND window = [] {
    WNDCLASSEXW c = {};
    c.cbSize = sizeof(c);
    c.lpfnWndProc = RecordingProc;
    c.lpszClassName = L"STANDINTEST";
    RegisterClassExW(&c);
    RECT r = {0, 0, 320, 200};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND w = CreateWindowExW(0, L"STANDINTEST", L"Stand-in", WS_OVERLAPPEDWINDOW, 40, 30, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ShowWindow(w, SW_SHOW);
    return w;
  }();
  return window;
}

// Drains the queue (dispatching) and returns the input messages that came.
std::vector<MSG> Drain()
{
  g_seen.clear();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  std::vector<MSG> input;
  for (const MSG& m : g_seen)
    if (m.message != WM_PAINT && m.message != WM_SIZE && m.message != WM_ACTIVATE) input.push_back(m);
  return input;
}

class StandInWindow : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    window = TestWindow();
    ASSERT_NE(window, nullptr);
    Drain();  // what the window's creation brought
  }
  HWND window = nullptr;
};

SDL_Event Key(Uint32 type, SDL_Scancode code, SDL_Keycode sym, Uint16 mod = 0)
{
  SDL_Event e = {};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

TEST_F(StandInWindow, KeysBecomeVirtualKeyMessages)
{
  struct Case {
    SDL_Event event;
    UINT message;
    WPARAM virtualKey;
  } cases[] = {
      {Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), WM_KEYDOWN, VK_SHIFT},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), WM_KEYDOWN, VK_SHIFT},
      {Key(SDL_KEYUP, SDL_SCANCODE_RCTRL, SDLK_RCTRL), WM_KEYUP, VK_CONTROL},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT), WM_SYSKEYDOWN, VK_MENU},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, KMOD_LALT), WM_SYSKEYDOWN, 'X'},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10), WM_SYSKEYDOWN, VK_F10},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4), WM_KEYDOWN, VK_F4},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), WM_KEYDOWN, 'A'},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a), WM_KEYDOWN, 'A'},  // letters follow the layout
      {Key(SDL_KEYDOWN, SDL_SCANCODE_5, SDLK_5), WM_KEYDOWN, '5'},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_0, SDLK_0), WM_KEYDOWN, '0'},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM), WM_KEYDOWN, VK_NUMPAD5},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM), WM_KEYDOWN, VK_NUMPAD0},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_8, SDLK_KP_8), WM_KEYDOWN, VK_UP},  // Num Lock off
      {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM), WM_KEYDOWN, VK_DECIMAL},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), WM_KEYDOWN, VK_RETURN},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON), WM_KEYDOWN, VK_OEM_1},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE), WM_KEYDOWN, VK_SPACE},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), WM_KEYDOWN, VK_NEXT},
      {Key(SDL_KEYDOWN, SDL_SCANCODE_LGUI, SDLK_LGUI), WM_KEYDOWN, VK_LWIN},
  };
  for (Case& c : cases) {
    SDL_PushEvent(&c.event);
    std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 1u) << c.virtualKey;
    EXPECT_EQ(got[0].hwnd, window);
    EXPECT_EQ(got[0].message, c.message) << c.virtualKey;
    EXPECT_EQ(got[0].wParam, c.virtualKey);
    bool up = c.message == WM_KEYUP || c.message == WM_SYSKEYUP;
    EXPECT_EQ((got[0].lParam >> 31) & 1, up ? 1 : 0);
    EXPECT_EQ(got[0].lParam & 0xFFFF, 1);  // repeat count
  }
}

TEST_F(StandInWindow, AHiddenDisplaySendsNothingUntilItShowsAgain)
{
  SDL_Event key = Key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a);
  standin::HideDisplay(true);
  SDL_PushEvent(&key);
  MSG msg;
  const bool came = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
  standin::HideDisplay(false);
  EXPECT_FALSE(came) << msg.message;
  std::vector<MSG> got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, UINT(WM_KEYUP));
  EXPECT_EQ(got[0].wParam, WPARAM('A'));
}

TEST_F(StandInWindow, TextBecomesOneCharPerCodePoint)
{
  SDL_Event e = {};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "a\xC3\xA9\xF0\x9F\x9A\x80");
  SDL_PushEvent(&e);
  std::vector<MSG> got = Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].wParam, WPARAM('a'));
  EXPECT_EQ(got[1].wParam, WPARAM(0xE9));
  EXPECT_EQ(got[2].wParam, WPARAM(0x1F680));
  for (const MSG& m : got) EXPECT_EQ(m.message, UINT(WM_CHAR));

  // Keys of control characters give their character when translated.
  PostMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(window, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(TranslateMessage(&msg));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_CHAR));
  EXPECT_EQ(msg.wParam, WPARAM(13));
  Drain();
}

TEST_F(StandInWindow, IllFormedTextBecomesReplacementCharacters)
{
  // An overlong "/" and an encoded surrogate are no characters: they give
  // U+FFFD as MultiByteToWideChar decodes them, the overlong form's two
  // bytes one each, the surrogate's first two bytes one and its last one.
  SDL_Event e = {};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text,
                "\xC0\xAF"
                "x"
                "\xED\xA0\x80");
  SDL_PushEvent(&e);
  std::vector<WPARAM> chars;
  for (const MSG& m : Drain())
    if (m.message == WM_CHAR) chars.push_back(m.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{0xFFFD, 0xFFFD, 'x', 0xFFFD, 0xFFFD}));
}

TEST_F(StandInWindow, MouseBecomesClientMessages)
{
  SDL_Event move = {};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = -5;  // captured mice report outside the client area
  move.motion.y = 77;
  SDL_Event x1 = {};
  x1.type = SDL_MOUSEBUTTONDOWN;
  x1.button.button = SDL_BUTTON_X1;
  x1.button.x = 3;
  x1.button.y = 4;
  SDL_Event left = x1;
  left.type = SDL_MOUSEBUTTONUP;
  left.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&move);
  SDL_PushEvent(&x1);
  SDL_PushEvent(&left);
  std::vector<MSG> got = Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, UINT(WM_MOUSEMOVE));
  EXPECT_EQ(SHORT(LOWORD(got[0].lParam)), -5);
  EXPECT_EQ(SHORT(HIWORD(got[0].lParam)), 77);
  EXPECT_EQ(got[1].message, UINT(WM_XBUTTONDOWN));
  EXPECT_EQ(GET_XBUTTON_WPARAM(got[1].wParam), XBUTTON1);
  EXPECT_EQ(got[2].message, UINT(WM_LBUTTONUP));
  EXPECT_EQ(got[2].lParam, MAKELPARAM(3, 4));

  struct {
    float y;
    Uint32 direction;
    int delta;
  } wheels[] = {{1, SDL_MOUSEWHEEL_NORMAL, 120},
                {-2, SDL_MOUSEWHEEL_NORMAL, -240},
                {1, SDL_MOUSEWHEEL_FLIPPED, -120},
                {0.5f, SDL_MOUSEWHEEL_NORMAL, 60}};
  for (auto& w : wheels) {
    SDL_Event e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = int(w.y);
    e.wheel.preciseY = w.y;
    e.wheel.direction = w.direction;
    SDL_PushEvent(&e);
    got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, UINT(WM_MOUSEWHEEL));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wParam), w.delta);
  }
}

TEST_F(StandInWindow, WindowEventsBecomeWindowMessages)
{
  struct {
    Uint8 event;
    UINT message;
    WPARAM wParam;
  } cases[] = {
      {SDL_WINDOWEVENT_CLOSE, WM_CLOSE, 0},
      {SDL_WINDOWEVENT_FOCUS_LOST, WM_ACTIVATE, WA_INACTIVE},
      {SDL_WINDOWEVENT_FOCUS_GAINED, WM_ACTIVATE, WA_ACTIVE},
      {SDL_WINDOWEVENT_SIZE_CHANGED, WM_SIZE, SIZE_RESTORED},
  };
  for (auto& c : cases) {
    // A size report follows a change that the window was not told of yet.
    if (c.event == SDL_WINDOWEVENT_SIZE_CHANGED) standin::ResizeFromOutside(window, 330, 210);
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = c.event;
    SDL_PushEvent(&e);
    Drain();
    bool found = false;
    for (const MSG& m : g_seen)
      if (m.message == c.message && LOWORD(m.wParam) == c.wParam) found = true;
    EXPECT_TRUE(found) << c.message;
  }
  // The size message carries the client size, once.
  int sizes = 0;
  for (const MSG& m : g_seen) {
    if (m.message == WM_SIZE) {
      EXPECT_EQ(m.lParam, MAKELPARAM(330, 210));
      ++sizes;
    }
  }
  EXPECT_EQ(sizes, 1);
  standin::ResizeFromOutside(window, 320, 200);
  Drain();
}

// Changes of place, size and showing reach the window procedure inside the
// call that makes them, as on Windows: WM_WINDOWPOSCHANGING before (unless
// asked not to), WM_WINDOWPOSCHANGED after (unless nothing changed), and
// DefWindowProcW's WM_MOVE and WM_SIZE of the client area. The display's
// own reports of those changes bring no second WM_SIZE.
TEST_F(StandInWindow, ChangesAreToldInsideTheCallThatMakesThem)
{
  RECT start;
  ASSERT_TRUE(GetWindowRect(window, &start));
  const int frameW = start.right - start.left - 320, frameH = start.bottom - start.top - 200;
  const LONG left = start.left, top = start.top;
  const UINT changing = WM_WINDOWPOSCHANGING, changed = WM_WINDOWPOSCHANGED;
  POINT corner = {0, 0};
  ASSERT_TRUE(ScreenToClient(window, &corner));
  const int insetX = -corner.x - left, insetY = -corner.y - top;  // client corner inside the frame
  // A new size larger than the window's 320 x 200, 400 x 250 where the
  // screen's tracking limits let a framed window take it, else as large as
  // they let it be.
  const int newW = std::min(400, GetSystemMetrics(SM_CXMAXTRACK) - frameW);
  const int newH = std::min(250, GetSystemMetrics(SM_CYMAXTRACK) - frameH);
  ASSERT_TRUE(newW > 320 || newH > 200)
      << "a screen whose tracking limits hold no framed window above 320 x 200";
  struct Told {
    UINT message;
    LPARAM lParam;  // of WM_MOVE and WM_SIZE
  };
  const struct Case {
    const char* what;
    int x, y, cx, cy;
    UINT flags;
    std::vector<Told> told;
  } cases[] = {
      {"a new size",
       0,
       0,
       newW + frameW,
       newH + frameH,
       SWP_NOMOVE | SWP_NOZORDER,
       {{changing, 0}, {changed, 0}, {WM_SIZE, MAKELPARAM(newW, newH)}}},
      {"a new place",
       left + 20,
       top + 10,
       0,
       0,
       SWP_NOSIZE | SWP_NOZORDER,
       {{changing, 0}, {changed, 0}, {WM_MOVE, MAKELPARAM(left + 20 + insetX, top + 10 + insetY)}}},
      {"the same place and size",
       left + 20,
       top + 10,
       newW + frameW,
       newH + frameH,
       SWP_NOZORDER,
       {{changing, 0}}},
      {"only the order, without the question before",
       0,
       0,
       0,
       0,
       SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOSENDCHANGING,
       {{changed, 0}}},
      {"back, without the question before",
       left,
       top,
       320 + frameW,
       200 + frameH,
       SWP_NOZORDER | SWP_NOSENDCHANGING,
       {{changed, 0}, {WM_MOVE, MAKELPARAM(left + insetX, top + insetY)}, {WM_SIZE, MAKELPARAM(320, 200)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    ASSERT_TRUE(SetWindowPos(window, HWND_NOTOPMOST, c.x, c.y, c.cx, c.cy, c.flags));
    std::vector<Told> told;
    for (const MSG& m : g_seen) {
      if (m.message == WM_PAINT || m.message == WM_ACTIVATE) continue;
      told.push_back({m.message, m.message == WM_MOVE || m.message == WM_SIZE ? m.lParam : 0});
    }
    ASSERT_EQ(told.size(), c.told.size());
    for (size_t i = 0; i < told.size(); ++i) {
      EXPECT_EQ(told[i].message, c.told[i].message) << i;
      EXPECT_EQ(told[i].lParam, c.told[i].lParam) << i;
    }
  }

  // Hidden and shown again: told, with nothing to size or move.
  for (int command : {SW_HIDE, SW_SHOW}) {
    g_seen.clear();
    ShowWindow(window, command);
    std::vector<UINT> told;
    for (const MSG& m : g_seen)
      if (m.message != WM_PAINT && m.message != WM_ACTIVATE) told.push_back(m.message);
    EXPECT_EQ(told, (std::vector<UINT>{changing, changed})) << command;
  }

  // What the display reports of these changes afterwards sizes nothing again.
  standin::WaitForDisplay();
  Drain();
  for (const MSG& m : g_seen) EXPECT_NE(m.message, UINT(WM_SIZE));
  RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 200);
}

TEST_F(StandInWindow, AnErrorOfTheDisplayIsToldAndTheProgramGoesOn)
{
  // X's sizes are 16 bits wide: it refuses 65536, which the program's own
  // calls never ask for, as they hold sizes.
  const int before = standin::DisplayErrors();
  testing::internal::CaptureStderr();
  standin::ResizeFromOutside(window, 65536, 200);
  standin::WaitForDisplay();
  Drain();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(standin::DisplayErrors(), before + 1);
  EXPECT_NE(told.find("X error: BadValue"), std::string::npos) << told;
  standin::ResizeFromOutside(window, 320, 200);
  standin::WaitForDisplay();
  Drain();
  RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 200);
}

TEST_F(StandInWindow, ClientAreaIsTheRequestedSizeInsideTheFrame)
{
  RECT client, frame;
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 200);
  ASSERT_TRUE(GetWindowRect(window, &frame));
  RECT expected = {0, 0, 320, 200};
  AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(frame.right - frame.left, expected.right - expected.left);
  EXPECT_EQ(frame.bottom - frame.top, expected.bottom - expected.top);
  // A screen point at the client area's corner is client (0, 0).
  POINT p = {frame.left - expected.left, frame.top - expected.top};
  ASSERT_TRUE(ScreenToClient(window, &p));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);

  RECT desktop;
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
  EXPECT_EQ(desktop.right - desktop.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(desktop.bottom - desktop.top, GetSystemMetrics(SM_CYSCREEN));
  wchar_t name[32];
  EXPECT_EQ(GetClassNameW(window, name, 32), 11);
  EXPECT_EQ(std::wstring(name), L"STANDINTEST");
  EXPECT_EQ(FindWindowW(L"STANDINTEST", L"Stand-in"), window);
  EXPECT_EQ(FindWindowW(L"STANDINTEST", L"Other"), nullptr);
}

TEST_F(StandInWindow, PaintComesWhileInvalidAndAfterEverythingElse)
{
  ShowWindow(window, SW_SHOW);  // invalidates the client area
  PostMessageW(window, WM_USER + 3, 0, 0);
  // The X server's answers to showing the window (size, focus) may arrive as
  // messages at any moment; only the posted message and the paint matter here.
  auto next = [](MSG& msg) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == WM_USER + 3 || msg.message == WM_PAINT) return true;
    return false;
  };
  MSG msg;
  ASSERT_TRUE(next(msg));
  EXPECT_EQ(msg.message, UINT(WM_USER + 3));
  ASSERT_TRUE(next(msg));
  EXPECT_EQ(msg.message, UINT(WM_PAINT));
  ASSERT_TRUE(next(msg));
  EXPECT_EQ(msg.message, UINT(WM_PAINT));  // not validated yet: it comes again
  ValidateRect(window, nullptr);
  Drain();
  for (const MSG& m : g_seen) EXPECT_NE(m.message, UINT(WM_PAINT));
}

TEST(StandInQueue, PostedMessagesComeInOrderAndTheQuitLast)
{
  standin::ClearMessageQueue();
  PostMessageW(nullptr, WM_USER + 1, 1, 0);
  PostQuitMessage(7);
  PostMessageW(nullptr, WM_USER + 2, 2, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_NOREMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 2));  // a filter skips the others
  // The thread's own messages (no window), whatever input a window of an
  // earlier test still gets.
  std::vector<MSG> posted;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.hwnd) DispatchMessageW(&msg);  // a paint validates the window
    else posted.push_back(msg);
  }
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].message, UINT(WM_USER + 1));
  EXPECT_EQ(posted[1].message, UINT(WM_USER + 2));
  EXPECT_EQ(posted[2].message, UINT(WM_QUIT));
  EXPECT_EQ(posted[2].wParam, 7u);
}

int Answer() { return 42; }

TEST(StandInModules, FoundByNameWithTheirEntryPoints)
{
  HMODULE user32 = LoadLibraryA("USER32.dll");
  ASSERT_NE(user32, nullptr);
  EXPECT_EQ(LoadLibraryA("user32"), user32);  // the name is case-blind, the extension optional
  EXPECT_NE(GetProcAddress(user32, "GetTouchInputInfo"), nullptr);
  EXPECT_EQ(GetProcAddress(user32, "NoSuchFunction"), nullptr);
  EXPECT_TRUE(FreeLibrary(user32));
  EXPECT_TRUE(FreeLibrary(user32));
  EXPECT_EQ(GetModuleHandleA("User32.DLL"), user32);  // an import: loaded from the start
  EXPECT_EQ(LoadLibraryA("mfplat.dll"), nullptr);

  // A module that is not an import is in the process only while loaded.
  standin::AddLibrary("Optional.dll", "Answer", reinterpret_cast<void (*)()>(&Answer));
  EXPECT_EQ(GetModuleHandleA("optional.dll"), nullptr);
  HMODULE optional = LoadLibraryA("OPTIONAL.DLL");
  ASSERT_NE(optional, nullptr);
  EXPECT_EQ(GetModuleHandleA("optional.dll"), optional);
  auto answer = reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(optional, "Answer")));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_TRUE(FreeLibrary(optional));
  EXPECT_EQ(GetModuleHandleA("optional.dll"), nullptr);
  EXPECT_FALSE(FreeLibrary(optional));
}

// An .ico file with one 2 x 2 entry of the given bit depth.
std::string IconFile(int bits)
{
  std::string bmp(40, '\0');
  bmp[0] = 40;
  bmp[4] = 2;   // width
  bmp[8] = 4;   // height: colour rows and mask rows
  bmp[12] = 1;  // planes
  bmp[14] = char(bits);
  bmp += std::string(8 * 2, '\x7f');  // two rows of two pixels, padded to 4 bytes
  bmp += std::string(8, '\0');        // mask rows: everything opaque
  std::string ico = {0, 0, 1, 0, 1, 0};
  std::string entry(16, '\0');
  entry[0] = 2;
  entry[1] = 2;
  entry[8] = char(bmp.size());
  entry[12] = 22;  // data offset
  return ico + entry + bmp;
}

TEST(StandInIcons, LoadedFromIconFilesOnly)
{
  std::string folder = tyn_test::TempHome();
  struct {
    const char* name;
    std::string content;
    bool loads;
  } cases[] = {
      {"rgba.ico", IconFile(32), true},
      {"rgb.ico", IconFile(24), true},
      {"paletted.ico", IconFile(8), false},
      {"truncated.ico", IconFile(32).substr(0, 40), false},
      {"not-an-icon.ico", "PNG and other things", false},
  };
  for (auto& c : cases) {
    std::string path = folder + "/" + c.name;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c.content.data(), 1, c.content.size(), f);
    std::fclose(f);
    HANDLE icon = LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE);
    EXPECT_EQ(icon != nullptr, c.loads) << c.name;
    if (icon) {
      EXPECT_TRUE(DestroyIcon(static_cast<HICON>(icon)));
      EXPECT_FALSE(DestroyIcon(static_cast<HICON>(icon)));
      EXPECT_EQ(GetLastError(), 1402u);  // ERROR_INVALID_CURSOR_HANDLE
    }
  }

  // A good icon followed by more bytes than any icon file needs is not read.
  std::string huge = folder + "/huge.ico";
  std::ofstream(huge, std::ios::binary) << IconFile(32);
  std::filesystem::resize_file(huge, (16u << 20) + 1);
  EXPECT_EQ(LoadImageA(nullptr, huge.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, (folder + "/missing.ico").c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE),
            nullptr);
  EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(0x68)), nullptr);  // no resources here
  EXPECT_NE(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), nullptr);                 // IDC_ARROW
}

TEST(StandInDebugOutput, GoesToStandardError)
{
  ::testing::internal::CaptureStderr();
  OutputDebugStringA("    > ");
  OutputDebugStringA("text");
  OutputDebugStringA("\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "    > text\n");
}

TEST(StandInMessageBox, WithNobodyToAnswerItPrintsAndReturnsAtOnce)
{
  ::testing::internal::CaptureStderr();
  int result = MessageBoxA(nullptr, "Uncaught exception: \n\nboom", "Error", MB_OK);
  std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, IDOK);
  EXPECT_NE(printed.find("Error"), std::string::npos);
  EXPECT_NE(printed.find("Uncaught exception: \n\nboom"), std::string::npos);
}

// Offered only where the interval can really be set (never under Xvfb, which
// has no vertical blank to wait for).
// A GL context of the test window, current while it lives.
struct TestContext {
  TestContext()
  {
    dc = GetDC(TestWindow());
    if (!dc) return;
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 24;
    if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &format), &format)) return;
    context = wglCreateContext(dc);
    current = context && wglMakeCurrent(dc, context);
  }
  ~TestContext()
  {
    wglMakeCurrent(nullptr, nullptr);
    if (context) wglDeleteContext(context);
    if (dc) ReleaseDC(TestWindow(), dc);
  }
  HDC dc = nullptr;
  HGLRC context = nullptr;
  bool current = false;
};

TEST(StandInGL, SwapIntervalEntryOnlyWhereTheIntervalCanBeSet)
{
  TYN_REQUIRE_DISPLAY();
  TestContext gl;
  ASSERT_TRUE(gl.current);
  const bool settable = SDL_GL_SetSwapInterval(1) == 0;
  SDL_GL_SetSwapInterval(0);
  EXPECT_EQ(wglGetProcAddress("wglSwapIntervalEXT") != nullptr, settable);
}

#if defined(__GLIBC__) && !defined(TYN_SANITIZER_ALLOCATOR)
long ResidentKilobytes()
{
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(StandInGL, SwapsGiveTheHeapsFreedPagesBack)
{
  TYN_REQUIRE_DISPLAY();
  TestContext gl;
  ASSERT_TRUE(gl.current);
  // Of any run of that many swaps, one gives the free pages back; the first
  // run makes what the renderer keeps for its swaps.
  const auto swaps = [&gl] {
    for (unsigned i = 0; i < standin::kSwapsPerHeapTrim; ++i) SwapBuffers(gl.dc);
  };
  swaps();
  // 64 freed blocks of 256 KB (under the size that has pages of its own),
  // each held in the heap's middle by a block made after it, of a size that
  // no free block of the heap is likely to serve.
  constexpr size_t kBlock = 256 << 10;
  std::vector<void*> blocks, holders;
  for (int i = 0; i < 64; ++i) {
    blocks.push_back(std::malloc(kBlock));
    std::memset(blocks.back(), 1, kBlock);
    holders.push_back(std::malloc(200 << 10));
  }
  for (void* block : blocks) std::free(block);
  const long freed = ResidentKilobytes();
  swaps();
  EXPECT_LT(ResidentKilobytes(), freed - 12 * 1024) << "of 16 MB freed";
  for (void* holder : holders) std::free(holder);
}
#endif

}  // namespace
