// The first frame after the window's size changes, drawn for real and read
// back across the whole client area: cleared and drawn at the new size, the
// size changed by the program's own calls or from outside, once or several
// times in quick succession between two frames.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/display/Display.h"
#include "core/run/FrameDriver.h"
#include "render/GLFunctions.h"
#include "scene2d/face/Sprites.h"
#include "standin/testing.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace {

constexpr int kStartWidth = 320, kStartHeight = 240;

// The window's queued messages through its procedure, as the program's entry
// hands them over between frames, until the device has the size.
bool HandleMessagesUntilDeviceSize(int width, int height)
{
  return tyn_test::WaitUntil([&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return TYN::GetDeviceWidth() == width && TYN::GetDeviceHeight() == height;
  });
}

struct Rgb {
  unsigned char r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

class ResizeFrame : public tyn_test::StartedEngineTest<kStartWidth, kStartHeight> {
 protected:
  void SetUp() override
  {
    StartedEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    window = static_cast<HWND>(TYN::PlatformGetWindow());
    ASSERT_NE(window, nullptr);
    // The virtual area follows the window's shape: no bars, whatever the size.
    TYN::SetVirtualResolution(100, 100);
    TYN::SetDisplayAspect(-1);
    TYN::SetClearColor(200, 40, 10);
    // The right half of the virtual area in green.
    TYN::CreateSprite(1, 0);
    TYN::SetSpriteSize(1, 50, 100);
    TYN::SetSpritePosition(1, 50, 0);
    TYN::SetSpriteColor(1, 20, 220, 30, 255);
    TYN::RunFrame();
  }
  void TearDown() override
  {
    if (!tyn_test::HaveDisplay() || !g_started) return;
    TYN::DeleteSprite(1);
    TYN::SetClearColor(0, 0, 0);
    TYN::SetDisplayAspect(0);
    TYN::SetWindowSize(kStartWidth, kStartHeight, 0);
    HandleMessagesUntilDeviceSize(kStartWidth, kStartHeight);
    TYN::RunFrame();
  }

  // The frame drawn (not yet swapped), read back from the back buffer over
  // the whole client area; pixels that the frame did not reach keep a colour
  // that it never draws.
  static std::vector<Rgb> DrawFrame(int width, int height)
  {
    TYN::Update(0);
    TYN::Render();
    std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4, 0x5A);
    gl.ReadBuffer(GL_BACK);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    TYN::Swap();
    std::vector<Rgb> pixels(size_t(width) * size_t(height));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]};
    return pixels;
  }

  // How many pixels differ from what the frame should show at that size: the
  // clear colour left of the middle, the sprite's green right of it (the
  // middle column may be either).
  static int WrongPixels(const std::vector<Rgb>& pixels, int width, int height, std::string* first)
  {
    const Rgb clear = {200, 40, 10}, green = {20, 220, 30};
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb p = pixels[size_t(y) * size_t(width) + size_t(x)];
        const int middle = width / 2;
        const bool right = x < middle - 1 ? p == clear : x > middle ? p == green : p == clear || p == green;
        if (right) continue;
        if (wrong++ == 0 && first)
          *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p.r) + " " +
                   std::to_string(p.g) + " " + std::to_string(p.b);
      }
    }
    return wrong;
  }

  HWND window = nullptr;
};

TEST_F(ResizeFrame, TheFirstFrameAtTheNewSizeCoversTheWholeWindow)
{
  struct Size {
    int width, height;
  };
  struct Case {
    const char* what;
    bool fromOutside;  // the X server changes the size, not the program's calls
    std::vector<Size> sizes;
  } cases[] = {
      {"one larger size", false, {{400, 300}}},
      {"three sizes in quick succession", false, {{360, 280}, {500, 260}, {480, 350}}},
      {"a smaller size", false, {{240, 200}}},
      {"one larger size from outside", true, {{420, 310}}},
      {"three sizes from outside", true, {{380, 250}, {300, 330}, {460, 340}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Size& s : c.sizes) {
      if (c.fromOutside) standin::ResizeFromOutside(window, s.width, s.height);
      else TYN::SetWindowSize(s.width, s.height, 0);
    }
    const Size last = c.sizes.back();
    ASSERT_TRUE(HandleMessagesUntilDeviceSize(last.width, last.height));
    std::string first;
    EXPECT_EQ(WrongPixels(DrawFrame(last.width, last.height), last.width, last.height, &first), 0) << first;
    // The next frame, as every later one, is whole too.
    EXPECT_EQ(WrongPixels(DrawFrame(last.width, last.height), last.width, last.height, &first), 0) << first;
  }
}

}  // namespace
