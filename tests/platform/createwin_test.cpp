// The game window on a real display: its size and place on the desktop for
// a range of requests, its class, title and style, and the topmost state that
// follows maximising and activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/base/String.h"
#include "game/App.h"
#include "platform/windows/Entry.h"
#include "support/TestSupport.h"

// Opens real windows through CreateWin and compares what the system reports with a second,
// separately written calculation of the fitting rules. Each Request goes with the desktop
// rectangle through Expected, and the result is held against the client area and the frame's top
// left corner. Two further tests check one desktop size with fixed numbers and send messages
// straight to WndProc to watch the topmost bit. The App methods have trivial bodies here, so no
// game runs behind the windows.
void App::Begin() {}
int App::Loop() { return 1; }
void App::End() {}

namespace {

struct Request {
  const char* name;
  // A position of -1 asks for centring on that axis, and a nonzero fullscreen overrides the other
  // four numbers.
  int width, height, x, y, fullscreen;
};

RECT Desktop()
{
  RECT d;
  GetWindowRect(GetDesktopWindow(), &d);
  return d;
}

// The client size and window position a request should get on the desktop.
void Expected(const Request& r, const RECT& d, int* w, int* h, int* x, int* y)
{
  int dw = d.right - d.left, dh = d.bottom - d.top;
  // The limits leave room for frame and taskbar: a 1280 x 800 desktop gives 1265 x 720.
  float maxW = float(dw - 15), maxH = float(dh - 80);
  *w = r.width < 1 ? 1 : r.width;
  *h = r.height < 1 ? 1 : r.height;
  // Comparing aspect ratios finds the side that hits its limit first, so scaling that one side
  // also makes the other fit.
  if (float(*w) / float(*h) > maxW / maxH) {
    // The height is scaled while *w still holds the old width; in the other order the factor would
    // be about 1.
    if (*w > maxW) *h = int(maxW / float(*w) * float(*h)), *w = int(maxW);
  } else if (*h > maxH) {
    *w = int(maxH / float(*h) * float(*w)), *h = int(maxH);
  }
  *x = r.x == -1 ? (dw - *w) / 2 + d.left : r.x;
  *y = r.y == -1 ? (dh - *h - 50) / 2 + d.top : r.y;
  // Left and top are clamped before right and bottom, using the client size. A 300 wide window
  // asked for at 5000 on a 1280 desktop ends at 980, and y = -40 becomes 0.
  if (*x < 0) *x = 0;
  if (*y < 0) *y = 0;
  if (*x + *w > d.right) *x = d.right - *w;
  if (*y + *h > d.bottom) *y = d.bottom - *h;
  if (r.fullscreen) {
    *w = dw, *h = dh, *x = 0, *y = 0;
    return;
  }
  // The system keeps a framed window no smaller than its tracking minimum.
  RECT frame = {0, 0, 0, 0};
  // Adjusting an empty rectangle yields the bare frame thickness, which turns the minimum window
  // size into a minimum client size. The position above stays as computed from the smaller size.
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  *w = std::max<int>(*w, GetSystemMetrics(SM_CXMINTRACK) - (frame.right - frame.left));
  *h = std::max<int>(*h, GetSystemMetrics(SM_CYMINTRACK) - (frame.bottom - frame.top));
}

const Request kRequests[] = {
    {"TallerThanTheDesktop", 1024, 768, 128, 16, 0}, {"WiderThanTheDesktop", 3000, 600, 0, 0, 0},
    {"SmallCentred", 100, 100, -1, -1, 0},           {"PushedBackOnScreen", 300, 200, 5000, -40, 0},
    {"ZeroSizeIsOnePixel", 0, -3, 10, 10, 0},        {"FullDesktop", 1024, 768, 128, 16, 1},
};

// googletest finds this by argument lookup, so it must stay in Request's namespace.
void PrintTo(const Request& r, std::ostream* os) { *os << r.name; }

class CreateWinTest : public ::testing::TestWithParam<Request> {};

TEST_P(CreateWinTest, ClientAreaAndPlaceOnTheDesktop)
{
  TYN_REQUIRE_DISPLAY();
  const Request& r = GetParam();
  HWND window =
      CreateWin(GetModuleHandleW(nullptr), r.width, r.height, cString("ignored"), r.x, r.y, r.fullscreen);
  ASSERT_NE(window, nullptr);
  RECT d = Desktop();
  int w, h, x, y;
  Expected(r, d, &w, &h, &x, &y);
  RECT client, frame;
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, w);
  EXPECT_EQ(client.bottom, h);
  ASSERT_TRUE(GetWindowRect(window, &frame));
  EXPECT_EQ(frame.left, x);
  EXPECT_EQ(frame.top, y);

  wchar_t text[64];
  ASSERT_GT(GetClassNameW(window, text, 64), 0);
  EXPECT_EQ(std::wstring(text), L"OPENGLWINDOW");
  ASSERT_GT(GetWindowTextW(window, text, 64), 0);
  // The title passed in was "ignored"; the window must carry its own.
  EXPECT_EQ(std::wstring(text), L"Orvane");
  const DWORD style = DWORD(GetWindowLongW(window, GWL_STYLE));
  EXPECT_TRUE(style & WS_VISIBLE);
  // A top-level window always clips its siblings.
  if (r.fullscreen) EXPECT_EQ(style & ~WS_VISIBLE, DWORD(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
  else EXPECT_EQ(style & ~WS_VISIBLE, DWORD(WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS));
  const DWORD exStyle = DWORD(GetWindowLongW(window, GWL_EXSTYLE));
  EXPECT_EQ(exStyle, r.fullscreen ? DWORD(0) : DWORD(WS_EX_WINDOWEDGE));  // the edge comes with the frame
  if (!tyn_test::UnderWine()) {                                           // Wine has no touch input
    EXPECT_TRUE(IsTouchWindow(window, nullptr));
  }
}

INSTANTIATE_TEST_SUITE_P(Entry, CreateWinTest, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<Request>& info) {
                           return std::string(info.param.name);
                         });

TEST(CreateWinTest, DesktopOf1280x800GivesTheSpecifiedClientArea)
{
  TYN_REQUIRE_DISPLAY();
  RECT d = Desktop();
  if (d.right - d.left != 1280 || d.bottom - d.top != 800) GTEST_SKIP() << "desktop is not 1280 x 800";
  HWND window = CreateWin(GetModuleHandleW(nullptr), 1024, 768, cString("TYN"), 128, 16, 0);
  RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  // The height limit decides: 720 / 768 = 0.9375, and 0.9375 * 1024 = 960.
  EXPECT_EQ(client.right, 960);
  EXPECT_EQ(client.bottom, 720);
}

TEST(WindowTopmost, FollowsMaximisingAndActivation)
{
  TYN_REQUIRE_DISPLAY();
  HWND window = CreateWin(GetModuleHandleW(nullptr), 400, 300, cString("TYN"), -1, -1, 0);
  ASSERT_NE(window, nullptr);
  struct {
    UINT message;
    WPARAM wParam;
    bool topmost;
  } steps[] = {
      {WM_SIZE, SIZE_MAXIMIZED, true}, {WM_ACTIVATE, WA_INACTIVE, false}, {WM_ACTIVATE, WA_ACTIVE, true},
      {WM_SIZE, SIZE_RESTORED, false}, {WM_ACTIVATE, WA_ACTIVE, false},   {WM_ACTIVATE, WA_INACTIVE, false},
  };
  // The order of the steps matters, since WndProc must remember the last size message. Activation
  // brings topmost back only while that was SIZE_MAXIMIZED, so the same WA_ACTIVE gives true in
  // step three and false in step five.
  for (auto& s : steps) {
    WndProc(window, s.message, s.wParam, 0);
    const DWORD exStyle = DWORD(GetWindowLongW(window, GWL_EXSTYLE));
    EXPECT_EQ((exStyle & WS_EX_TOPMOST) != 0, s.topmost) << std::hex << s.message << " " << s.wParam;
  }
}

}  // namespace
