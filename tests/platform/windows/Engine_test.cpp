// The engine's start-up in a window: what a failing step ends, the state it
// leaves, the frames after it and the clean-up.
#include <windows.h>

#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "core/run/FrameDriver.h"
#include "core/input/Input.h"
#include "core/base/IdTable.h"
#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"
#include "render/Image.h"
#include "scene3d/Camera.h"
#include "support/TestSupport.h"
#include "support/TestWindow.h"
#include "standin/system_testing.h"
#include "standin/testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(EngineStartUp, FailingWinsockEndsTheCommonStartUp)
{
  const void* joystickThread = TYN::PlatformGetJoystickThread();
  standin::FailWinsockStartup(true);
  EXPECT_ANY_THROW(TYN::PlatformInitCommon());
  standin::FailWinsockStartup(false);
  EXPECT_EQ(tyn_test::LastError(), "WSAStartup failed");
  // The steps after WinSock did not run: no new joystick enumeration thread.
  EXPECT_EQ(TYN::PlatformGetJoystickThread(), joystickThread);
  // What did start (COM) is shut down again.
  TYN::PlatformCleanUp();
}

HWND MakeWindow()
{
  return tyn_test::MakeTestWindow(L"OPENGLWINDOW", L"Orvane", WS_OVERLAPPEDWINDOW, 320, 240);
}

TEST(EngineStartUp, StartsInOrderRunsFramesAndCleansUp)
{
  TYN_REQUIRE_DISPLAY();
  TYN::SetCompanyName("Kelvane");
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  TYN::SetErrorMode(2);
  TYN::InitGL(window);

  EXPECT_EQ(TYN::GetErrorMode(), 1);
  EXPECT_EQ(TYN::GetVirtualWidth(), 100);
  EXPECT_EQ(TYN::GetVirtualHeight(), 100);
  EXPECT_NE(TYN::GetPrintText(), nullptr);
  // The print text's font images are the built-in letter images.
  int fonts = 0;
  for (cImage* image = cImage::GetFirstImage(); image; image = image->GetNextImage()) {
    const std::string path = image->GetPath();
    if (path == "ascii.png") {
      EXPECT_EQ(image->GetWidth(), 160);
      EXPECT_EQ(image->GetHeight(), 96);
      EXPECT_EQ(image->GetWrapU(), 0u);
      EXPECT_EQ(image->GetWrapV(), 0u);
      ++fonts;
    } else if (path == "asciiExt.png") {
      EXPECT_EQ(image->GetHeight(), 128);
      ++fonts;
    }
  }
  EXPECT_EQ(fonts, 2);
  ASSERT_NE(TYN::g_Cameras.GetItem(1), nullptr);
  EXPECT_EQ(TYN::GetCurrentCamera(), TYN::g_Cameras.GetItem(1));
  EXPECT_FLOAT_EQ(TYN::GetCameraX(1), 0);
  EXPECT_FLOAT_EQ(TYN::GetCameraY(1), 10);
  EXPECT_FLOAT_EQ(TYN::GetCameraZ(1), -20);
  EXPECT_EQ(TYN::PlatformGetWindow(), window);
  // No swap interval under Xvfb and no compositor: the limiter paces frames.
  EXPECT_FALSE(TYN::GetVSyncActive());
  EXPECT_EQ(TYN::GetSyncMode(), 0);

  // The joystick enumeration thread was started and ends by itself.
  ASSERT_NE(TYN::PlatformGetJoystickThread(), nullptr);
  EXPECT_EQ(WaitForSingleObject(TYN::PlatformGetJoystickThread(), 5000), WAIT_OBJECT_0);

  // Frames at 60 per second through the limiter.
  TYN::SetFrameRateLimit(60, 1);
  float start = TYN::GetRunTime();
  for (int i = 0; i < 6; ++i) TYN::RunFrame();
  float elapsed = TYN::GetRunTime() - start;
  EXPECT_GE(elapsed, 5 / 60.0f - 0.001f);  // the first frame may end at once
  EXPECT_GT(TYN::GetFrameTime(), 0.0f);
  EXPECT_LE(TYN::GetFrameTime(), 0.2f);

  // A modifier released while the window had no focus is released at the
  // next swap; one still held stays down.
  TYN::KeyDown(257);
  TYN::KeyDown(258);
  standin::SetAsyncKeyDown(VK_RSHIFT, true);
  TYN::RunFrame();
  EXPECT_EQ(TYN::GetRawKeyState(257), 0);
  EXPECT_EQ(TYN::GetRawKeyState(258), 1);
  standin::ClearAsyncKeys();

  // Clean-up closes the files that are still open, so their data is written.
  TYN::OpenToWrite(1, "first.dat");
  TYN::OpenToWrite(2, "second.dat");
  TYN::WriteInteger(1, 11);
  TYN::WriteInteger(2, 22);
  TYN::CleanUp();
  EXPECT_EQ(TYN::g_Files.GetCount(), 0u);
  for (auto [name, value] : {std::pair<const char*, int>{"first.dat", 11}, {"second.dat", 22}}) {
    cFile file;
    ASSERT_TRUE(file.OpenToRead(name)) << name;
    EXPECT_EQ(file.ReadInteger(), value) << name;
  }
  EXPECT_EQ(TYN::PlatformIsTouchWindow(), 0);  // no GL context any more
}

TEST(EngineStartUp, MissingGLFeaturesEndTheProcessWithAFailure)
{
  TYN_REQUIRE_DISPLAY();
  // A GL 1.1 context lacks the entry points the engine needs. The child runs
  // in a fresh process, since this one may already hold a window and threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("MESA_GL_VERSION_OVERRIDE", "1.1", 1);
        HWND window = MakeWindow();
        TYN::PlatformInitGL(window);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "Your graphics card does not support one or more OpenGL features");
}

}  // namespace
