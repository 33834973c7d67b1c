// The window-bound music player: its playlist range, its messages, the
// graph that the stand-in cannot make (no DirectShow class is registered),
// what follows a finished file, and the window message that names a player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio/Music.h"
#include "core/base/Error.h"
#include "platform/windows/run/Entry.h"
#include "platform/windows/PlatformMusicPlayer.h"
#include "platform/windows/base/PlatformState.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::TakeReports;

const char kNoWindow[] =
    "Music commands are not supported without a window, try the OGG music commands instead";
const char kNoGraph[] = "DirectShow could not be initialised. Failed to CoCreateInstance";

class MusicPlayer : public ::testing::Test {
 protected:
  void SetUp() override
  {
    savedErrorMode = TYN::GetErrorMode();
    TYN::SetErrorMode(1);
    // Without a window unless a test gives one: an engine started and
    // cleaned up earlier leaves its window named.
    savedWindow = TYN::PlatformState().window;
    TYN::PlatformState().window = nullptr;
    tyn_test::CaptureReports(true);
  }
  void TearDown() override
  {
    cMusicMgr::m_pCurrentlyPlaying = nullptr;
    TYN::PlatformState().window = savedWindow;
    tyn_test::CaptureReports(false);
    TYN::SetErrorMode(savedErrorMode);
  }

  // Fills the slots with files of the given names.
  void Fill(std::initializer_list<unsigned> ids, const char* name = nullptr)
  {
    for (unsigned id : ids) {
      std::string path = name ? name : "music" + std::to_string(id) + ".mp3";
      player.AddFile(id, path.c_str(), 100);
    }
  }

  cMusicMgr player;
  int savedErrorMode = 2;
  HWND savedWindow = nullptr;
};

TEST_F(MusicPlayer, PlayKeepsItsRangeAndReportsWhatCannotPlay)
{
  Fill({5, 49});
  struct Case {
    unsigned id, first, last;
    bool loop;
    unsigned keptFirst, keptLast;
    std::string report;
  } cases[] = {
      {5, 0, 60, true, 1, 49, kNoWindow},
      {5, 60, 10, false, 49, 49, kNoWindow},
      {5, 20, 10, true, 20, 20, kNoWindow},
      {0, 3, 2, false, 3, 3, "Could not play music file 0 - ID must be between 1 and 49"},
      {50, 7, 9, true, 7, 9, "Could not play music file 50 - ID must be between 1 and 49"},
      {7, 1, 49, true, 1, 49, "Could not play music file 7 - ID does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("play " + std::to_string(c.id) + " of " + std::to_string(c.first) + ".." +
                 std::to_string(c.last));
    player.Play(c.id, c.loop, c.first, c.last);
    EXPECT_EQ(player.m_iStartID, c.keptFirst);
    EXPECT_EQ(player.m_iEndID, c.keptLast);
    EXPECT_EQ(player.m_bLoop, c.loop);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{c.report});
    EXPECT_EQ(cMusicMgr::m_pCurrentlyPlaying, nullptr);
  }

  player.AddFile(0, "a.mp3", 100);
  player.AddFile(50, "b\\c.mp3", 100);
  EXPECT_EQ(TakeReports(),
            (std::vector<std::string>{"Could not add music file a.mp3 - ID must be between 1 and 49",
                                      "Could not add music file b/c.mp3 - ID must be between 1 and 49"}));
}

TEST_F(MusicPlayer, WithoutDirectShowNothingBecomesCurrentAndTheNextPlayTriesAgain)
{
  TYN::PlatformState().window = reinterpret_cast<HWND>(&player);  // any window will do
  Fill({3, 5});
  cMusicMgr::m_pCurrentlyPlaying = player.m_pMusicFiles[3];
  player.Play(5, true, 1, 49);
  EXPECT_EQ(TakeReports(), std::vector<std::string>{kNoGraph});
  EXPECT_EQ(cMusicMgr::m_pCurrentlyPlaying, nullptr);
  player.Play(5, true, 1, 49);
  EXPECT_EQ(TakeReports(), std::vector<std::string>{kNoGraph});
  // Nothing else is touched: finished-file events find no graph.
  player.HandleEvents();
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(MusicPlayer, TheCurrentFileIsRewoundAndRunAgainWithoutANewGraph)
{
  Fill({3, 8}, "same.mp3");
  Fill({9});
  cMusicMgr::m_pCurrentlyPlaying = player.m_pMusicFiles[3];
  player.Play(8, false, 1, 49);
  EXPECT_TRUE(TakeReports().empty());  // no graph was built: that would need a window
  EXPECT_EQ(cMusicMgr::m_pCurrentlyPlaying, player.m_pMusicFiles[8]);
  player.Play(9, false, 1, 49);
  EXPECT_EQ(TakeReports(), std::vector<std::string>{kNoWindow});
  // A slot that empties is no longer current.
  cMusicMgr::m_pCurrentlyPlaying = player.m_pMusicFiles[8];
  player.RemoveFile(8);
  EXPECT_EQ(cMusicMgr::m_pCurrentlyPlaying, nullptr);
}

TEST_F(MusicPlayer, AFinishedFileIsFollowedByTheNextOfTheRange)
{
  Fill({2, 5, 9, 40, 45, 49});
  struct Case {
    unsigned first, last;
    bool loop;
    unsigned finished;
    unsigned next;  // 0: none
    bool rewind;
  } cases[] = {
      {1, 49, true, 2, 5, false},     // the next filled slot
      {1, 49, false, 5, 9, false},    // without the loop flag too
      {1, 8, true, 5, 2, false},      // none left below the end: from the first on
      {1, 8, false, 5, 0, false},     // ... but not without the loop flag
      {40, 49, true, 49, 40, false},  // the end of the range starts it again
      {41, 49, true, 49, 45, false},  // at its first filled slot
      {40, 49, false, 49, 0, false},  // the end without the loop flag is the end
      {9, 9, true, 9, 9, true},       // a range of one is rewound
      {9, 9, false, 9, 0, false},    {10, 30, true, 45, 0, false},  // nothing filled in the range
      {1, 49, true, 48, 49, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.finished) + " of " + std::to_string(c.first) + ".." +
                 std::to_string(c.last) + (c.loop ? " looping" : ""));
    player.m_iStartID = c.first;
    player.m_iEndID = c.last;
    player.m_bLoop = c.loop;
    bool rewind = false;
    EXPECT_EQ(player.NextAfter(c.finished, &rewind), c.next);
    EXPECT_EQ(rewind, c.rewind);
  }
}

TEST_F(MusicPlayer, LevelsBecomeHundredthsOfADecibel)
{
  struct Case {
    float level;
    long volume;
  } cases[] = {{1, 0},          {0.5f, -602},    {0.1f, -2000}, {0.01f, -4000},
               {1e-5f, -10000}, {9e-6f, -10000}, {0, -10000}};
  for (const Case& c : cases) EXPECT_EQ(cMusicMgr::VolumeToHundredthsOfDecibel(c.level), c.volume) << c.level;
}

TEST_F(MusicPlayer, TheWindowMessageReachesOnlyLivePlayers)
{
  auto* gone = new cMusicMgr;
  delete gone;
  int notAPlayer = 0;
  struct Case {
    const char* name;
    const cMusicMgr* player;
    bool live;
  } cases[] = {
      {"the engine's", &TYN::g_MusicMgr, true},
      {"another", &player, true},
      {"a destroyed one", gone, false},
      {"something else", reinterpret_cast<const cMusicMgr*>(&notAPlayer), false},
      {"none", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cMusicMgr::IsLive(c.player), c.live);
    // The window procedure hands the parameter over; 0 names the engine's.
    EXPECT_EQ(WndProc(nullptr, WM_APP + 1, 0, reinterpret_cast<LPARAM>(c.player)), 0);
  }
  EXPECT_TRUE(TakeReports().empty());
}

}  // namespace
