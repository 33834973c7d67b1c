// The media list: every asset registered by name in the pack's order, with
// its development file, and the folder aliases those files are found by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/Game.h"
#include "game/assets/Assets.h"

namespace {

// Keeps the order of the entries, so comparing the result with a literal list checks the names and
// their positions at once: a swapped, doubled or lost entry fails the test.
std::vector<std::string> Names(const AssetList& list)
{
  std::vector<std::string> names;
  for (const AssetEntry& entry : list.entries) names.push_back(entry.name);
  return names;
}

std::vector<std::string> Paths(const AssetList& list)
{
  std::vector<std::string> paths;
  for (const AssetEntry& entry : list.entries) paths.push_back(entry.path);
  return paths;
}

// The registry and the game are process-wide globals, so the fixture assigns fresh ones both
// before and after a test. Without the first, entries from an earlier test would shift the
// positions checked here; without the second, this suite's entries would reach later ones.
class MediaList : public ::testing::Test {
 protected:
  void SetUp() override
  {
    g_Assets = Assets();
    g_Game = Game();
  }
  void TearDown() override
  {
    g_Assets = Assets();
    g_Game = Game();
  }
};

TEST_F(MediaList, RegistersEveryAssetInThePacksOrder)
{
  g_Game.LoadMedia();
  EXPECT_EQ(Names(g_Assets.models), std::vector<std::string>({"shuttle", "fighter", "cruiser", "asteroid",
                                                              "sphere", "station", "gate"}));
  EXPECT_EQ(Names(g_Assets.images),
            std::vector<std::string>(
                {"explode",     "random",      "panels",     "sight",      "tiles",      "tilesw",
                 "buttonA",     "buttonB",     "buttonX",    "buttonY",    "buttonBack", "buttonStart",
                 "dpadUp",      "dpadDown",    "dpadLeft",   "dpadRight",  "shoulderL",  "shoulderR",
                 "triggerL",    "triggerR",    "leftStickC", "leftStickV", "leftStickH", "rightStickC",
                 "rightStickV", "rightStickH", "asteroid",   "holoback_1", "tyn"}));
  EXPECT_EQ(Names(g_Assets.shaders),
            std::vector<std::string>({"tech", "star", "ring", "asteroid", "planet", "largeobj", "holo"}));
  EXPECT_EQ(Names(g_Assets.sounds), std::vector<std::string>({"engine", "laser", "explode1", "explode2",
                                                              "explode3", "impact", "enginestop", "beep"}));
  EXPECT_EQ(g_Assets.fontPackNames, std::vector<std::string>({"Xolonium64.fpk", "Xolonium128.fpk"}));

  // Without development folders a path is the bare file name; a shader's is
  // the stem of its two files.
  EXPECT_EQ(Paths(g_Assets.models),
            std::vector<std::string>({"shuttle.dae", "mamba.dae", "python.dae", "asteroid2.dae", "sphere.dae",
                                      "station_sphere.dae", "gate.dae"}));
  // Name and file name need not match: image 26 is registered as "asteroid" but found in ast2.png.
  EXPECT_EQ(g_Assets.images.entries[26].path, "ast2.png");
  EXPECT_EQ(g_Assets.images.entries[28].path, "tyn.png");
  EXPECT_EQ(g_Assets.shaders.entries[4].path, "planet");
  EXPECT_EQ(g_Assets.sounds.entries[6].path, "enginestop.wav");
  for (const AssetList* list : {&g_Assets.images, &g_Assets.models, &g_Assets.sounds, &g_Assets.shaders}) {
    // The names list runs parallel to the entries, which lets other code turn a position into a
    // name. An ID of 0 marks an asset that is registered but not loaded, as LoadMedia leaves it.
    EXPECT_EQ(list->names, Names(*list));
    for (const AssetEntry& entry : list->entries) EXPECT_EQ(entry.id, 0) << entry.name;
  }
  // Several lists hold an "asteroid", so the position depends on the list asked: 3 among the
  // models, 26 among the images.
  EXPECT_EQ(g_Assets.models.IndexOf("asteroid"), 3);
  EXPECT_EQ(g_Assets.images.IndexOf("asteroid"), 26);
  // The second sound plays under sound ID 2.
  EXPECT_EQ(g_Assets.soundIds[g_Assets.sounds.IndexOf("laser")], 2);
}

TEST_F(MediaList, FindsTheFolderOfAnAlias)
{
  g_Game.SetAssetFolders();
  EXPECT_EQ(g_Game.folderAliases, std::vector<std::string>({"media", "model", "shader", "sound"}));
  // Aliases and folders are matched by position, so slot 1 is the folder of "model", and setting
  // it must leave "media" in slot 0 empty.
  EXPECT_EQ(g_Game.assetFolders, std::vector<std::string>(4, ""));
  g_Game.assetFolders[1] = "raw:C:\\dev\\models\\";
  EXPECT_EQ(g_MediaState.MediaPath("model"), "raw:C:\\dev\\models\\");
  EXPECT_EQ(g_MediaState.MediaPath("media"), "");
  // The lookup is case-sensitive, and an unknown alias gives the same empty string as a known
  // alias without a folder, so a caller cannot tell the two apart by the result.
  EXPECT_EQ(g_MediaState.MediaPath("Model"), "");
  EXPECT_EQ(g_MediaState.MediaPath("fonts"), "");
}

}  // namespace
