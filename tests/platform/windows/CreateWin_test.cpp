// The game window on a real display: its size and place on the desktop for
// a range of requests, its class, title and style, and the topmost state that
// follows maximising and activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/base/String.h"
#include "platform/windows/run/Entry.h"
#include "support/TestSupport.h"
#include "support/TestWindow.h"

namespace {

// A request and the window it gets on the 1280 x 800 test desktop, where the
// largest client area is 1265 x 720.
struct Request {
  const char* name;
  int width, height, x, y, fullscreen;
  int clientW, clientH, frameX, frameY;
};

const Request kRequests[] = {
    // Too tall: 720 high, the width kept in proportion.
    {"TallerThanTheDesktop", 1024, 768, 128, 16, 0, 960, 720, 128, 16},
    // Too wide: 1265 wide; 1265 / 3000 x 600 is just below 253 in single
    // precision, and truncates.
    {"WiderThanTheDesktop", 3000, 600, 0, 0, 0, 1265, 252, 0, 0},
    // Centred: x = (1280 - 100) / 2, y = (800 - 100 - 50) / 2.
    {"SmallCentred", 100, 100, -1, -1, 0, 100, 100, 590, 325},
    // Pushed back inside the desktop's right and top edges.
    {"PushedBackOnScreen", 300, 200, 5000, -40, 0, 300, 200, 980, 0},
    {"ZeroSizeIsOnePixel", 0, -3, 10, 10, 0, 1, 1, 10, 10},
    {"FullDesktop", 1024, 768, 128, 16, 1, 1280, 800, 0, 0},
};

void PrintTo(const Request& r, std::ostream* os) { *os << r.name; }

class CreateWinTest : public ::testing::TestWithParam<Request> {};

std::wstring ClassName(HWND window)
{
  wchar_t text[64] = {};
  GetClassNameW(window, text, 64);
  return text;
}

std::wstring Title(HWND window)
{
  wchar_t text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
}

TEST_P(CreateWinTest, ClientAreaAndPlaceOnTheDesktop)
{
  TYN_REQUIRE_DISPLAY();
  RECT d;
  GetWindowRect(GetDesktopWindow(), &d);
  if (d.right - d.left != 1280 || d.bottom - d.top != 800) GTEST_SKIP() << "desktop is not 1280 x 800";
  const Request& r = GetParam();
  HWND window =
      CreateWin(GetModuleHandleW(nullptr), r.width, r.height, cString("ignored"), r.x, r.y, r.fullscreen);
  ASSERT_NE(window, nullptr);
  const tyn_test::OwnedWindow owned(window);
  // The system keeps a framed window no smaller than its tracking minimum.
  int minW = 0, minH = 0;
  if (!r.fullscreen) {
    RECT edges = {0, 0, 0, 0};
    AdjustWindowRectEx(&edges, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    minW = GetSystemMetrics(SM_CXMINTRACK) - (edges.right - edges.left);
    minH = GetSystemMetrics(SM_CYMINTRACK) - (edges.bottom - edges.top);
  }
  RECT client, frame;
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, std::max(r.clientW, minW));
  EXPECT_EQ(client.bottom, std::max(r.clientH, minH));
  ASSERT_TRUE(GetWindowRect(window, &frame));
  EXPECT_EQ(frame.left, r.frameX);
  EXPECT_EQ(frame.top, r.frameY);

  EXPECT_EQ(ClassName(window), L"OPENGLWINDOW");
  EXPECT_EQ(Title(window), L"Orvane");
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

TEST(WindowTopmost, FollowsMaximisingAndActivation)
{
  TYN_REQUIRE_DISPLAY();
  HWND window = CreateWin(GetModuleHandleW(nullptr), 400, 300, cString("TYN"), -1, -1, 0);
  ASSERT_NE(window, nullptr);
  const tyn_test::OwnedWindow owned(window);
  struct {
    UINT message;
    WPARAM wParam;
    bool topmost;
  } steps[] = {
      {WM_SIZE, SIZE_MAXIMIZED, true}, {WM_ACTIVATE, WA_INACTIVE, false}, {WM_ACTIVATE, WA_ACTIVE, true},
      {WM_SIZE, SIZE_RESTORED, false}, {WM_ACTIVATE, WA_ACTIVE, false},   {WM_ACTIVATE, WA_INACTIVE, false},
  };
  for (auto& s : steps) {
    WndProc(window, s.message, s.wParam, 0);
    const DWORD exStyle = DWORD(GetWindowLongW(window, GWL_EXSTYLE));
    EXPECT_EQ((exStyle & WS_EX_TOPMOST) != 0, s.topmost) << std::hex << s.message << " " << s.wParam;
  }
}

}  // namespace
