// Binding profiles: the lines of a profile file read into controllers,
// menus and bindings, the bindings that name nothing dropped; the profile
// chosen by the setting "Profile" and the joysticks plugged in; controllers
// found by name and the device check of the start-up.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input/Joystick.h"
#include "core/base/FolderFixture.h"
#include "game/app/Game.h"
#include "game/controls/InputLayer.h"
#include "game/input/Profiles.h"
#include "platform/windows/PlatformJoystick.h"
#include "standin/joystick_testing.h"
#include "support/Joysticks.h"

namespace {

// A binding's profile fields in the words of a profile line.
std::string Describe(const Binding& b)
{
  // The printed words follow a profile line, not the member names: action prints as cat, kind as
  // sub, device as type and context as mode. The enabled flag is left out, since loading and the
  // device check treat it apart from the fields, so tests look at it on their own.
  return "ctl " + std::to_string(b.controller) + " value " + std::to_string(b.value) + " cat " +
         std::to_string(b.action) + " sub " + std::to_string(b.kind) + " type " + std::to_string(b.device) +
         " inv " + std::to_string(int(b.invert)) + " mode " + std::to_string(b.context) + " menu " +
         std::to_string(b.menu);
}

// A controller without a name prints with nothing before the slot, so "ctl = id: 1" reads " @1".
std::string Describe(const ControllerEntry& c) { return c.name + " @" + std::to_string(c.slot); }
std::string Describe(const MenuEntry& m) { return m.name + " -> " + std::to_string(m.action); }

// The overloads for single records have to stand above this template, because ordinary lookup for
// the call in the loop sees only what is declared before it. The result keeps the order and the
// length of the list, so comparing it also catches a missing, extra or misplaced record.
template <class Record>
std::vector<std::string> Describe(const std::vector<Record>& records)
{
  std::vector<std::string> out;
  for (const Record& r : records) out.push_back(Describe(r));
  return out;
}

// The layer and the game are globals that outlive a test, so both are replaced before and after
// each one. Profile files go to the base fixture's read folder, where LoadProfile and
// SelectProfile find them.
class Profiles : public FolderTest {
 protected:
  void SetUp() override
  {
    FolderTest::SetUp();
    g_Game = Game();
    // Built after the assignment above, which would replace a vocabulary built earlier. Profile
    // words such as Pitch or Playing become numbers through it.
    g_Game.vocabulary.Build();
    layer = InputLayer();
  }
  void TearDown() override
  {
    // Joysticks are global too: a pad left plugged in would make the next test's "auto" choose the
    // pad's profile.
    tyn_test::EmptyJoystickSlots();
    standin::DetachAllVirtualJoysticks();
    layer = InputLayer();
    g_Game = Game();
    FolderTest::TearDown();
  }

  // The name carries its extension here, while LoadProfile is given the name without it:
  // "case.txt" is written, "case" is loaded.
  void WriteProfile(const std::string& name, const std::string& text) { WriteText(readDir + name, text); }
  // The setting "Profile" in the game's settings, as if read.
  static void SetProfileSetting(const char* key, const char* value)
  {
    SettingsValue setting;
    setting.SetKey(key);
    setting.SetValue(value);
    g_Game.settings.Add(setting);
  }

  // The joysticks plugged in now, found by the engine's scan.
  static void Detect()
  {
    // The scan has to be finished before a test reads joystick names or loads a profile, since
    // controller names are turned into slots during the load.
    TYN::PlatformStartJoysticks();
    TYN::WaitForJoystickDetection();
  }

  static std::string JoystickName(int slot)
  {
    // The name comes as an array the caller must free with delete[], or as null, which becomes an
    // empty text.
    char* name = TYN::GetRawJoystickName(slot);
    std::string text = name ? name : "";
    delete[] name;
    return text;
  }

  // A reference to the global, so "layer = InputLayer()" in SetUp resets g_InputLayer itself.
  InputLayer& layer = g_InputLayer;
};

// Each case is written to the same file, loaded, and its three lists compared as text. For example
// "type: ControllerAxis | ctl: 0 | value: 2 | cat: Pitch | inv: 1" below "mode = Playing" becomes
// "ctl 0 value 2 cat 2 sub 0 type 1 inv 1 mode 2 menu -1": no menu was named, so it stays -1, and
// an axis has no kind, so sub is 0.
TEST_F(Profiles, ReadsControllersMenusAndBindingsAndDropsWhatNamesNothing)
{
  struct Case {
    const char* what;
    const char* text;
    // Name and slot of each controller. A slot in brackets is cut from the name, so "Pad [ 3 ]"
    // gives "Pad @3", while "Pad []" encloses nothing and stays whole at slot 0. A line without a
    // readable name or number still adds an entry, which keeps the positions that the ctl fields
    // of bindings count by.
    std::vector<std::string> controllers;
    // Name and action number of each menu. An action word the vocabulary lacks gives 0: "Full
    // Ahead" does, "ThrottleFullAhead" is 7.
    std::vector<std::string> menus;
    // The bindings that survive the load, in file order. Ones pointing at a controller or menu
    // beyond the file's lists are left out.
    std::vector<std::string> bindings;
  };
  // With one controller in the file, a controller binding needs ctl 0: 1, -1 or no ctl at all
  // drops it. A keyboard binding may have none or a negative one, yet ctl 5 drops it as well.
  // Menus follow the same pattern: of two menus, index 1 stays, 2 goes and -2 stays. Numbers read
  // up to the first other character, so "12abc" is 12 and "x" is 0. A type that is not recognized,
  // as after a tab, leaves type 0 and no default kind, but the binding is kept.
  const Case cases[] = {
      {"a pad pitched by its stick, firing with A, with a menu on Y",
       "ctl = name: XInput Device\n"
       "mode = Playing\n"
       "bind = type: ControllerAxis | ctl: 0 | value: 2 | cat: Pitch | inv: 1\n"
       "bind = type: ControllerButton | ctl: 0 | value: 1 | cat: Fire1\n"
       "menu = name: View | action: Camera\n"
       "mode = Global\n"
       "bind = type: ControllerButton | ctl: 0 | value: 4 | cat: Menu | menu: 0\n"
       "bind = type: ControllerButton | ctl: 0 | value: 2 | cat: Hud | menu: 0\n",
       {"XInput Device @0"},
       {"View -> 22"},
       {"ctl 0 value 2 cat 2 sub 0 type 1 inv 1 mode 2 menu -1",
        "ctl 0 value 1 cat 12 sub 3 type 2 inv 0 mode 2 menu -1",
        "ctl 0 value 4 cat 35 sub 3 type 2 inv 0 mode 1 menu 0",
        "ctl 0 value 2 cat 30 sub 3 type 2 inv 0 mode 1 menu 0"}},
      {"keys, field names and words in any case; labelled ctl and menu keys",
       "CTL:left = Name: Stick\n"
       "Menu:first = NAME: Ship | ACTION: pipsys\n"
       "MODE = PAUSED\n"
       "BIND = TYPE: keyboard | Value: 65 | CAT: yaw | Sub: DEC\n"
       "ctlx = name: not a controller\n"
       "menux = name: not a menu\n"
       "binding = type: Keyboard | value: 1\n",
       {"Stick @0"},
       {"Ship -> 31"},
       {"ctl -1 value 65 cat 1 sub 2 type 5 inv 0 mode 3 menu -1"}},
      {"contexts: none before the first mode line, 0 for an unknown word",
       "bind = type: Keyboard | value: 1 | cat: Yaw\n"
       "mode = Playing\n"
       "bind = type: Keyboard | value: 2 | cat: Yaw\n"
       "mode = Flying\n"
       "bind = type: Keyboard | value: 3 | cat: Yaw\n",
       {},
       {},
       {"ctl -1 value 1 cat 1 sub 3 type 5 inv 0 mode 0 menu -1",
        "ctl -1 value 2 cat 1 sub 3 type 5 inv 0 mode 2 menu -1",
        "ctl -1 value 3 cat 1 sub 3 type 5 inv 0 mode 0 menu -1"}},
      {"buttons, keys and mouse buttons press by default; axes and the wheel have no kind",
       "ctl = id: 1\n"
       "mode = Global\n"
       "bind = type: MouseButton | value: 2 | cat: Fire1\n"
       "bind = type: MouseAxis | value: 1 | cat: Yaw\n"
       "bind = type: MouseWheel | value: 1 | cat: Throttle\n"
       "bind = type: ControllerAxis | ctl: 0 | value: 3 | cat: Roll\n"
       "bind = type: ControllerPOV | ctl: 0 | value: 1 | cat: Pitch\n"
       "bind = type: ControllerButton | ctl: 0 | value: 3 | cat: Drift | sub: Inc\n",
       {" @1"},
       {},
       {"ctl -1 value 2 cat 12 sub 3 type 7 inv 0 mode 1 menu -1",
        "ctl -1 value 1 cat 1 sub 0 type 6 inv 0 mode 1 menu -1",
        "ctl -1 value 1 cat 6 sub 0 type 8 inv 0 mode 1 menu -1",
        "ctl 0 value 3 cat 3 sub 0 type 1 inv 0 mode 1 menu -1",
        "ctl 0 value 1 cat 2 sub 0 type 4 inv 0 mode 1 menu -1",
        "ctl 0 value 3 cat 13 sub 1 type 2 inv 0 mode 1 menu -1"}},
      {"bindings of a missing controller go; keyboard bindings need none",
       "ctl = name: Pad\n"
       "mode = Playing\n"
       "bind = type: ControllerButton | ctl: 1 | value: 1 | cat: Fire1\n"
       "bind = type: ControllerButton | value: 2 | cat: Fire1\n"
       "bind = type: ControllerSlider | ctl: -1 | value: 1 | cat: Yaw\n"
       "bind = type: Keyboard | value: 32 | cat: Fire1\n"
       "bind = type: Keyboard | ctl: 0 | value: 33 | cat: Fire1\n"
       "bind = type: Keyboard | ctl: 5 | value: 34 | cat: Fire1\n"
       "bind = type: Keyboard | ctl: -3 | value: 35 | cat: Fire1\n"
       "bind = type: ControllerButton | ctl: 0 | value: 3 | cat: Fire1\n",
       {"Pad @0"},
       {},
       {"ctl -1 value 32 cat 12 sub 3 type 5 inv 0 mode 2 menu -1",
        "ctl 0 value 33 cat 12 sub 3 type 5 inv 0 mode 2 menu -1",
        "ctl -3 value 35 cat 12 sub 3 type 5 inv 0 mode 2 menu -1",
        "ctl 0 value 3 cat 12 sub 3 type 2 inv 0 mode 2 menu -1"}},
      {"bindings of a missing menu go; a negative menu stays",
       "menu = name: A\n"
       "menu = name: B | action: Full Ahead\n"
       "mode = Global\n"
       "bind = type: Keyboard | value: 1 | cat: Menu | menu: 2\n"
       "bind = type: Keyboard | value: 2 | cat: Menu | menu: 1\n"
       "bind = type: Keyboard | value: 3 | cat: Yaw | menu: -2\n",
       {},
       {"A -> 0", "B -> 0"},
       {"ctl -1 value 2 cat 35 sub 3 type 5 inv 0 mode 1 menu 1",
        "ctl -1 value 3 cat 1 sub 3 type 5 inv 0 mode 1 menu -2"}},
      {"fields: inversion only by 1, later fields win, fields without a colon and words outside the "
       "vocabulary",
       "mode = Playing\n"
       "bind = type: MouseAxis | value: 1 | cat: Yaw | inv: true\n"
       "bind = type: MouseAxis | value: 2 | cat: Pitch | inv: 1: 0\n"
       "bind = type: Keyboard | value: 1 | value: 2 | cat: Full Ahead\n"
       "bind = Keyboard | value: 32 | cat: Fire1 | inv\n"
       "bind = type: Keyboard | value: 12abc | cat: Roll | sub: Up\n"
       "bind = type: Keyboard | value: -7 | cat: roll | inv: 1 \n"
       "bind = type:\tKeyboard | value: x | cat: Yaw\n"
       "bind\n",
       {},
       {},
       {"ctl -1 value 1 cat 1 sub 0 type 6 inv 0 mode 2 menu -1",
        "ctl -1 value 2 cat 2 sub 0 type 6 inv 1 mode 2 menu -1",
        "ctl -1 value 2 cat 0 sub 3 type 5 inv 0 mode 2 menu -1",
        "ctl -1 value 32 cat 12 sub 0 type 0 inv 0 mode 2 menu -1",
        "ctl -1 value 12 cat 3 sub 3 type 5 inv 0 mode 2 menu -1",
        "ctl -1 value -7 cat 3 sub 3 type 5 inv 1 mode 2 menu -1",
        "ctl -1 value 0 cat 1 sub 0 type 0 inv 0 mode 2 menu -1"}},
      {"controller lines: names, slots and a name with its slot in brackets",
       "ctl = name: Flight Stick\n"
       "ctl = NAME: Pad [ 3 ]\n"
       "ctl = label: Stick [2]\n"
       "ctl = id: 4 [5]\n"
       "ctl = name: Pad []\n"
       "ctl = id: seven\n"
       "ctl = Pad [2]\n"
       "ctl = name:\n",
       {"Flight Stick @0", "Pad @3", "Stick @2", "4 @5", "Pad [] @0", " @0", " @0", " @0"},
       {},
       {}},
      {"menu lines: a name keeps its case, an action is a word; other fields do nothing",
       "menu = name: Big Ship | action: ThrottleFullAhead | colour: red\n"
       "menu = action: hud\n"
       "menu = name A\n",
       {},
       {"Big Ship -> 7", " -> 30", " -> 0"},
       {}},
  };
  // The cases share one layer without a reset between them, so each also relies on the load
  // replacing the lists of the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProfile("case.txt", c.text);
    layer.LoadProfile("case");
    EXPECT_EQ(Describe(layer.controllers), c.controllers);
    EXPECT_EQ(Describe(layer.menus), c.menus);
    EXPECT_EQ(Describe(layer.bindings), c.bindings);
    // Loading leaves every binding off; EnableBindingsByDevice is the separate step that turns
    // them on, and it must run after the load.
    for (const Binding& b : layer.bindings) EXPECT_FALSE(b.enabled);
  }
}

// The lists and controls are given values no fresh layer has, so that what the load clears can be
// told from what it leaves alone.
TEST_F(Profiles, LoadingResetsTheControlsAndReplacesTheLists)
{
  layer.bindings.resize(3);
  layer.menus.resize(2);
  layer.controllers.resize(1);
  layer.yaw = 0.5f;
  layer.laserHeat = 40;
  layer.autopilotState = kAutopilotEngaged;
  layer.scanFilter = kScanHostile;
  // A missing file reads as an empty one.
  layer.LoadProfile("missing");
  EXPECT_TRUE(layer.bindings.empty());
  EXPECT_TRUE(layer.menus.empty());
  EXPECT_TRUE(layer.controllers.empty());
  EXPECT_FLOAT_EQ(layer.yaw, 0);
  EXPECT_FLOAT_EQ(layer.laserHeat, 0);
  EXPECT_EQ(layer.autopilotState, kAutopilotOff);
  // The scan filter is the one value set above that survives a load.
  EXPECT_EQ(layer.scanFilter, kScanHostile);
}

TEST_F(Profiles, TheSettingChoosesTheFileAndAutoLooksForAnXInputPad)
{
  // Each file holds one binding whose key code names it.
  const std::vector<std::pair<std::string, int>> files = {
      {"xinput.txt", 1}, {"keyboard.txt", 2}, {"MyPad.txt", 3}, {".txt", 4}, {"auto.txt", 5}};
  // Key code 5 stands in auto.txt, and no case expects it: "auto" picks between xinput.txt and
  // keyboard.txt and does not read a file of its own name.
  for (const auto& file : files)
    WriteProfile(file.first, "bind = type: Keyboard | value: " + std::to_string(file.second) + "\n");

  struct Case {
    const char* what;
    const char* value;  // null: no "Profile" setting
    bool pad;
    // The key code of the file read; 0 for a missing file, which empties the
    // lists; -1 when nothing is read and the lists stay.
    int loaded;
  };
  // The extension is added only where it is missing, so "MyPad" and "MyPad.txt" both read
  // MyPad.txt, and an empty value turns into ".txt".
  const Case cases[] = {
      {"auto without a pad", "auto", false, 2},        {"auto with a pad", "auto", true, 1},
      {"auto in capitals", "AUTO", true, 1},           {"auto in mixed case", "Auto", false, 2},
      {"a name keeps its case", "MyPad", true, 3},     {"a name ending in .txt", "MyPad.txt", false, 3},
      {"a name of no file", "Nowhere", false, 0},      {"an empty value is a file named .txt", "", true, 4},
      {"no setting reads nothing", nullptr, true, -1},
  };
  bool padPlugged = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The devices are changed and scanned again only when a case needs the other state. The list
    // starts without a pad, so the second case plugs it in, the third keeps it and the fourth
    // takes it out.
    if (c.pad != padPlugged) {
      // The exchange empties the slot and hands over the old pointer in one step, so the slot does
      // not point at a joystick being deleted. Deleting null from an empty slot does nothing.
      for (TYN::cJoystickSlot& slot : TYN::g_pJoystick) delete slot.exchange(nullptr);
      standin::DetachAllVirtualJoysticks();
      if (c.pad) {
        ASSERT_GE(standin::AttachVirtualGameController(0x045E, 0x028E, "Virtual Pad"), 0);
      }
      Detect();
      padPlugged = c.pad;
    }
    // Fresh settings for each case; otherwise the value of the case before would remain, and the
    // case without a setting would not test that.
    g_Game.settings = SettingsFile("config");
    if (c.value) SetProfileSetting("Profile", c.value);
    // A marker binding with value -1. If nothing is read it is still there and matches the
    // expected -1; a missing file removes it and leaves the list empty.
    Binding earlier;  // what an earlier load left
    earlier.value = -1;
    layer.bindings.assign(1, earlier);
    layer.SelectProfile();
    if (c.loaded == 0) {
      EXPECT_TRUE(layer.bindings.empty());
    } else {
      // Stops the test before the index below could reach into an empty list.
      ASSERT_EQ(layer.bindings.size(), 1u);
      EXPECT_EQ(layer.bindings[0].value, c.loaded);
    }
  }
}

// A joystick whose name differs only in case is not taken for a pad, unlike FindJoystickByName,
// which ignores case.
TEST_F(Profiles, AutoTakesOnlyTheExactNameOfAnXInputPad)
{
  WriteProfile("xinput.txt", "bind = type: Keyboard | value: 1\n");
  WriteProfile("keyboard.txt", "bind = type: Keyboard | value: 2\n");
  ASSERT_GE(
      standin::AttachVirtualJoystick({standin::kTypeFlightStick, 4, 8, 1, 0x1234, 0x0001, "xinput device"}),
      0);
  Detect();
  // Makes sure the lower-case name arrived unchanged in slot 1. Without this, a joystick that was
  // not found at all would also lead to keyboard.txt and the test would prove nothing.
  ASSERT_EQ(JoystickName(1), "xinput device");
  // The key is written in lower case here and is found all the same.
  SetProfileSetting("profile", "auto");
  layer.SelectProfile();
  ASSERT_EQ(layer.bindings.size(), 1u);
  EXPECT_EQ(layer.bindings[0].value, 2);
}

TEST_F(Profiles, ControllersAreFoundByNameAndTheirBindingsEnabledWhenConnected)
{
  ASSERT_GE(
      standin::AttachVirtualJoystick({standin::kTypeFlightStick, 4, 8, 1, 0x1234, 0x0002, "Flight Stick"}),
      0);
  ASSERT_GE(standin::AttachVirtualGameController(0x045E, 0x028E, "Virtual Pad"), 0);
  Detect();
  ASSERT_EQ(JoystickName(1), "Flight Stick");
  // The pad is known by this name and not by the "Virtual Pad" it was attached with, so profiles
  // have to use "XInput Device".
  ASSERT_EQ(JoystickName(2), "XInput Device");

  WriteProfile("sticks.txt",
               "ctl = name: flight STICK\n"
               "ctl = name: XINPUT DEVICE\n"
               "ctl = name: Missing Stick\n"
               "ctl = name: XInput Device [5]\n"
               "ctl = id: 2\n"
               "mode = Playing\n"
               "bind = type: ControllerAxis | ctl: 0 | value: 1 | cat: Yaw\n"
               "bind = type: ControllerButton | ctl: 1 | value: 1 | cat: Fire1\n"
               "bind = type: ControllerSlider | ctl: 2 | value: 1 | cat: Yaw\n"
               "bind = type: ControllerPOV | ctl: 3 | value: 1 | cat: Pitch\n"
               "bind = type: ControllerButton | ctl: 4 | value: 2 | cat: Drift\n"
               "bind = type: Keyboard | value: 32 | cat: Fire1\n"
               "bind = type: MouseWheel | value: 1 | cat: Throttle\n"
               "bind = value: 3 | cat: Fire1\n");
  layer.LoadProfile("sticks");
  // Names are looked up in any case while the entry keeps the file's spelling. A name not found
  // gives slot 0, and a slot in brackets wins over the lookup: "XInput Device [5]" stays at 5
  // although the pad is in slot 2.
  EXPECT_EQ(Describe(layer.controllers),
            std::vector<std::string>(
                {"flight STICK @1", "XINPUT DEVICE @2", "Missing Stick @0", "XInput Device @5", " @2"}));
  EXPECT_EQ(layer.FindJoystickByName("xinput device"), 2);
  // Joysticks start at slot 1 here, so 0 can stand for "not found".
  EXPECT_EQ(layer.FindJoystickByName(""), 0);

  // A binding the device check cannot place keeps what it had.
  Binding unplaced;
  // Controller 9 is beyond the five entries. The binding is added after the load, which would have
  // dropped it, and starts enabled so that a change by the check would show.
  unplaced.device = kDeviceControllerButton;
  unplaced.controller = 9;
  unplaced.enabled = true;
  layer.bindings.push_back(unplaced);
  layer.EnableBindingsByDevice();
  std::vector<bool> enabled;
  // By position: controllers 0, 1 and 4 lead to the occupied slots 1, 2 and 2, so their bindings
  // turn on; controllers 2 and 3 lead to slots 0 and 5 and stay off. Keyboard and wheel turn on
  // without a controller, the binding without a type stays off, and the last keeps its preset
  // true.
  for (const Binding& b : layer.bindings) enabled.push_back(b.enabled);
  // Slot 0 and the empty slot 5 are not connected.
  EXPECT_EQ(enabled, std::vector<bool>({true, true, false, false, true, true, true, false, true}));
}

TEST_F(Profiles, WithoutJoysticksOnlyKeyboardAndMouseBindingsAreEnabled)
{
  WriteProfile("pad.txt",
               "ctl = name: XInput Device\n"
               "mode = Global\n"
               "bind = type: ControllerButton | ctl: 0 | value: 1 | cat: Fire1\n"
               "bind = type: MouseAxis | value: 1 | cat: Yaw\n"
               "bind = type: MouseButton | value: 1 | cat: Fire1\n"
               "bind = type: Keyboard | value: 32 | cat: Fire1\n");
  Detect();
  layer.LoadProfile("pad");
  layer.EnableBindingsByDevice();
  // All four are still there: a binding is dropped for a controller missing from the file, not for
  // one that is not plugged in. The unplugged pad only keeps its binding off.
  ASSERT_EQ(layer.bindings.size(), 4u);
  EXPECT_FALSE(layer.bindings[0].enabled);
  for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(layer.bindings[i].enabled) << i;
}

// This rule is why a controller line "Pad []" keeps its brackets. The first closing delimiter
// after the opening one decides, so in "[] x]" the later bracket does not help, and a single space
// counts as content.
TEST(ProfileText, EnclosedNeedsAByteBetweenTheDelimiters)
{
  const struct {
    const char* text;
    bool enclosed;
  } cases[] = {
      {"Pad [1]", true}, {"[x]", true}, {"Pad []", false}, {"Pad [", false}, {"Pad ]1[", false},
      {"[] x]", false},  {"[ ]", true}, {"", false},       {"Pad", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrHasEnclosed(c.text, "[", "]"), c.enclosed) << c.text;
  }
  // Delimiters longer than one character have to be skipped by their full length, or "a<<>>" would
  // seem to enclose something.
  EXPECT_TRUE(StrHasEnclosed("a<<b>>", "<<", ">>"));
  EXPECT_FALSE(StrHasEnclosed("a<<>>", "<<", ">>"));
}

}  // namespace
