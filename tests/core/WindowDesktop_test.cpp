// A real window under the X server: the borderless window over the whole
// desktop and back, the client size reaching the display, the cursor
// counter, touches posted to the window and rendering into an image.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>

#include "core/display/Display.h"
#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "core/base/MathTypes.h"
#include "core/input/Input.h"
#include "core/base/String.h"
#include "core/display/WindowMode.h"
#include "platform/windows/run/Entry.h"
#include "platform/windows/base/PlatformState.h"
#include "render/FrameBuffer.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "standin/testing.h"
#include "support/DesktopSizes.h"
#include "support/TestSupport.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Handles window messages until the device size is as expected, or half a
// minute has passed (far more than a busy machine takes).
bool PumpUntilDeviceSize(int width, int height)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (true) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (TYN::GetDeviceWidth() == width && TYN::GetDeviceHeight() == height) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class DesktopWindow : public testing::Test {
 protected:
  static HWND g_window;
  // The window's client size between the tests: 640 x 480, or on a desktop
  // too small to hold that with its frame and task bar, the largest of its
  // aspect that it holds.
  static tyn_test::Size g_size;

  // One window for the program, at its size between the tests; each test
  // starts from a 1024 x 768 virtual area.
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    if (!g_window) {
      RECT desktop;
      GetWindowRect(GetDesktopWindow(), &desktop);
      g_size = tyn_test::ShrunkToDesktop({640, 480}, {Width(desktop), Height(desktop)});
      if (g_size.width < 1 || g_size.height < 1)
        GTEST_SKIP() << "a " << Width(desktop) << " x " << Height(desktop)
                     << " desktop leaves a window no client area";
      g_saved = {TYN::PlatformState().window, TYN::PlatformState().glInitialised, TYN::GetDeviceWidth(),
                 TYN::GetDeviceHeight()};
      g_window = CreateWin(nullptr, g_size.width, g_size.height, cString("TYN"), 100, 60, 0);
      ASSERT_NE(g_window, nullptr);
      TYN::PlatformState().window = g_window;
      TYN::PlatformState().glInitialised = true;
      TYN::UpdateDeviceSize(0, 0);
    }
    TYN::SetVirtualResolution(1024, 768);
  }
  // The window goes, and the engine's window and display are as they were.
  static void TearDownTestSuite()
  {
    if (!g_window) return;
    DestroyWindow(g_window);
    g_window = nullptr;
    TYN::PlatformState().window = g_saved.window;
    TYN::PlatformState().glInitialised = g_saved.glInitialised;
    TYN::SetDeviceSize(g_saved.deviceWidth, g_saved.deviceHeight);
  }

 private:
  struct Saved {
    HWND window;
    bool glInitialised;
    int deviceWidth, deviceHeight;
  };
  static Saved g_saved;
};
HWND DesktopWindow::g_window = nullptr;
tyn_test::Size DesktopWindow::g_size = {640, 480};
DesktopWindow::Saved DesktopWindow::g_saved = {};

// A window asked to be larger than any desktop: 3:2, with a height of a power
// of two, so that the shrink's single-precision steps land where whole
// numbers do on a desktop of any size.
constexpr tyn_test::Size kOversize = {3072, 2048};

// Screens worked by hand, for the rules that the case takes its sizes
// from on the screen it finds: a 1024 x 768 virtual area letterboxed over the
// whole screen, and the oversized window shrunk with its aspect kept to the
// screen less 15 pixels across and 80 down.
TEST(DesktopSizes, TheRulesGiveWhatTheScreensWorkedByHandTake)
{
  const struct {
    tyn_test::Size screen;
    tyn_test::Area viewport;
    tyn_test::Size shrunk;
  } screens[] = {
      // 4:3 is 1066.67 across 800: 1066, even like 1280; 107 pixels of bar
      // either side. 1265 x 720 at most: the height meets it, 720 x 3 / 2.
      {{1280, 800}, {107, 0, 1066, 800}, {1080, 720}},
      // 1440 across 1080, 240 either side; 1905 x 1000 at most.
      {{1920, 1080}, {240, 0, 1440, 1080}, {1500, 1000}},
      // 1200 across 900, 200 either side; 1585 x 820 at most, 1230 x 820.
      {{1600, 900}, {200, 0, 1200, 900}, {1230, 820}},
      // 1024 across 768, even like 1366: 171 either side; 1351 x 688 at most.
      {{1366, 768}, {171, 0, 1024, 768}, {1032, 688}},
      // Narrower than 4:3: 960 down 1280, even like 1024, 32 above and below.
      // 1265 x 944 at most: the width meets it, 1265 x 2 / 3 is 843.33.
      {{1280, 1024}, {0, 32, 1280, 960}, {1265, 843}},
      // 1024 across 768 again, but the odd 1365 leaves 170.5 either side:
      // 170, the even one.
      {{1365, 768}, {170, 0, 1024, 768}, {1032, 688}},
      // 4:3 itself: no bars. 625 x 400 at most: the height meets it, 400 x
      // 3 / 2.
      {{640, 480}, {0, 0, 640, 480}, {600, 400}},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.screen);
    EXPECT_EQ(tyn_test::Letterboxed4x3(s.screen), s.viewport);
    EXPECT_EQ(tyn_test::ShrunkToDesktop(kOversize, s.screen), s.shrunk);
  }
}

TEST_F(DesktopWindow, BorderlessOverTheDesktopAndBack)
{
  ASSERT_TRUE(PumpUntilDeviceSize(g_size.width, g_size.height));
  RECT desktop, rect, client;
  GetWindowRect(GetDesktopWindow(), &desktop);
  const int w = Width(desktop), h = Height(desktop);
  SCOPED_TRACE(testing::Message() << "on a " << w << " x " << h << " desktop");
  const tyn_test::Area viewport = tyn_test::Letterboxed4x3({w, h});
  const tyn_test::Size shrunk = tyn_test::ShrunkToDesktop(kOversize, {w, h});

  TYN::SetWindowSize(1024, 768, 1);
  ASSERT_TRUE(PumpUntilDeviceSize(w, h));
  EXPECT_TRUE(TYN::IsFullDesktop());
  EXPECT_TRUE(GetWindowLongW(g_window, GWL_STYLE) & WS_POPUP);
  GetWindowRect(g_window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(Width(rect), w);
  EXPECT_EQ(Height(rect), h);
  GetClientRect(g_window, &client);
  EXPECT_EQ(Width(client), w);
  EXPECT_EQ(Height(client), h);
  // The display letterboxes 4:3 on the screen.
  EXPECT_EQ(TYN::GetViewportX(), viewport.x);
  EXPECT_EQ(TYN::GetViewportY(), viewport.y);
  EXPECT_EQ(TYN::GetViewportWidth(), viewport.width);
  EXPECT_EQ(TYN::GetViewportHeight(), viewport.height);

  // A second identical call changes nothing.
  TYN::SetWindowSize(1024, 768, 1);
  EXPECT_TRUE(PumpUntilDeviceSize(w, h));

  // Back to a framed window of the first size at the remembered place.
  TYN::SetWindowSize(0, 0, 0);
  ASSERT_TRUE(PumpUntilDeviceSize(g_size.width, g_size.height));
  EXPECT_FALSE(TYN::IsFullDesktop());
  const LONG style = GetWindowLongW(g_window, GWL_STYLE);
  EXPECT_FALSE(style & WS_POPUP);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, (LONG)WS_OVERLAPPEDWINDOW);
  RECT framed = {0, 0, g_size.width, g_size.height};
  AdjustWindowRectEx(&framed, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  GetWindowRect(g_window, &rect);
  EXPECT_EQ(Width(rect), Width(framed));
  EXPECT_EQ(Height(rect), Height(framed));

  // Too large for the desktop: shrunk with its aspect kept.
  TYN::SetWindowSize(kOversize.width, kOversize.height, 0);
  ASSERT_TRUE(PumpUntilDeviceSize(shrunk.width, shrunk.height));
  GetWindowRect(g_window, &rect);
  EXPECT_GE(rect.left, 0);
  EXPECT_GE(rect.top, 0);
  EXPECT_LE(rect.left + shrunk.width, w);
  EXPECT_LE(rect.top + shrunk.height, h);

  TYN::SetWindowSize(g_size.width, g_size.height, 0);
  ASSERT_TRUE(PumpUntilDeviceSize(g_size.width, g_size.height));
}

TEST_F(DesktopWindow, CursorCounterNeedsAsManyShowsAsHides)
{
  TYN::SetRawMouseVisible(0);
  TYN::SetRawMouseVisible(0);
  EXPECT_FALSE(standin::IsCursorShown());
  TYN::SetRawMouseVisible(1);
  EXPECT_FALSE(standin::IsCursorShown());
  TYN::SetRawMouseVisible(1);
  EXPECT_TRUE(standin::IsCursorShown());
}

TEST_F(DesktopWindow, TouchMessagesReachTheTouchSlots)
{
  ASSERT_TRUE(PumpUntilDeviceSize(g_size.width, g_size.height));
  // One virtual unit a pixel.
  TYN::SetVirtualResolution(g_size.width, g_size.height);
  // The client area's top left corner on the screen.
  POINT probe = {0, 0};
  ScreenToClient(g_window, &probe);
  const POINT origin = {-probe.x, -probe.y};
  auto send = [&](DWORD id, int x, int y, DWORD flags) {
    TOUCHINPUT input = {};
    input.x = (origin.x + x) * 100;
    input.y = (origin.y + y) * 100;
    input.dwID = id;
    input.dwFlags = flags;
    HTOUCHINPUT handle = standin::CreateTouchInput(&input, 1);
    WndProc(g_window, WM_TOUCH, 1, (LPARAM)handle);
    EXPECT_FALSE(standin::IsTouchInputOpen(handle));
  };

  send(7, 100, 50, TOUCHEVENTF_DOWN);
  cTouchEvent* touch = TYN::FindTouch(7);
  ASSERT_NE(touch, nullptr);
  EXPECT_FLOAT_EQ(touch->m_fStartX, 100.0f);
  EXPECT_FLOAT_EQ(touch->m_fStartY, 50.0f);
  send(7, 120, 50, TOUCHEVENTF_MOVE);
  EXPECT_EQ(touch->m_iState, (uint32_t)cTouchEvent::kDragged);
  send(7, 120, 50, TOUCHEVENTF_UP);
  EXPECT_TRUE(touch->IsReleased());
  EXPECT_FLOAT_EQ(TYN::GetPointerX(), 120.0f);
  TYN::UpdateInput();
  EXPECT_EQ(TYN::FindTouch(7), nullptr);
}

TEST_F(DesktopWindow, RenderingIntoAnImageAndBack)
{
  TYN::SetErrorMode(1);
  ASSERT_TRUE(PumpUntilDeviceSize(g_size.width, g_size.height));
  ASSERT_TRUE(cRenderer::CreateGLContext(g_window));
  ASSERT_TRUE(cRenderer::LoadGLExtensions());
  cRenderer::SetPixelAlignment(1);
  TYN::SetVirtualResolution(1024, 768);
  const Matrix4 screenOrtho = TYN::GetOrthoMatrix();

  cImage* image = new cImage();
  image->CreateRenderImage(256, 128, 0, false);
  image->SetID(5);
  TYN::g_Images.AddItem(image, 5);

  TYN::SetRenderToImage(5, -1);
  ASSERT_TRUE(TYN::IsRenderingToImage());
  EXPECT_EQ(TYN::GetRenderImageWidth(), 256u);
  EXPECT_EQ(TYN::GetRenderImageHeight(), 128u);
  cFrameBuffer* target = cFrameBuffer::GetCurrent();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->GetColourImage(), image);
  // Images are addressed bottom-up: the projection is flipped.
  EXPECT_EQ(TYN::GetOrthoMatrix()[5], -screenOrtho[5]);
  EXPECT_EQ(TYN::GetOrthoMatrix()[13], -screenOrtho[13]);
  // The virtual area covers the whole image.
  int sx, sy, sw, sh;
  TYN::GetDeviceScissor(&sx, &sy, &sw, &sh);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
  EXPECT_EQ(sw, 256);
  EXPECT_EQ(sh, 128);

  // A clear lands in the image, not on the window.
  TYN::SetClearColor(255, 0, 0);
  TYN::ClearScreen();
  TYN::SetRenderToScreen();
  EXPECT_FALSE(TYN::IsRenderingToImage());
  EXPECT_EQ(cFrameBuffer::GetCurrent(), nullptr);
  EXPECT_EQ(TYN::GetOrthoMatrix(), screenOrtho);
  unsigned char* pixels = nullptr;
  ASSERT_EQ(image->GetPixelData(&pixels), 256u * 128u * 4u);
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(pixels[(256 * 128 - 1) * 4], 255);
  delete[] pixels;

  // The same pair of images finds its frame buffer again.
  TYN::SetRenderToImage(5, -1);
  EXPECT_EQ(cFrameBuffer::GetCurrent(), target);
  TYN::SetRenderToScreen();
  TYN::SetClearColor(0, 0, 0);
  cRenderer::DestroyGLContext();
}

}  // namespace
