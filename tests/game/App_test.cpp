// The application hooks on a running engine: the display settings of the
// game's start, the settings applied from "config.txt" in the write folder,
// and the state handler and engine frame of each pass.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/display/Display.h"
#include "core/run/Engine.h"
#include "core/run/FrameDriver.h"
#include "core/input/Input.h"
#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"
#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "core/face/App.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "game/controls/InputLayer.h"
#include "game/hud/HudPanels.h"
#include "game/hud/RawButtons.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "render/GLFunctions.h"
#include "core/display/FrameDriverInternal.h"
#include "render/Renderer.h"
#include "support/GameItems.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"
#include "support/TestWindow.h"

namespace {

constexpr unsigned int kEscape = 27;

class AppHooks : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    if (!tyn_test::HaveDisplay()) return;
    g_savedCompany = TYN::g_CompanyName.GetStr();
    TYN::SetCompanyName("Kelvane");
    HWND window = tyn_test::MakeTestWindow(L"OPENGLWINDOW", L"Orvane", WS_OVERLAPPEDWINDOW, 320, 240);
    ShowWindow(window, SW_SHOW);
    TYN::SetErrorMode(2);
    TYN::GetPacing() = TYN::cPacing();  // as a process starts it
    TYN::InitGL(window);
  }

  // The engine items that the started game keeps to the end go (the
  // runtime would destroy their tables and lose them), and so do the engine
  // and its window, with the program-wide objects as a process starts them:
  // a later suite starts its own.
  static void TearDownTestSuite()
  {
    if (!tyn_test::HaveDisplay()) return;
    // Nor does a later start meet this suite's settings file and company.
    WriteConfig(nullptr);
    DeleteGameItems();
    ResetProgramObjects();
    tyn_test::StopEngine();
    // The engine's class name goes with the window, so that the engine's own
    // window, made later, gets the class of its window procedure.
    UnregisterClassW(L"OPENGLWINDOW", GetModuleHandleW(nullptr));
    TYN::SetCompanyName(g_savedCompany.c_str());
    TYN::InitWriteFolder();
  }
  static std::string g_savedCompany;

  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    WriteConfig(nullptr);
    g_Game.settings = SettingsFile("config");
  }

  void TearDown() override
  {
    TYN::ClearKeyStates();
    TYN::ResetFramePasses();
    if (TYN::IsFullDesktop()) TYN::SetWindowSize(320, 240, 0);
    while (CursorCount() < 0) ShowCursor(TRUE);
    g_Game.state = kStateWarmup;
    // Where the program has no pack beside it (the Windows build), the start
    // has shown why; the passes of a later case still run.
    g_Assets.packFailed = false;
  }

  // Writes "config.txt" into the write folder; null removes it.
  static void WriteConfig(const char* text)
  {
    std::string path = std::string(TYN::g_WriteFolder.GetStr()) + "config.txt";
    std::filesystem::remove(path);
    if (text) std::ofstream(path, std::ios::binary) << text;
  }

  // The cursor display counter: the cursor shows while it is 0 or more.
  static int CursorCount()
  {
    int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
  }

  static bool Multisampling() { return gl.IsEnabled(GL_MULTISAMPLE) == GL_TRUE; }

  // The sync mode that vsync gives here: 2 where the swap interval or the
  // compositor paces frames, else the limiter's mode 0.
  static int VSyncMode() { return TYN::GetVSyncActive() ? 2 : 0; }

  static std::string Value(const char* key)
  {
    int index = g_Game.settings.Find(key);
    return index < 0 ? "(missing)" : g_Game.settings.entries[size_t(index)].value;
  }
};
std::string AppHooks::g_savedCompany;

TEST_F(AppHooks, BeginSetsTheGameDisplayAndAppliesTheDefaults)
{
  ResetProgramObjects();
  g_Game.SetHoloLightRange(100);
  g_Assets.fromFiles = true;
  cRenderer::SetMultisample(0);
  TYN::SetClearColor(10, 20, 30);
  TYN::SetScissor(1, 2, 3, 4);
  TYN::SetFolder("media");

  g_App.Begin();

  EXPECT_EQ(TYN::GetVirtualWidth(), 1024);
  EXPECT_EQ(TYN::GetVirtualHeight(), 768);
  EXPECT_FLOAT_EQ(TYN::GetFramePeriod(), 1 / 60.0f);
  EXPECT_EQ(TYN::GetSyncMode(), VSyncMode());  // VSync is on by default
  int x, y, w, h;
  TYN::GetDeviceScissor(&x, &y, &w, &h);
  EXPECT_EQ(x + y + w + h, 0);
  EXPECT_STREQ(TYN::g_CurrentFolder.GetStr(), "");
  EXPECT_TRUE(TYN::IsPrintSizeSet());
  EXPECT_EQ(TYN::GetClearColor(), 0u);
  EXPECT_FALSE(g_Assets.fromFiles);
  EXPECT_FLOAT_EQ(g_Game.GetHoloLightRange(), 300);
  EXPECT_EQ(g_Game.GetState(), kStateWarmup);

  // Without a settings file: the start-up window with its cursor, and
  // multisampling on; the defaults that are added when missing are there.
  EXPECT_FALSE(TYN::IsFullDesktop());
  EXPECT_GE(CursorCount(), 0);
  EXPECT_TRUE(Multisampling());
  EXPECT_FALSE(g_Game.showDebug);
  EXPECT_FALSE(g_InputLayer.smartPause);
  EXPECT_EQ(Value("Fullscreen"), "0");
  EXPECT_EQ(Value("VSync"), "1");
  EXPECT_EQ(Value("Antialias"), "1");
  EXPECT_EQ(Value("Volume"), "50");
  EXPECT_EQ(Value("ShowDebug"), "(missing)");
  EXPECT_EQ(Value("SmartPause"), "(missing)");
}

TEST_F(AppHooks, SettingsFromTheWriteFolderAreApplied)
{
  struct Case {
    const char* config;
    bool fullDesktop;
    bool vsync;
    bool multisampling;
    bool debug;
    bool smartPause;
  };
  const Case cases[] = {
      {"fullscreen = YES\nVSync=true\nAntialias=0\nShowDebug=1\nSmartPause=-1\nVolume = 150\n", true, false,
       false, true, true},
      {"Fullscreen=1 // on\nVSync=0\nAntialias=y\nShowDebug=true\nSmartPause=Yes\n", false, false, true,
       false, true},
      {"// nothing set\nVOLUME=75.9\n", false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    WriteConfig(c.config);
    g_Game.settings = SettingsFile("config");
    g_Game.showDebug = !c.debug;
    g_InputLayer.smartPause = !c.smartPause;
    TYN::SetFrameRateLimit(60, 1);
    cRenderer::SetMultisample(0);

    g_Game.ApplySettings();

    EXPECT_EQ(TYN::IsFullDesktop(), c.fullDesktop);
    if (c.fullDesktop) {
      RECT desktop, client;
      GetWindowRect(GetDesktopWindow(), &desktop);
      GetClientRect(static_cast<HWND>(TYN::PlatformGetWindow()), &client);
      EXPECT_EQ(client.right, desktop.right - desktop.left);
      EXPECT_EQ(client.bottom, desktop.bottom - desktop.top);
    }
    EXPECT_EQ(CursorCount() < 0, c.fullDesktop);
    EXPECT_EQ(TYN::GetSyncMode(), c.vsync ? VSyncMode() : 1);
    EXPECT_FLOAT_EQ(TYN::GetFramePeriod(), 1 / 60.0f);
    EXPECT_EQ(Multisampling(), c.multisampling);
    EXPECT_EQ(g_Game.showDebug, c.debug);
    EXPECT_EQ(g_InputLayer.smartPause, c.smartPause);

    if (TYN::IsFullDesktop()) TYN::SetWindowSize(320, 240, 0);
    while (CursorCount() < 0) ShowCursor(TRUE);
  }
}

int g_frames = 0;

TEST_F(AppHooks, EachPassRunsTheStateHandlerThenAFrame)
{
  struct Case {
    const char* what;
    int state;
    bool escape;
    int result;
    int frames;
    int stateAfter;
  };
  const Case cases[] = {
      {"the warm-up shows a frame of its own and ends in the playing state", 7, false, 0, 2, 2},
      {"Escape as the warm-up ends: no frame after its own", 7, true, 1, 1, 2},
      {"playing", 2, false, 0, 1, 2},
      {"Escape while playing", 2, true, 1, 0, 2},
      {"paused", 3, false, 0, 1, 3},
      {"Escape while paused", 3, true, 1, 0, 3},
      {"restart goes on playing; Escape is not looked at", 5, true, 0, 1, 2},
      {"idle state 4", 4, true, 0, 1, 4},
      {"idle state 6", 6, true, 0, 1, 6},
      {"idle state 0", 0, true, 0, 1, 0},
  };
  // The passes run on a started game, as in the program.
  if (g_Game.beamObject == 0) {
    ResetProgramObjects();
    g_App.Begin();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Game.state = c.state;
    TYN::FramePasses().Notifications = [] { ++g_frames; };
    g_frames = 0;
    if (c.escape) TYN::KeyDown(kEscape);
    EXPECT_EQ(g_App.Loop(), c.result);
    EXPECT_EQ(g_frames, c.frames);
    EXPECT_EQ(g_Game.GetState(), c.stateAfter);
    TYN::ClearKeyStates();
  }
}

}  // namespace
