// Window style words and window sizes as the system keeps them: the bits it
// adds or clears itself, and the tracking limits of framed windows. The same
// cases hold for the stand-in and for Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/TestWindow.h"

namespace {

HWND MakeWindow(DWORD style, DWORD exStyle, int width, int height)
{
  // Registers the class; its window goes at once, so that no window of this
  // test outlives it.
  DestroyWindow(tyn_test::MakeTestWindow(L"TYNSTYLETEST", L"style", WS_POPUP, 1, 1));
  return CreateWindowExW(exStyle, L"TYNSTYLETEST", L"style", style, 10, 20, width, height, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

DWORD Style(HWND window) { return DWORD(GetWindowLongW(window, GWL_STYLE)); }
DWORD ExStyle(HWND window) { return DWORD(GetWindowLongW(window, GWL_EXSTYLE)); }

SIZE WindowSize(HWND window)
{
  RECT r = {0, 0, 0, 0};
  GetWindowRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The outer size of a frame around an empty client area.
SIZE FrameSize(DWORD style, DWORD exStyle)
{
  RECT r = {0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

TEST(WinapiWindow, CreationAddsClippingCaptionAndEdge)
{
  TYN_REQUIRE_DISPLAY();
  struct Case {
    DWORD style, exStyle;
    DWORD wantStyle, wantExStyle;
  };
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE},
      {WS_OVERLAPPED, WS_EX_APPWINDOW, WS_CAPTION | WS_CLIPSIBLINGS, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE},
      {WS_POPUP, 0, WS_POPUP | WS_CLIPSIBLINGS, 0},
      {WS_POPUP | WS_CLIPCHILDREN, WS_EX_APPWINDOW, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
       WS_EX_APPWINDOW},
      {WS_POPUP | WS_THICKFRAME, 0, WS_POPUP | WS_THICKFRAME | WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE},
      {WS_POPUP | WS_CAPTION, 0, WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE},
      {WS_POPUP | WS_BORDER, 0, WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS, 0},
  };
  for (const Case& c : cases) {
    HWND window = MakeWindow(c.style, c.exStyle, 300, 200);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Style(window), c.wantStyle) << std::hex << c.style;
    EXPECT_EQ(ExStyle(window), c.wantExStyle) << std::hex << c.style;
    DestroyWindow(window);
  }
}

TEST(WinapiWindow, NewStyleKeepsClippingAndMovesTheEdge)
{
  TYN_REQUIRE_DISPLAY();
  HWND window = MakeWindow(WS_OVERLAPPEDWINDOW, WS_EX_APPWINDOW, 300, 200);
  ASSERT_NE(window, nullptr);
  struct Step {
    int index;
    DWORD value;
    DWORD wantStyle, wantExStyle;
  };
  const Step steps[] = {
      {GWL_STYLE, WS_POPUP, WS_POPUP | WS_CLIPSIBLINGS, WS_EX_APPWINDOW},
      {GWL_EXSTYLE, WS_EX_WINDOWEDGE, WS_POPUP | WS_CLIPSIBLINGS, 0},
      {GWL_STYLE, WS_OVERLAPPED, WS_CLIPSIBLINGS, 0},  // no caption is added now
      {GWL_STYLE, WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE},
      {GWL_EXSTYLE, 0, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE},
  };
  for (const Step& s : steps) {
    SetWindowLongW(window, s.index, LONG(s.value));
    EXPECT_EQ(Style(window), s.wantStyle) << s.index << " " << std::hex << s.value;
    EXPECT_EQ(ExStyle(window), s.wantExStyle) << s.index << " " << std::hex << s.value;
  }
  DestroyWindow(window);
}

TEST(WinapiWindow, FramedWindowsKeepWithinTheTrackingLimits)
{
  TYN_REQUIRE_DISPLAY();
  const SIZE minimum = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  const SIZE maximum = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  ASSERT_GT(minimum.cx, 0);
  ASSERT_GT(maximum.cx, GetSystemMetrics(SM_CXSCREEN) - 1);
  const SIZE thickFrame = FrameSize(WS_POPUP | WS_THICKFRAME, WS_EX_WINDOWEDGE);
  struct Case {
    const char* name;
    DWORD style;
    SIZE made, small, large;  // after creation at 50 x 5, then sized to 10 x 10 and 3000 x 3000
  };
  const Case cases[] = {
      {"overlapped", WS_OVERLAPPEDWINDOW, minimum, minimum, maximum},
      {"popup", WS_POPUP, {50, 5}, {10, 10}, {3000, 3000}},
      {"sizing popup",
       WS_POPUP | WS_THICKFRAME,
       {50, thickFrame.cy},
       {thickFrame.cx > 10 ? thickFrame.cx : 10, thickFrame.cy > 10 ? thickFrame.cy : 10},
       maximum},
  };
  for (const Case& c : cases) {
    HWND window = MakeWindow(c.style, 0, 50, 5);
    ASSERT_NE(window, nullptr);
    SIZE got = WindowSize(window);
    EXPECT_EQ(got.cx, c.made.cx) << c.name;
    EXPECT_EQ(got.cy, c.made.cy) << c.name;
    SetWindowPos(window, nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOMOVE);
    got = WindowSize(window);
    EXPECT_EQ(got.cx, c.small.cx) << c.name;
    EXPECT_EQ(got.cy, c.small.cy) << c.name;
    SetWindowPos(window, nullptr, 0, 0, 3000, 3000, SWP_NOZORDER | SWP_NOMOVE);
    got = WindowSize(window);
    EXPECT_EQ(got.cx, c.large.cx) << c.name;
    EXPECT_EQ(got.cy, c.large.cy) << c.name;
    DestroyWindow(window);
  }
}

}  // namespace
