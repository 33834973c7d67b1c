// The fixture of the tests that run inside a started engine: one window and
// one engine start for the whole test program, cleaned up after its last
// test.
#pragma once

#include <gtest/gtest.h>

#include "core/Engine.h"
#include "core/base/String.h"
#include "platform/windows/Entry.h"
#include "support/TestSupport.h"

namespace tyn_test {

class EngineWindowTest : public ::testing::Test {
 protected:
  // For the derived suite's SetUpTestSuite: nothing without a display.
  static void StartEngine(int width, int height, const char* title)
  {
    if (!HaveDisplay()) return;
    s_Window = CreateWin(GetModuleHandleW(nullptr), width, height, cString(title), 0, 0, 0);
    if (s_Window) TYN::InitGL(s_Window);
  }
  static void TearDownTestSuite()
  {
    if (s_Window) TYN::CleanUp();
  }
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_NE(s_Window, nullptr);
  }

  static inline HWND s_Window = nullptr;
};

}  // namespace tyn_test
