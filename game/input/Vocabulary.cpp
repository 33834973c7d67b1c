// The input vocabulary's words and their look-ups.
#include "game/controls/Vocabulary.h"

#include "game/util/TextUtils.h"

namespace {

// The first id of groups 1 to 4.
constexpr int32_t kGroupBase[] = {1000, 2000, 3000, 3100};

// One row of the fixed table, which Build copies into the vocabulary's own lists.
struct Word {
  int32_t id;
  const char* key;
  const char* displayName;  // null for a word without one
};

// An id is its group's base plus the number that LookupInGroup returns: "Fire1" is 2012, so action
// 12. Keys must differ across all groups even when case is ignored, because the search takes the
// first match whatever its group. Group 3 must stay below 3100, where group 4 begins.
const Word kWords[] = {
    {1001, "ControllerAxis", "Controller Axis"},
    {1002, "ControllerButton", "Controller Button"},
    {1003, "ControllerSlider", "Controller Slider"},
    {1004, "ControllerPOV", "Controller POV"},
    {1005, "Keyboard", nullptr},
    {1006, "MouseAxis", "Mouse Axis"},
    {1007, "MouseButton", "Mouse Button"},
    {1008, "MouseWheel", "Mouse Wheel"},
    {2001, "Yaw", nullptr},
    {2002, "Pitch", nullptr},
    {2003, "Roll", nullptr},
    {2004, "Vertical", nullptr},
    {2005, "Lateral", nullptr},
    {2006, "Throttle", nullptr},
    {2007, "ThrottleFullAhead", "Full Ahead"},
    {2008, "ThrottleFullStop", "Full Stop"},
    {2009, "ThrottleFullReverse", "Full Reverse"},
    {2010, "ThrottleHalfStepUp", "Half Step Up"},
    {2011, "ThrottleHalfStepDown", "Half Step Down"},
    {2012, "Fire1", "Fire (1)"},
    {2013, "Drift", "Toggle Drift"},
    {2014, "Autopilot", "Toggle Autopilot"},
    {2015, "TargetAhead", "Target Ahead"},
    {2016, "TargetScan", "Target Scan"},
    {2017, "TargetNext", "Next Target"},
    {2018, "TargetPrev", "Previous Target"},
    {2019, "TargetFilterNext", "Next Filter"},
    {2020, "TargetFilterPrev", "Previous Filter"},
    {2021, "Inter", "Orvane Drive"},
    {2022, "Camera", "Toggle Camera"},
    {2023, "CameraRotateLeft", "Rotate Left (ext cam)"},
    {2024, "CameraRotateRight", "Rotate Right (ext cam)"},
    {2025, "CameraReset", "Reset (ext cam)"},
    {2026, "CameraRotateX", "Rotate X (ext cam)"},
    {2027, "CameraRotateY", "Rotate Y (ext cam)"},
    {2028, "CameraRotateZ", "Rotate Z (ext cam)"},
    {2029, "CameraDist", "Distance (ext cam)"},
    {2030, "Hud", "Toggle HUD"},
    {2031, "PipSys", "Pip To Systems"},
    {2032, "PipEng", "Pip To Engine"},
    {2033, "PipWep", "Pip To Weapons"},
    {2034, "PipDefault", "Default Pips"},
    {2035, "Menu", "Menu"},
    {2036, "MenuUp", "Menu Up"},
    {2037, "MenuDown", "Menu Down"},
    {2038, "MenuLeft", "Menu Left"},
    {2039, "MenuRight", "Menu Right"},
    {2040, "MenuConfirm", "Menu Confirm"},
    {2041, "MenuBack", "Menu Back"},
    {2042, "Pause", "Pause/Resume"},
    {2043, "Restart", nullptr},
    {2044, "Screenshot", "Take Screenshot"},
    {3001, "Global", nullptr},
    {3002, "Playing", nullptr},
    {3003, "Paused", nullptr},
    {3101, "Inc", nullptr},
    {3102, "Dec", nullptr},
    {3103, "Press", nullptr},
};

// The group 1 to 4 of an id, or 0 for an id below every group.
int32_t GroupOf(int32_t id)
{
  // Goes from the highest base down, as an id also exceeds the bases of the groups below its own:
  // 3102 stops at group 4, while an upward search would stop at group 1.
  for (int32_t group = 4; group >= 1; --group) {
    if (id >= kGroupBase[group - 1]) return group;
  }
  return 0;
}

}  // namespace

// Appends without clearing, so it is meant to run once on an empty vocabulary.
void InputVocabulary::Build()
{
  for (const Word& word : kWords) {
    // A null display name must not reach the std::string parameter; Add stores an empty one
    // instead.
    if (word.displayName) AddAction(word.id, word.key, word.displayName);
    else Add(word.id, word.key);
  }
}

// The three lists grow together, so one index means the same word in each; IndexOf relies on this
// when its position in lowerKeys is used on entries.
void InputVocabulary::AddAction(int32_t id, std::string key, std::string displayName)
{
  lowerKeys.push_back(StrToLower(key));
  ids.push_back(id);
  entries.push_back({id, key, displayName});
}

void InputVocabulary::Add(int32_t id, std::string key) { AddAction(id, key, std::string()); }

// Ignores case and returns a position in the lists, not an id; -1 when the word is unknown.
int32_t InputVocabulary::IndexOf(std::string name) const
{
  std::string lower = StrToLower(name);
  for (size_t i = 0; i < lowerKeys.size(); ++i) {
    if (lowerKeys[i] == lower) return int32_t(i);
  }
  return -1;
}

// Turns a profile's word into the small number that the bindings store. "Dec" in group 4 gives
// 3102 - 3100 = 2; the same word asked for in group 2 gives 0. No word has its group's base as id,
// so 0 can only mean that nothing was found.
int32_t InputVocabulary::LookupInGroup(int32_t group, std::string name) const
{
  int32_t index = IndexOf(name);
  if (index < 0) return 0;
  int32_t id = entries[size_t(index)].id;
  int32_t found = GroupOf(id);
  if (found == 0 || found != group) return 0;
  return id - kGroupBase[group - 1];
}

// Takes the full id, not the number from LookupInGroup: 2007 gives "Full Ahead", while 2001 has no
// display name and falls back to its key, "Yaw". An unknown id gives an empty string.
std::string InputVocabulary::DisplayName(int32_t id) const
{
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] != id) continue;
    if (i >= entries.size()) return std::string();
    const VocabularyEntry& entry = entries[i];
    return entry.displayName.empty() ? entry.key : entry.displayName;
  }
  return std::string();
}
