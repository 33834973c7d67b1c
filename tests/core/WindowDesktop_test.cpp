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

  // One window for the program, at 640 x 480 between the tests; each test
  // starts from a 1024 x 768 virtual area.
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    if (!g_window) {
      g_saved = {TYN::PlatformState().window, TYN::PlatformState().glInitialised, TYN::GetDeviceWidth(),
                 TYN::GetDeviceHeight()};
      g_window = CreateWin(nullptr, 640, 480, cString("TYN"), 100, 60, 0);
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
DesktopWindow::Saved DesktopWindow::g_saved = {};

// The screens the case knows, with what the window and the display take on
// each: a 1024 x 768 virtual area letterboxed over the whole screen, and a
// 3000 x 2000 window shrunk with its aspect kept to the screen less 15 pixels
// across and 80 down.
struct Screen {
  int width, height;
  int viewportX, viewportWidth;
  int shrunkWidth, shrunkHeight;
};
const Screen kScreens[] = {
    {1280, 800, 107, 1066, 1080, 720},
    {1920, 1080, 240, 1440, 1500, 1000},
};

TEST_F(DesktopWindow, BorderlessOverTheDesktopAndBack)
{
  ASSERT_TRUE(PumpUntilDeviceSize(640, 480));
  RECT desktop, rect, client;
  GetWindowRect(GetDesktopWindow(), &desktop);
  const Screen* screen = nullptr;
  for (const Screen& known : kScreens) {
    if (Width(desktop) == known.width && Height(desktop) == known.height) screen = &known;
  }
  if (!screen) {
    GTEST_SKIP() << "the case knows screens of 1280 x 800 and 1920 x 1080, not " << Width(desktop) << " x "
                 << Height(desktop);
  }
  const int w = screen->width, h = screen->height;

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
  // The display letterboxes 4:3 on the wider screen.
  EXPECT_EQ(TYN::GetViewportX(), screen->viewportX);
  EXPECT_EQ(TYN::GetViewportWidth(), screen->viewportWidth);

  // A second identical call changes nothing.
  TYN::SetWindowSize(1024, 768, 1);
  EXPECT_TRUE(PumpUntilDeviceSize(w, h));

  // Back to a framed window of the first size at the remembered place.
  TYN::SetWindowSize(0, 0, 0);
  ASSERT_TRUE(PumpUntilDeviceSize(640, 480));
  EXPECT_FALSE(TYN::IsFullDesktop());
  const LONG style = GetWindowLongW(g_window, GWL_STYLE);
  EXPECT_FALSE(style & WS_POPUP);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, (LONG)WS_OVERLAPPEDWINDOW);
  RECT framed = {0, 0, 640, 480};
  AdjustWindowRectEx(&framed, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  GetWindowRect(g_window, &rect);
  EXPECT_EQ(Width(rect), Width(framed));
  EXPECT_EQ(Height(rect), Height(framed));

  // Too large for the desktop: shrunk with its aspect kept.
  TYN::SetWindowSize(3000, 2000, 0);
  ASSERT_TRUE(PumpUntilDeviceSize(screen->shrunkWidth, screen->shrunkHeight));
  GetWindowRect(g_window, &rect);
  EXPECT_GE(rect.left, 0);
  EXPECT_GE(rect.top, 0);
  EXPECT_LE(rect.left + screen->shrunkWidth, w);
  EXPECT_LE(rect.top + screen->shrunkHeight, h);

  TYN::SetWindowSize(640, 480, 0);
  ASSERT_TRUE(PumpUntilDeviceSize(640, 480));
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
  ASSERT_TRUE(PumpUntilDeviceSize(640, 480));
  TYN::SetVirtualResolution(640, 480);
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
  ASSERT_TRUE(PumpUntilDeviceSize(640, 480));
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
