// A real GL context on a stand-in window (Mesa under Xvfb): the
// multisampled format, the entry points, the clears and the read-back.
#include "core/display/Display.h"
#include "core/base/Error.h"
#include "render/Renderer.h"
#include "standin/gl_testing.h"
#include "support/TestSupport.h"
#include "support/TestWindow.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tyn_test::LastError;

const int kWidth = 200;
const int kHeight = 150;

HWND MakeWindow()
{
  HWND window = tyn_test::MakeTestWindow(L"TYNGLTEST", L"GL test", WS_POPUP, kWidth, kHeight);
  if (window) ShowWindow(window, SW_SHOW);
  return window;
}

// One pixel of the back buffer (x, y from the bottom left).
std::vector<int> Pixel(int x, int y)
{
  unsigned char* pixels = nullptr;
  cRenderer::ReadScreenPixels(&pixels, x, y, 1, 1);
  std::vector<int> rgba(pixels, pixels + 4);
  delete[] pixels;
  return rgba;
}

class GLContext : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    TYN::SetErrorMode(1);
    m_window = MakeWindow();
    ASSERT_NE(m_window, nullptr);
  }
  void TearDown() override { cRenderer::DestroyGLContext(); }
  // Context and entry points, as the engine start makes them.
  void Start()
  {
    ASSERT_TRUE(cRenderer::CreateGLContext(m_window)) << LastError();
    ASSERT_TRUE(cRenderer::LoadGLExtensions());
    cRenderer::SetPixelAlignment(1);
  }

  HWND m_window = nullptr;
};

TEST_F(GLContext, FourSamplesAndTheEntryPoints)
{
  Start();
  EXPECT_EQ(LastError().find("Multisample"), std::string::npos) << LastError();
  GLint samples = 0;
  gl.GetIntegerv(GL_SAMPLES, &samples);
  EXPECT_EQ(samples, 4);
  EXPECT_NE(gl.CreateShader, nullptr);
  EXPECT_NE(gl.BlendFuncSeparate, nullptr);
  EXPECT_NE(gl.BindFramebufferEXT, nullptr);
  EXPECT_NE(gl.GenerateMipmap, nullptr);
  EXPECT_NE(gl.DetachShader, nullptr);
  // Offered only where the interval can really be set (the stand-in's own
  // tests hold it to that).
  if (gl.SwapIntervalEXT) {
    EXPECT_TRUE(gl.SwapIntervalEXT(0));
  }
  EXPECT_GE(cRenderer::GetMaxTextureSize(), 2048);
}

TEST_F(GLContext, WithoutMultisamplingTheFallbackWarns)
{
  standin::SetGrantedSamples(m_window, 0);
  Start();
  EXPECT_EQ(LastError(), "Multisample Choose Format Failed");
  // Still a double-buffered RGBA context with a depth buffer.
  GLint depth = 0, alpha = 0;
  GLboolean doubleBuffer = GL_FALSE;
  gl.GetIntegerv(GL_DEPTH_BITS, &depth);
  gl.GetIntegerv(GL_ALPHA_BITS, &alpha);
  gl.GetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
  EXPECT_GE(depth, 24);
  EXPECT_EQ(alpha, 8);
  EXPECT_TRUE(doubleBuffer);
}

TEST_F(GLContext, ClearColourReadBackAndLetterbox)
{
  Start();
  cRenderer::ResetRenderState();
  // A 1:1 virtual area on a 200 x 150 window: bars of 25 pixels left and right.
  TYN::SetDeviceSize(kWidth, kHeight);
  TYN::SetVirtualResolution(100, 100);
  TYN::SetClearColor(255, 128, 0);
  cRenderer::SetViewport(0, 0, kWidth, kHeight);
  cRenderer::ClearScreen();

  const std::vector<int> orange = {255, 128, 0, 0};
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), orange);
  EXPECT_EQ(Pixel(0, 0), orange);                     // bar
  EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), orange);  // bar

  // After the clear, drawing is limited to the viewport again.
  gl.ClearColor(0, 0, 1, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  const std::vector<int> blue = {0, 0, 255, 255};
  EXPECT_EQ(Pixel(25, 0), blue);
  EXPECT_EQ(Pixel(174, kHeight - 1), blue);
  EXPECT_EQ(Pixel(24, 0), orange);
  EXPECT_EQ(Pixel(175, kHeight - 1), orange);

  EXPECT_NO_THROW(cRenderer::SwapGLBuffers());
}

TEST_F(GLContext, DestroyTwiceIsSafe)
{
  Start();
  cRenderer::DestroyGLContext();
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  cRenderer::DestroyGLContext();
}

}  // namespace
