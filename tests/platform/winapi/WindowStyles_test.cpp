// Window style words, window sizes and window classes as the system keeps
// them: the bits it adds or clears itself, the tracking limits of framed
// windows, the places and sizes that window rectangles can take, and the
// atoms of classes. The same cases hold for the stand-in and for Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "support/TestSupport.h"
#include "support/TestWindow.h"

namespace {

HWND MakeWindow(DWORD style, DWORD exStyle, int width, int height)
{
  // Registers the class; its window goes at once, so that no window of this
  // test outlives it.
  DestroyWindow(tyn_test::MakeTestWindow(L"TYNSTYLETEST", L"style", WS_POPUP, 1, 1));
  // The class stays registered after its first window is gone, which this call needs. The fixed
  // place 10, 20 is where the expected rectangles of later tests start. The caller must destroy
  // the window, and gets null if none was made.
  return CreateWindowExW(exStyle, L"TYNSTYLETEST", L"style", style, 10, 20, width, height, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// The system hands out a signed LONG. The cast makes it comparable with the style constants, since
// WS_POPUP sets the top bit and would otherwise read as negative.
DWORD Style(HWND window) { return DWORD(GetWindowLongW(window, GWL_STYLE)); }
DWORD ExStyle(HWND window) { return DWORD(GetWindowLongW(window, GWL_EXSTYLE)); }

// The outer size, frame included. If the call fails, the zeroed rectangle gives 0 x 0.
SIZE WindowSize(HWND window)
{
  RECT r = {0, 0, 0, 0};
  GetWindowRect(window, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The outer size of a frame around an empty client area.
SIZE FrameSize(DWORD style, DWORD exStyle)
{
  // The empty rectangle grows outwards on all sides, so the differences are the frame alone: edges
  // of -8 and 8 would give 16. FALSE stands for no menu.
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
  // Sibling clipping is added in every case. WS_OVERLAPPED is zero, and such a window gets a
  // caption. The window edge comes with a sizing frame or a full caption, but not with WS_BORDER,
  // which is just one part of WS_CAPTION.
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
  // All steps act on one window, so each starts from what the last one left and their order
  // matters. Losing the frame drops the edge, asking for the edge without a frame has no effect,
  // and with a frame the edge stays even when the extended style is set to 0. The second step also
  // drops WS_EX_APPWINDOW, because the new value replaces the whole word.
  const Step steps[] = {
      {GWL_STYLE, WS_POPUP, WS_POPUP | WS_CLIPSIBLINGS, WS_EX_APPWINDOW},
      {GWL_EXSTYLE, WS_EX_WINDOWEDGE, WS_POPUP | WS_CLIPSIBLINGS, 0},
      {GWL_STYLE, WS_OVERLAPPED, WS_CLIPSIBLINGS, 0},  // no caption is added now
      {GWL_STYLE, WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE},
      {GWL_EXSTYLE, 0, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS, WS_EX_WINDOWEDGE},
  };
  for (const Step& s : steps) {
    SetWindowLongW(window, s.index, LONG(s.value));
    // Both words are checked after each step, as setting one of them can change the other.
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
  // A popup with a sizing frame is not held to the minimum tracking size, but it cannot become
  // smaller than this frame.
  const SIZE thickFrame = FrameSize(WS_POPUP | WS_THICKFRAME, WS_EX_WINDOWEDGE);
  // Larger than the tracking limits, which lie a frame beyond the screen.
  const SIZE huge = {std::max<LONG>(3000, maximum.cx + 1000), std::max<LONG>(3000, maximum.cy + 1000)};
  struct Case {
    const char* name;
    DWORD style;
    SIZE made, small, large;  // after creation at 50 x 5, then sized to 10 x 10 and to huge
  };
  // Creation at 50 x 5 is already held to the limits. The plain popup takes each size as asked.
  // For the sizing popup, a frame of 16 x 16 would give 50 x 16 when made and 16 x 16 when shrunk,
  // while its largest size is the tracking maximum.
  const Case cases[] = {
      {"overlapped", WS_OVERLAPPEDWINDOW, minimum, minimum, maximum},
      {"popup", WS_POPUP, {50, 5}, {10, 10}, huge},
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
    // The flags make the call ignore the place and the window order, so the zeros and the null
    // mean nothing here.
    SetWindowPos(window, nullptr, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOMOVE);
    got = WindowSize(window);
    EXPECT_EQ(got.cx, c.small.cx) << c.name;
    EXPECT_EQ(got.cy, c.small.cy) << c.name;
    SetWindowPos(window, nullptr, 0, 0, huge.cx, huge.cy, SWP_NOZORDER | SWP_NOMOVE);
    got = WindowSize(window);
    EXPECT_EQ(got.cx, c.large.cx) << c.name;
    EXPECT_EQ(got.cy, c.large.cy) << c.name;
    DestroyWindow(window);
  }
}

TEST(WinapiWindow, PlacesAndSizesAreHeldToWhatWindowRectanglesTake)
{
  TYN_REQUIRE_DISPLAY();
  const LONG maxW = GetSystemMetrics(SM_CXMAXTRACK), maxH = GetSystemMetrics(SM_CYMAXTRACK);
  const DWORD framed = WS_OVERLAPPEDWINDOW;
  struct Case {
    const char* name;
    DWORD style;
    int x, y, cx, cy;
    UINT flags;
    RECT want;  // the window rectangle, after it was made at 10, 20 and 300 x 200
    // The frame is held at the last place, or where the screen's places end
    // there (X's, on the stand-in) its client area is.
    bool atTheLastPlace;
  };
  // Popup sizes are held to 0 to 32767 and places to -32768 to 32767. From x = 10 the widest popup
  // thus ends at 10 + 32767 = 32777. A width of 65536 must not be cut to its low 16 bits, which
  // would be 0. The place limits the left and top edges alone: a window 300 wide at 32767 ends at
  // 33067.
  const Case cases[] = {
      {"a popup 65536 wide", WS_POPUP, 0, 0, 65536, 300, SWP_NOMOVE, {10, 20, 32777, 320}, false},
      {"a popup of the largest size",
       WS_POPUP,
       0,
       0,
       INT_MAX,
       INT_MAX,
       SWP_NOMOVE,
       {10, 20, 32777, 32787},
       false},
      {"a popup of a size below nothing", WS_POPUP, 0, 0, -5, -5, SWP_NOMOVE, {10, 20, 10, 20}, false},
      {"a popup at the largest x and the least y",
       WS_POPUP,
       INT_MAX,
       INT_MIN,
       0,
       0,
       SWP_NOSIZE,
       {32767, -32768, 33067, -32568},
       false},
      {"a popup at the least x and the largest y",
       WS_POPUP,
       INT_MIN,
       INT_MAX,
       0,
       0,
       SWP_NOSIZE,
       {-32768, 32767, -32468, 32967},
       false},
      {"a popup beyond the places",
       WS_POPUP,
       40000,
       -40000,
       0,
       0,
       SWP_NOSIZE,
       {32767, -32768, 33067, -32568},
       false},
      // Held to the tracking limit's width, and its height too on a screen
      // that holds no 300 down.
      {"a framed window 65536 wide",
       framed,
       0,
       0,
       65536,
       300,
       SWP_NOMOVE,
       {10, 20, 10 + maxW, 20 + std::min<LONG>(300, maxH)},
       false},
      {"a framed window of the largest size",
       framed,
       0,
       0,
       INT_MAX,
       INT_MAX,
       SWP_NOMOVE,
       {10, 20, 10 + maxW, 20 + maxH},
       false},
      {"a framed window at the least places",
       framed,
       INT_MIN,
       INT_MIN,
       0,
       0,
       SWP_NOSIZE,
       {-32768, -32768, -32468, -32568},
       false},
      {"a framed window at the largest x",
       framed,
       INT_MAX,
       20,
       0,
       0,
       SWP_NOSIZE,
       {32767, 20, 33067, 220},
       true},
      {"a framed window at the largest y",
       framed,
       10,
       INT_MAX,
       0,
       0,
       SWP_NOSIZE,
       {10, 32767, 310, 32967},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new window, because the parts of a rectangle that a call leaves alone are
    // expected as they were made.
    tyn_test::OwnedWindow window(MakeWindow(c.style, 0, 300, 200));
    ASSERT_NE(window.handle, nullptr);
    // The call must succeed even where the values are out of range: they are held to the limits,
    // not refused.
    EXPECT_TRUE(
        SetWindowPos(window.handle, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER | SWP_NOACTIVATE));
    RECT got = {0, 0, 0, 0};
    ASSERT_TRUE(GetWindowRect(window.handle, &got));
    // The screen's origin in client coordinates is the client area's place with its sign turned,
    // so -client.x is the area's left edge on the screen.
    POINT client = {0, 0};
    ASSERT_TRUE(ScreenToClient(window.handle, &client));
    if (c.atTheLastPlace) {
      // Tells which axis was pushed to its end. In the case for y the wanted left edge is 10.
      const bool xHeld = c.want.left == 32767;
      const LONG frame = xHeld ? got.left : got.top, area = xHeld ? -client.x : -client.y;
      // Either the frame itself is at 32767, or it lies before that with its client area there:
      // with a left frame of 8, the frame at 32759 and the area at 32767.
      EXPECT_TRUE(frame == 32767 || (frame < 32767 && area == 32767)) << frame << " " << area;
      // The size must not change along the held axis: 300 across, or 300 - 100 = 200 down.
      EXPECT_EQ(xHeld ? got.right - got.left : got.bottom - got.top, 300 - (xHeld ? 0 : 100));
      // The other axis keeps its place, 20 for y or 10 for x.
      EXPECT_EQ(xHeld ? got.top : got.left, xHeld ? c.want.top : c.want.left);
      // The exact comparison below knows just one of the two accepted places.
      continue;
    }
    EXPECT_EQ(got.left, c.want.left);
    EXPECT_EQ(got.top, c.want.top);
    EXPECT_EQ(got.right, c.want.right);
    EXPECT_EQ(got.bottom, c.want.bottom);
  }
}

TEST(WinapiWindow, ScreenPlacesWrapAroundInTheClientsCoordinates)
{
  TYN_REQUIRE_DISPLAY();
  tyn_test::OwnedWindow window(MakeWindow(WS_POPUP, 0, 300, 200));  // its client area at 10, 20
  ASSERT_NE(window.handle, nullptr);
  // The conversion subtracts the client area's place in 32 bits and wraps on overflow. INT_MIN -
  // 20 lies below the range and comes back as 2147483628, while INT_MAX - 10 = 2147483637 still
  // fits. The last case is the plain one without a wrap.
  const struct Case {
    POINT screen, client;
  } cases[] = {
      {{INT_MAX, INT_MIN}, {2147483637, 2147483628}},
      {{INT_MIN, INT_MAX}, {2147483638, 2147483627}},
      {{10, 20}, {0, 0}},
  };
  for (const Case& c : cases) {
    POINT p = c.screen;
    ASSERT_TRUE(ScreenToClient(window.handle, &p));
    EXPECT_EQ(p.x, c.client.x) << c.screen.x;
    EXPECT_EQ(p.y, c.client.y) << c.screen.y;
  }
}

TEST(WinapiWindow, WindowsMadeBeyondThePlacesAndSizesAreMade)
{
  TYN_REQUIRE_DISPLAY();
  // The cases need places of their own, which MakeWindow does not take, so they create their
  // windows directly. This call is here for the class, which stays registered.
  DestroyWindow(MakeWindow(WS_POPUP, 0, 1, 1));  // the class
  // INT_MIN is also the value of CW_USEDEFAULT, which asks for a default instead of a size, so the
  // least real size is INT_MIN + 1.
  const struct Case {
    const char* name;
    DWORD style;
    int x, y, cx, cy;
  } cases[] = {
      {"a popup 65536 across and down", WS_POPUP, 10, 20, 65536, 65536},
      {"a framed window at the largest places", WS_OVERLAPPEDWINDOW, INT_MAX, INT_MAX, 70000, 70000},
      {"a bordered popup of the least size", WS_POPUP | WS_BORDER, 10, 20, INT_MIN + 1, INT_MIN + 1},
  };
  for (const Case& c : cases) {
    tyn_test::OwnedWindow window(CreateWindowExW(0, L"TYNSTYLETEST", L"style", c.style, c.x, c.y, c.cx, c.cy,
                                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_NE(window.handle, nullptr) << c.name;
    RECT got;
    // What counts is that the window exists and has a rectangle. Which one it got is left open, as
    // the limits are checked elsewhere.
    EXPECT_TRUE(GetWindowRect(window.handle, &got)) << c.name;
  }
}

TEST(WinapiWindow, EveryRegisteredClassHasAnAtomOfItsOwn)
{
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  // The calls share one structure and change just the name in it. The result is 0 when the
  // registration fails.
  auto registerClass = [&](const wchar_t* name) {
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass);
  };
  const ATOM a = registerClass(L"TYNATOMA"), b = registerClass(L"TYNATOMB");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  ASSERT_TRUE(UnregisterClassW(L"TYNATOMA", windowClass.hInstance));
  // The first class is gone by now, so its atom may be handed out again. The new one is therefore
  // compared with b, which is still registered, and not with a.
  const ATOM c = registerClass(L"TYNATOMC");
  ASSERT_NE(c, 0);
  EXPECT_NE(c, b);
  // Removing the classes also lets the test register the same names when it is run again in this
  // process.
  EXPECT_TRUE(UnregisterClassW(L"TYNATOMB", windowClass.hInstance));
  EXPECT_TRUE(UnregisterClassW(L"TYNATOMC", windowClass.hInstance));
}

}  // namespace
