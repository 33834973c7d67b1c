// Bad input at the game's start that a player can cause: the settings file
// missing or with values it cannot use, the binding profile missing or
// broken, a write folder that takes no files, and a resource pack whose
// entries the engine cannot use. Each case runs the start-up steps that read
// its input (the settings and the profile, or the whole start-up with its
// loads, which a bad pack ends before the warning screen) and shows its
// message: the game plays on with the defaults, or shows one message box and
// ends at the first pass without a frame. The missing and short pack are
// GamePlay's and PackReader's; the write folder that cannot be made ends the
// engine's start (OrvaneWindow).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/run/FrameDriver.h"
#include "core/audio/Sound.h"
#include "core/base/Error.h"
#include "core/base/Folders.h"
#include "core/face/App.h"
#include "core/face/Display.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/PackFormat.h"
#include "game/controls/InputLayer.h"
#include "support/GameItems.h"
#include "support/TempFolders.h"
#include "support/TestEngine.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string ProgramFile(const char* name) { return std::string(ORVANE_PROGRAM_DIR) + "/" + name; }

Bytes ReadBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void WriteText(const std::string& path, const std::string& text)
{
  WriteBytes(path, Bytes(text.begin(), text.end()));
}

// The build's pack, read once.
const Bytes& BuildPack()
{
  static const Bytes pack = ReadBytes(ProgramFile("rp.pck"));
  return pack;
}

// The pack with one entry's plain content all zeros, stored as the pack
// builder stores it.
Bytes PackWithZeroEntry(int32_t type, int32_t index)
{
  Bytes pack = BuildPack();
  Bytes plain(PackSlotSize(type, index), 0);
  PackScramble(plain.data(), plain.size());
  std::copy(plain.begin(), plain.end(), pack.begin() + PackSlotOffset(type, index));
  return pack;
}

enum class Steps {
  kSettings,    // the settings applied and the profile chosen and loaded
  kScreenshot,  // those, then a screenshot into the write folder
  kImage,       // the media list registered and the image "sight" loaded
  kShader,      // the media list registered and the shader "tech" loaded
  kStart,       // the whole start-up
};

struct Case {
  const char* what;
  Steps steps;
  const char* config;   // "config.txt" beside the program; null: none
  const char* profile;  // "keyboard.txt" beside the program; null: the build's; "": none
  int damagedType;      // the pack entry made zeros; 0: the build's pack; -1: a pack of zeros; -2: a folder
  int damagedIndex;
  bool writeFolderTakesNothing;
  // What the player is told: the start of the one message box, or of the
  // one warning on the engine's report path; "" for none.
  const char* box;
  const char* warning;
  int bindings;  // the bindings of the profile that is loaded
  int volume;    // the master volume set
};

const char* const kShippedConfig = "Profile = auto\n";

class StartInput : public tyn_test::StartedEngineTest<1024, 768> {
 protected:
  void SetUp() override
  {
    StartedEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::SetErrorMode(1);
    tyn_test::CaptureReports(true);
    tyn_test::CatchMessageBoxes(true);
  }

  void TearDown() override
  {
    if (!tyn_test::HaveDisplay()) return;
    tyn_test::CatchMessageBoxes(false);
    tyn_test::CaptureReports(false);
    TYN::ResetFramePasses();
    DeleteGameItems();
    DeleteSounds();
    ResetProgramObjects();
  }

  // The sounds a start loaded, so that the next start makes its own.
  static void DeleteSounds()
  {
    for (unsigned int id = 1; id <= 8; ++id) {
      delete cSoundMgr::m_pSoundFiles[id];
      cSoundMgr::m_pSoundFiles[id] = nullptr;
    }
  }
};

int g_frames = 0;

TEST_F(StartInput, EachBadInputGivesItsMessageAndPlaysOnOrEnds)
{
  const char* const kShippedProfile = nullptr;  // the build's "keyboard.txt"
  const Case cases[] = {
      {"no settings file: the defaults, and no profile is named", Steps::kSettings, nullptr, kShippedProfile,
       0, 0, false, "", "No binding profile is loaded: the settings file \"config.txt\" was not found in ", 0,
       50},
      {"a settings file without a profile line", Steps::kSettings, "Volume = 50\n", kShippedProfile, 0, 0,
       false, "", "No binding profile is loaded: the settings file \"config.txt\" has no \"Profile\" line", 0,
       50},
      {"a settings file of binary bytes", Steps::kSettings, "\x89PNG\r\n\x1a\n\x01\x02\rIHDR\xff\xfe=\x01\n",
       kShippedProfile, 0, 0, false, "", "No binding profile is loaded", 0, 50},
      {"a volume that is not a number is silence", Steps::kSettings, "Profile = auto\nVolume = loud\n",
       kShippedProfile, 0, 0, false, "", "", 49, 0},
      {"a negative volume is held at 0", Steps::kSettings, "Profile = auto\nVolume = -30\n", kShippedProfile,
       0, 0, false, "", "", 49, 0},
      {"a profile named that does not exist", Steps::kSettings, "Profile = nosuch\n", kShippedProfile, 0, 0,
       false, "", "The binding profile \"nosuch.txt\" was not found in ", 0, 50},
      {"the chosen profile is missing", Steps::kSettings, kShippedConfig, "", 0, 0, false, "",
       "The binding profile \"keyboard.txt\" was not found in ", 0, 50},
      {"a profile of binary bytes", Steps::kSettings, kShippedConfig,
       "\x7f\x45LF\x02\x01"
       "bind\xff=|:\n",
       0, 0, false, "", "The binding profile \"keyboard.txt\" holds no binding the game can use", 0, 50},
      {"a profile whose lines name nothing the game knows", Steps::kSettings, kShippedConfig,
       "mode = Playing\nbind = type: Keyboard | ctl: 3 | value: 32 | cat: Fire1\nbind = type: ControllerAxis "
       "| "
       "value: 2 | cat: Pitch\nbind = typo\n",
       0, 0, false, "", "The binding profile \"keyboard.txt\" holds no binding the game can use", 1, 50},
      {"a profile with broken lines keeps the others", Steps::kSettings, kShippedConfig,
       "mode = Playing\nbind = type: Keyboard | value: 32 | cat: Fire1\nbind = \xff\xfe\nbind = type: "
       "ControllerButton | ctl: 0 | value: 1 | cat: Fire1\nmode\n",
       0, 0, false, "", "", 2, 50},
      {"a write folder that takes no files: the settings and profile beside the program, and a screenshot "
       "that is not written",
       Steps::kScreenshot, "Profile = auto\nVolume = 80\n", kShippedProfile, 0, 0, true, "", "", 49, 80},
      {"a pack of zeros ends at the first sound", Steps::kStart, kShippedConfig, kShippedProfile, -1, 0,
       false, "The game's data file \"rp.pck\" is damaged: the sound \"engine\" in ", "", 49, 50},
      {"a folder in the pack's place", Steps::kStart, kShippedConfig, kShippedProfile, -2, 0, false,
       "The game's data file \"rp.pck\" was not found. It was looked for as ", "", 49, 50},
      {"a damaged sound", Steps::kStart, kShippedConfig, kShippedProfile, kPackSound, 3, false,
       "The game's data file \"rp.pck\" is damaged: the sound \"explode2\" in ", "", 49, 50},
      {"a damaged model", Steps::kStart, kShippedConfig, kShippedProfile, kPackModel, 2, false,
       "The game's data file \"rp.pck\" is damaged: the model \"cruiser\" in ", "", 49, 50},
      {"a damaged font pack", Steps::kStart, kShippedConfig, kShippedProfile, kPackFontPack, 1, false,
       "The game's data file \"rp.pck\" is damaged: the font pack \"Xolonium128.fpk\" in ", "", 49, 50},
      {"a damaged image, loaded when first asked for", Steps::kImage, kShippedConfig, kShippedProfile,
       kPackImage, 3, false, "The game's data file \"rp.pck\" is damaged: the image \"sight\" in ", "", 0,
       50},
      {"a damaged shader, loaded when first asked for", Steps::kShader, kShippedConfig, kShippedProfile,
       kPackShader, 0, false, "The game's data file \"rp.pck\" is damaged: the shader \"tech\" in ", "", 0,
       50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramObjects();
    tyn_test::TempFolders folders;
    if (c.config) WriteText(folders.readDir + "config.txt", c.config);
    if (!c.profile) std::filesystem::copy_file(ProgramFile("keyboard.txt"), folders.readDir + "keyboard.txt");
    else if (*c.profile) WriteText(folders.readDir + "keyboard.txt", c.profile);
    if (c.damagedType == 0) {
      std::filesystem::create_symlink(ProgramFile("rp.pck"), folders.readDir + "rp.pck");
    } else if (c.damagedType == -2) {
      std::filesystem::create_directory(folders.readDir + "rp.pck");
    } else {
      WriteBytes(folders.readDir + "rp.pck", c.damagedType < 0
                                                 ? Bytes(BuildPack().size(), 0)
                                                 : PackWithZeroEntry(c.damagedType, c.damagedIndex));
    }
    if (c.writeFolderTakesNothing) {
      // Its place is held by a file: nothing can be made in it.
      std::filesystem::remove(folders.writeDir);
      WriteText(folders.root + "/write", "");
    }
    tyn_test::TakeReports();
    tyn_test::CaughtMessageBoxes().clear();
    TYN::SetSoundSystemVolume(100);

    bool ended = false;
    g_frames = 0;
    TYN::FramePasses().Notifications = [] { ++g_frames; };
    switch (c.steps) {
      case Steps::kSettings:
      case Steps::kScreenshot:
        g_Game.ApplySettings();
        g_InputLayer.SelectProfile();
        g_InputLayer.EnableBindingsByDevice();
        if (c.steps == Steps::kScreenshot) {
          TYN::SetVirtualResolution(1024, 768);
          g_Game.screenshotRequested = true;
          g_Game.TakeScreenshot();
          EXPECT_FALSE(g_Game.screenshotRequested);
          EXPECT_FALSE(std::filesystem::exists(folders.readDir + "Screenshot_1.png"));
        }
        break;
      case Steps::kImage:
      case Steps::kShader:
        g_Game.LoadMedia();
        if (c.steps == Steps::kImage) g_Assets.GetImage("sight");
        else g_Assets.LoadShader("tech");
        ended = g_App.Loop() == 1;
        break;
      case Steps::kStart:
        g_Game.Start();
        ended = g_App.Loop() == 1;
        // Nothing is built after the loads.
        EXPECT_EQ(g_Game.beamObject, 0u);
        EXPECT_TRUE(g_Game.entities.objects.empty());
        EXPECT_EQ(g_Assets.packFile, 0);
        EXPECT_FALSE(g_Assets.keepPackOpen);
        break;
    }
    TYN::ResetFramePasses();

    const bool failed = *c.box != 0;
    EXPECT_EQ(g_Assets.packFailed, failed);
    EXPECT_EQ(ended, failed);
    if (failed) EXPECT_EQ(g_frames, 0);
    const std::vector<std::string>& boxes = tyn_test::CaughtMessageBoxes();
    ASSERT_EQ(boxes.size(), failed ? 1u : 0u) << (boxes.empty() ? "" : boxes[0]);
    if (failed) EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];

    const std::vector<std::string> reports = tyn_test::TakeReports();
    int warnings = 0;
    for (const std::string& report : reports) {
      if (report.find("binding profile") != std::string::npos) {
        ++warnings;
        EXPECT_EQ(report.rfind(c.warning, 0), 0u) << report;
      }
    }
    EXPECT_EQ(warnings, *c.warning ? 1 : 0);
    if (c.steps == Steps::kSettings || c.steps == Steps::kScreenshot) {
      EXPECT_EQ(int(g_InputLayer.bindings.size()), c.bindings);
      EXPECT_EQ(cSoundMgr::GetMasterVolume(), c.volume);
      // The defaults of the settings that are missing, as the game holds them.
      EXPECT_FALSE(g_Game.showDebug);
      EXPECT_FALSE(g_InputLayer.smartPause);
    }
    if (c.steps == Steps::kScreenshot) {
      // The engine says why the screenshot was not written.
      bool told = false;
      for (const std::string& report : reports)
        told = told || report.find("Screenshot_1.png") != std::string::npos;
      EXPECT_TRUE(told) << testing::PrintToString(reports);
    }
    DeleteGameItems();
    DeleteSounds();
  }
}

}  // namespace
