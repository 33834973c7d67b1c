// The fixture of the 2D tests inside a started engine: a window of W x H
// pixels, made and started once per test program, one virtual unit per
// pixel and a black screen for each test.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "core/Display.h"
#include "core/Engine.h"
#include "core/base/String.h"
#include "platform/windows/Entry.h"
#include "support/TestSupport.h"

namespace tyn_test {

template <int W, int H>
class EngineWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = W, kHeight = H;

  static void SetUpTestSuite()
  {
    if (!HaveDisplay()) return;
    s_window = CreateWin(GetModuleHandleW(nullptr), W, H, cString("engine"), 0, 0, 0);
    if (s_window) TYN::InitGL(s_window);
  }
  static void TearDownTestSuite()
  {
    if (s_window) TYN::CleanUp();
  }
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_NE(s_window, nullptr);
    ASSERT_EQ(TYN::GetDeviceWidth(), W);
    ASSERT_EQ(TYN::GetDeviceHeight(), H);
    TYN::SetVirtualResolution(W, H);
    TYN::SetClearColor(0, 0, 0);
    TYN::ClearScreen();
  }

  static HWND s_window;
};

template <int W, int H>
HWND EngineWindowTest<W, H>::s_window = nullptr;

}  // namespace tyn_test
