// The input vocabulary: every word of the profiles by group and number, the
// look-ups without regard to case, and the names shown for an id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/controls/Vocabulary.h"

namespace {

// Builds a fresh word table for each fixture test and checks it from three sides: by group and
// key, by position in the whole table, and by id. A key look-up gives a number counted from 1 in
// its group, so 0 can mean "not found", while IndexOf counts from 0 across the table and answers
// -1. The registration test at the end takes a bare table without Build, so its two entries are
// the only ones.
class Vocabulary : public ::testing::Test {
 protected:
  void SetUp() override { words.Build(); }
  InputVocabulary words;
};

TEST_F(Vocabulary, EveryWordHasItsNumberInItsGroup)
{
  // Per group, its words in the order of their numbers 1, 2, ...
  const std::vector<std::vector<const char*>> groups = {
      {"ControllerAxis", "ControllerButton", "ControllerSlider", "ControllerPOV", "Keyboard", "MouseAxis",
       "MouseButton", "MouseWheel"},
      {"Yaw",
       "Pitch",
       "Roll",
       "Vertical",
       "Lateral",
       "Throttle",
       "ThrottleFullAhead",
       "ThrottleFullStop",
       "ThrottleFullReverse",
       "ThrottleHalfStepUp",
       "ThrottleHalfStepDown",
       "Fire1",
       "Drift",
       "Autopilot",
       "TargetAhead",
       "TargetScan",
       "TargetNext",
       "TargetPrev",
       "TargetFilterNext",
       "TargetFilterPrev",
       "Inter",
       "Camera",
       "CameraRotateLeft",
       "CameraRotateRight",
       "CameraReset",
       "CameraRotateX",
       "CameraRotateY",
       "CameraRotateZ",
       "CameraDist",
       "Hud",
       "PipSys",
       "PipEng",
       "PipWep",
       "PipDefault",
       "Menu",
       "MenuUp",
       "MenuDown",
       "MenuLeft",
       "MenuRight",
       "MenuConfirm",
       "MenuBack",
       "Pause",
       "Restart",
       "Screenshot"},
      {"Global", "Playing", "Paused"},
      {"Inc", "Dec", "Press"},
  };
  size_t count = 0;
  for (size_t group = 0; group < groups.size(); ++group) {
    for (size_t i = 0; i < groups[group].size(); ++i) {
      const char* key = groups[group][i];
      // Position in the table is the expectation: "Fire1" at index 11 of the second list must be
      // number 12 of group 2. Inserting or reordering a word here shifts the number expected of
      // each word after it.
      EXPECT_EQ(words.LookupInGroup(int32_t(group + 1), key), int32_t(i + 1)) << key;
      ++count;
    }
  }
  // The loop alone would miss a registered word absent from the table above; the total of 8 + 44 +
  // 3 + 3 = 58 catches it, and holds the three containers to one element per word.
  EXPECT_EQ(words.entries.size(), count);
  EXPECT_EQ(words.lowerKeys.size(), count);
  EXPECT_EQ(words.ids.size(), count);
}

TEST_F(Vocabulary, LooksUpWordsWithoutRegardToCaseInTheirOwnGroupOnly)
{
  const struct {
    int32_t group;
    const char* name;
    int32_t number;
  } cases[] = {
      {2, "Yaw", 1},
      {2, "yaw", 1},
      {2, "YAW", 1},
      {2, "Full Ahead", 0},  // a display name is no key
      {2, "ThrottleFullAhead", 7},
      {2, "Keyboard", 0},
      {1, "Keyboard", 5},
      {1, "controllerpov", 4},
      {3, "Paused", 3},
      {4, "Press", 3},
      {2, "Paused", 0},
      {2, " Yaw", 0},
      {2, "Yaw ", 0},
      {2, "", 0},
      {5, "Yaw", 0},  // no such group
      {0, "Keyboard", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(words.LookupInGroup(c.group, c.name), c.number) << c.group << " " << c.name;
  // "Keyboard" is number 5 in group 1 but index 4 here.
  EXPECT_EQ(words.IndexOf("KEYBOARD"), 4);
  EXPECT_EQ(words.IndexOf("Yaw\t"), -1);
}

TEST_F(Vocabulary, ShowsTheDisplayNameOrElseTheKey)
{
  // An id is not simply group times 1000 plus number: "Press", number 3 of group 4, has id 3103.
  // The ids 2000 and 2045 lie just outside the 44 actions and give an empty name.
  const struct {
    int32_t id;
    const char* name;
  } cases[] = {
      {2005, "Lateral"},
      {2021, "Orvane Drive"},
      {2012, "Fire (1)"},
      {2042, "Pause/Resume"},
      {1005, "Keyboard"},
      {1001, "Controller Axis"},
      {3103, "Press"},
      {2000, ""},
      {0, ""},
      {2045, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(words.DisplayName(c.id), c.name) << c.id;
}

TEST(VocabularyRegistration, KeepsKeysAsRegisteredAndFindsTheFirstOfAKey)
{
  InputVocabulary words;
  words.Add(1009, "MixedCase");
  words.AddAction(2050, "mixedcase", "Second");
  EXPECT_EQ(words.entries[0].key, "MixedCase");
  EXPECT_EQ(words.lowerKeys[0], "mixedcase");
  // Both keys are equal in lower case, so index 0 shows that the earlier entry wins.
  EXPECT_EQ(words.IndexOf("MIXEDCASE"), 0);
  EXPECT_EQ(words.LookupInGroup(1, "mixedCASE"), 9);
  // The second entry is still reachable by its id, though its key finds the first.
  EXPECT_EQ(words.DisplayName(2050), "Second");
}

}  // namespace
