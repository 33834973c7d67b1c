// The fixture of the asset tests that make engine items: the test support's
// GL context, fresh read and write folders, errors reported without
// throwing and collected, and a fresh registry, font-pack list and game
// object. Every engine item a test leaves is deleted.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/io/Memblock.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "render/Image.h"
#include "render/ImageCommands.h"
#include "render/Shader.h"
#include "scene2d/Sprite.h"
#include "scene3d/Lights.h"
#include "scene3d/Object3D.h"
#include "support/GameItems.h"
#include "support/TempFolders.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"

namespace tyn_test {

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN_REQUIRE_DISPLAY();
    ASSERT_TRUE(StartGL());
    TYN::SetErrorMode(1);
    folders.reset(new TempFolders());
    // The registry hands out IDs the engine's tables leave free: it starts
    // on empty tables whatever an earlier test left there.
    DeleteEngineItems();
    g_Assets = Assets();
    g_FontPacks = FontPackList();
    g_Game = Game();
    CaptureReports(true);
    TakeReports();
  }

  void TearDown() override
  {
    CaptureReports(false);
    TYN::CloseAllFiles();
    DeleteEngineItems();
    folders.reset();
    g_Assets = Assets();
    g_FontPacks = FontPackList();
    g_Game = Game();
  }

  std::unique_ptr<TempFolders> folders;
};

}  // namespace tyn_test
