// The binding menu over frames of the input poll and the HUD's update: a tap
// of a menu's binding runs the menu's action, a hold builds the panel in the
// 16th poll, fades its backing in and dims the sight, and a release closes
// it; the rows of a built menu for keyboard and pad bindings; a change of
// state with the menu open; the shipped pad profile's menu on a virtual pad.
// The actions come out of the game's calls of InputLayer::DoAction, which
// the linker hands to this test's recorder (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PollTest.h"
#include "game/hud/HudPanels.h"
#include "render/face/Images.h"
#include "scene2d/Sprite.h"
#include "scene2d/face/Sprites.h"

namespace {

// Every action the game dispatched since the test began, and the open menu
// at each dispatch.
std::vector<int32_t> g_Dispatched;
std::vector<int32_t> g_OpenMenus;
// Set, a dispatch stands in for the restart: it resets the input layer and
// ends the poll, without running the game's restart.
bool g_ResetOnDispatch = false;

}  // namespace

// The linker's wrap of InputLayer::DoAction: records the action, then runs
// the dispatch itself.
extern "C" bool __real__ZN10InputLayer8DoActionEi(InputLayer* layer, int32_t action);
extern "C" bool __wrap__ZN10InputLayer8DoActionEi(InputLayer* layer, int32_t action)
{
  g_Dispatched.push_back(action);
  g_OpenMenus.push_back(layer->menu.selection);
  if (g_ResetOnDispatch) {
    // A runaway recursion stops here instead of overflowing the stack.
    if (g_Dispatched.size() < 10) layer->Reset();
    return true;
  }
  return __real__ZN10InputLayer8DoActionEi(layer, action);
}

namespace {

using namespace input_test;

typedef std::vector<int32_t> Actions;

// The gamepad glyphs, registered as stand-in images.
const char* const kGlyphs[] = {"buttonA",     "buttonB",    "buttonX",     "buttonY",     "buttonBack",
                               "buttonStart", "dpadUp",     "dpadDown",    "dpadLeft",    "dpadRight",
                               "shoulderL",   "shoulderR",  "triggerL",    "triggerR",    "leftStickC",
                               "leftStickV",  "leftStickH", "rightStickC", "rightStickV", "rightStickH"};

uint32_t Alpha(uint32_t sprite)
{
  const cSprite* s = TYN::g_Sprites.GetItem(sprite);
  return s ? s->GetColor() & 0xFF : 999;
}

std::string Colour(const uint8_t colour[4])
{
  std::ostringstream out;
  out << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2]) << "," << int(colour[3]);
  return out.str();
}

class Menu : public Poll {
 protected:
  void SetUp() override
  {
    Poll::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_kept = g_Assets;
    g_HudPanels = HudPanels();
    g_Dispatched.clear();
    g_OpenMenus.clear();
    g_ResetOnDispatch = false;
    sight = uint32_t(g_Assets.NextId(kIdSprite));
    TYN::CreateSprite(sight, 0);
    g_Game.sightSprite = sight;
    for (const char* name : kGlyphs) {
      const int32_t image = g_Assets.NextId(kIdImage);
      TYN::CreateRenderImage(uint32_t(image), 4, 4, 0, 0);
      AssetEntry entry;
      entry.name = name;
      entry.id = image;
      g_Assets.images.Add(name, entry);
    }
  }
  void TearDown() override
  {
    g_ResetOnDispatch = false;
    for (HudPanel& panel : g_HudPanels.panels) panel.Clear();
    g_HudPanels = HudPanels();
    TYN::DeleteSprite(sight);
    for (const AssetEntry& entry : g_Assets.images.entries) TYN::DeleteImage(uint32_t(entry.id));
    g_Assets = m_kept;
    Poll::TearDown();
  }

  // The playing frame as far as the menu goes: the poll, then the HUD.
  void Frame(const tyn_test::Frame& messages = {})
  {
    PollOnly(messages);
    FinishFrame();
  }
  void PollOnly(const tyn_test::Frame& messages = {})
  {
    Dispatch(messages);
    layer.PollAndApply(Ship(), 0);
  }
  static void FinishFrame()
  {
    g_HudPanels.Update();
    EndFrame();
  }
  // The fade mode of each row's label; -1 for a row without one.
  std::vector<int32_t> RowFades()
  {
    std::vector<int32_t> fades;
    const HudPanel* panel = MenuPanel();
    for (int32_t e : layer.menu.rowElements)
      fades.push_back(panel && e >= 0 ? panel->elements[size_t(e)].fadeMode : -1);
    return fades;
  }
  // A fresh start for the next case, the sight back at full alpha.
  void Again()
  {
    Rest();
    g_HudPanels = HudPanels();
    g_Dispatched.clear();
    g_OpenMenus.clear();
    TYN::SetSpriteColorAlpha(sight, 255);
  }

  HudPanel* MenuPanel() { return g_HudPanels.Find(layer.menu.panelIndex); }

  // The name of the image an element shows: its text until it is laid out,
  // then the registered name of its sprite's image.
  std::string ImageName(const HudElement& element)
  {
    if (!element.text.empty() || element.glyphs.empty()) return element.text;
    const cSprite* s = TYN::g_Sprites.GetItem(uint32_t(element.glyphs[0].id));
    for (const AssetEntry& entry : g_Assets.images.entries) {
      if (s && uint32_t(entry.id) == s->GetImageID()) return entry.name;
    }
    return "?";
  }
  // Each element of the menu's panel: its kind, box, alignment, what it
  // shows and its colour.
  std::vector<std::string> Elements()
  {
    std::vector<std::string> out;
    const HudPanel* panel = MenuPanel();
    if (!panel) return out;
    for (const HudElement& e : panel->elements) {
      std::ostringstream line;
      line << (e.kind == kImageElement ? "image " : "text ") << e.x << "," << e.y << " " << e.width << "x"
           << e.height << " align " << e.alignment << " size " << e.textSize << " "
           << (e.kind == kImageElement ? ImageName(e) : e.text) << " " << Colour(e.colour);
      out.push_back(line.str());
    }
    return out;
  }
  // Each row of the open menu: its glyph (or "-") and its label, or "none"
  // for a row without elements.
  std::vector<std::string> Rows()
  {
    std::vector<std::string> out;
    const HudPanel* panel = MenuPanel();
    if (!panel) return out;
    for (int32_t e : layer.menu.rowElements) {
      if (e < 0) {
        out.push_back("none");
        continue;
      }
      const HudElement& label = panel->elements[size_t(e)];
      const bool glyph = e > 0 && panel->elements[size_t(e) - 1].kind == kImageElement;
      out.push_back((glyph ? ImageName(panel->elements[size_t(e) - 1]) : "-") + " " + label.text);
    }
    return out;
  }

  uint32_t sight = 0;

 private:
  Assets m_kept;
};

const char kKeyMenus[] =
    "menu = name: Ship | action: Camera\n"
    "menu = name: Quiet\n"
    "mode = Global\n"
    "bind = type: Keyboard | value: 77 | cat: Menu | menu: 0\n"
    "bind = type: Keyboard | value: 81 | cat: Menu | menu: 1\n"
    "mode = Playing\n"
    "bind = type: Keyboard | value: 70 | cat: TargetFilterNext | menu: 0\n";

TEST_F(Menu, ATapRunsTheMenusActionAndAReleaseAfterThePanelRunsNothing)
{
  Load(kKeyMenus);
  const struct {
    const char* what;
    WPARAM key;
    int releasePoll;  // the first poll in which the key is up
    Actions dispatched;
    int32_t elementsMade;
  } cases[] = {
      {"released in the second poll", 'M', 2, {kActionCamera}, 0},
      {"released in the 15th poll", 'M', 15, {kActionCamera}, 0},
      {"released in the 16th poll: the panel is built, then removed", 'M', 16, {}, 2},
      {"a menu without an action does nothing on a tap", 'Q', 2, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Again();
    Frame({{WM_KEYDOWN, c.key}});
    for (int poll = 2; poll < c.releasePoll; ++poll) {
      Frame();
      EXPECT_TRUE(g_HudPanels.panels.empty()) << poll;
      EXPECT_EQ(Alpha(sight), 255u) << poll;
    }
    EXPECT_TRUE(g_Dispatched.empty());
    Frame({{WM_KEYUP, c.key}});
    EXPECT_EQ(g_Dispatched, c.dispatched);
    EXPECT_EQ(g_HudPanels.elementCounter, c.elementsMade);
    EXPECT_TRUE(g_HudPanels.panels.empty());
    EXPECT_EQ(Alpha(sight), 255u);
    EXPECT_EQ(layer.menu.selection, -1);
    EXPECT_EQ(layer.menu.fade, -32);
    EXPECT_EQ(layer.menu.panelIndex, -1);
  }
  EXPECT_EQ(tyn_test::LastError(), "");
}

TEST_F(Menu, AHoldBuildsThePanelInThe16thPollAndFadesItInWhileTheSightDims)
{
  Load(kKeyMenus);
  const struct {
    int poll;
    int32_t fade;
    size_t panels;
    uint32_t sightAlpha, backingAlpha;
  } timeline[] = {
      {1, -30, 0, 255, 0}, {15, -2, 0, 255, 0}, {16, 0, 1, 255, 0},  {17, 2, 1, 249, 2},  {18, 4, 1, 243, 4},
      {47, 62, 1, 69, 62}, {48, 64, 1, 63, 64}, {49, 64, 1, 63, 64}, {60, 64, 1, 63, 64},
  };
  size_t next = 0;
  for (int poll = 1; poll <= 60; ++poll) {
    Frame(poll == 1 ? tyn_test::Frame{{WM_KEYDOWN, 'M'}} : tyn_test::Frame{});
    if (next == sizeof timeline / sizeof timeline[0] || timeline[next].poll != poll) continue;
    SCOPED_TRACE(poll);
    EXPECT_EQ(layer.menu.fade, timeline[next].fade);
    ASSERT_EQ(g_HudPanels.panels.size(), timeline[next].panels);
    EXPECT_EQ(Alpha(sight), timeline[next].sightAlpha);
    if (timeline[next].panels) {
      EXPECT_EQ(Alpha(uint32_t(MenuPanel()->backingId)), timeline[next].backingAlpha);
    }
    ++next;
  }

  // A row's key runs its action and flashes its row.
  PollOnly({{WM_KEYDOWN, 'F'}});
  EXPECT_EQ(g_Dispatched, Actions{kActionTargetFilterNext});
  EXPECT_EQ(RowFades(), (std::vector<int32_t>{0, 1}));
  FinishFrame();
  Frame({{WM_KEYUP, 'F'}});

  // Released, the menu closes without its action; the panel and its items go
  // and the sight is whole again.
  const int32_t backing = MenuPanel()->backingId;
  Frame({{WM_KEYUP, 'M'}});
  EXPECT_EQ(g_Dispatched, Actions{kActionTargetFilterNext});
  EXPECT_TRUE(g_HudPanels.panels.empty());
  EXPECT_FALSE(TYN::GetSpriteExists(uint32_t(backing)));
  EXPECT_EQ(Alpha(sight), 255u);
  EXPECT_EQ(layer.menu.panelIndex, -1);
  EXPECT_TRUE(layer.menu.rowBindings.empty());
  EXPECT_TRUE(layer.menu.rowActions.empty());
  EXPECT_TRUE(layer.menu.rowElements.empty());
  EXPECT_EQ(tyn_test::LastError(), "");
}

TEST_F(Menu, TheRowsOfABuiltMenuShowTheirGlyphsAndActions)
{
  int pad = standin::AttachVirtualGameController(0x045E, 0x028E, "Virtual Pad");
  ASSERT_GE(pad, 0);
  Detect();
  Load(
      "ctl = name: XInput Device\n"
      "menu = name: Ship | action: Camera\n"
      "mode = Global\n"
      "bind = type: Keyboard | value: 77 | cat: Menu | menu: 0\n"
      "bind = type: ControllerButton | ctl: 0 | value: 4 | cat: Screenshot | menu: 0\n"
      "bind = type: Keyboard | value: 70 | cat: Full Ahead | menu: 0\n"
      "bind = type: ControllerAxis | ctl: 0 | value: 3 | cat: PipSys | menu: 0\n"
      "bind = type: ControllerButton | ctl: 0 | value: 11 | cat: Hud | menu: 0\n"
      "bind = type: Keyboard | value: 72 | cat: Restart | menu: 0\n"
      "bind = type: Keyboard | value: 71 | cat: Hud\n"
      "mode = Playing\n"
      "bind = type: ControllerButton | ctl: 0 | value: 14 | cat: PipEng | menu: 0\n");
  ASSERT_EQ(layer.controllers[0].slot, 1);
  const std::string grey = "64,64,64,64", white = "255,255,255,255";
  const struct {
    const char* what;
    int32_t state;
    std::vector<std::string> elements;
    std::vector<int32_t> rowBindings, rowActions, rowElements;
    float y, height;
  } cases[] = {
      {"playing",
       kStatePlaying,
       {"text 25,2 245x24 align 2 size 24 Ship Menu " + grey,
        "image 5,18 24x24 align 0 size 24 buttonY " + white,
        "text 25,18 245x24 align 2 size 24 Take Screenshot " + white,
        "image 5,34 24x24 align 0 size 24 triggerL " + white,
        "text 25,34 245x24 align 2 size 24 Pip To Systems " + white,
        "text 25,50 245x24 align 2 size 24 Toggle HUD " + white,
        "text 25,66 245x24 align 2 size 24 Restart " + white,
        "image 5,82 24x24 align 0 size 24 dpadUp " + white,
        "text 25,82 245x24 align 2 size 24 Pip To Engine " + white},
       {0, 1, 2, 3, 4, 5, 7},
       {35, 44, 0, 31, 30, 43, 32},
       {0, 2, -1, 4, 5, 6, 8},
       372,
       196},
      {"paused: the rows of actions that only work while playing are grey",
       kStatePaused,
       {"text 25,2 245x24 align 2 size 24 Ship Menu " + grey,
        "image 5,18 24x24 align 0 size 24 buttonY " + white,
        "text 25,18 245x24 align 2 size 24 Take Screenshot " + white,
        "image 5,34 24x24 align 0 size 24 triggerL " + white,
        "text 25,34 245x24 align 2 size 24 Pip To Systems " + grey,
        "text 25,50 245x24 align 2 size 24 Toggle HUD " + white,
        "text 25,66 245x24 align 2 size 24 Restart " + white},
       {0, 1, 2, 3, 4, 5},
       {35, 44, 0, 31, 30, 43},
       {0, 2, -1, 4, 5, 6},
       404,
       164},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Again();
    g_Game.state = c.state;
    layer.RebuildActiveBindings();
    layer.menu.selection = 0;
    layer.menu.Build();
    ASSERT_EQ(layer.menu.panelIndex, 0);
    EXPECT_EQ(Elements(), c.elements);
    EXPECT_EQ(layer.menu.rowBindings, c.rowBindings);
    EXPECT_EQ(layer.menu.rowActions, c.rowActions);
    EXPECT_EQ(layer.menu.rowElements, c.rowElements);
    const HudPanel& panel = *MenuPanel();
    EXPECT_EQ(panel.kind, kScreenPanel);
    EXPECT_EQ(panel.x, 362);
    EXPECT_EQ(panel.y, c.y);
    EXPECT_EQ(panel.width, 300);
    EXPECT_EQ(panel.height, c.height);
    EXPECT_EQ(Colour(panel.colour), "64,64,64,0");
    EXPECT_TRUE(panel.hoverTracking);

    // Laid out, a glyph is a sprite of its image at the row, the offsets
    // counted twice.
    g_HudPanels.Update();
    const HudElement& glyph = MenuPanel()->elements[1];
    EXPECT_EQ(ImageName(glyph), "buttonY");
    ASSERT_EQ(glyph.glyphs.size(), 1u);
    const cSprite* sprite = TYN::g_Sprites.GetItem(uint32_t(glyph.glyphs[0].id));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetX(), 372);
    EXPECT_EQ(sprite->GetY(), c.y + 36);
    layer.menu.Close();
  }
  EXPECT_EQ(tyn_test::LastError(), "");
}

TEST_F(Menu, AMenuWithoutRowsOfItsOwnStillBuildsAPanel)
{
  Load(
      "menu = name: Empty\n"
      "mode = Global\n"
      "bind = type: Keyboard | value: 70 | cat: Hud\n");
  layer.menu.selection = 0;
  layer.menu.Build();
  ASSERT_TRUE(MenuPanel());
  EXPECT_TRUE(MenuPanel()->elements.empty());
  EXPECT_EQ(MenuPanel()->height, 4);
  EXPECT_EQ(MenuPanel()->y, 564);
}

TEST_F(Menu, AStateChangeWithTheMenuOpenKeepsEachRowsAction)
{
  Load(
      "menu = name: Ship\n"
      "mode = Playing\n"
      "bind = type: Keyboard | value: 65 | cat: Yaw | sub: Dec\n"
      "bind = type: Keyboard | value: 68 | cat: Yaw | sub: Inc\n"
      "mode = Global\n"
      "bind = type: Keyboard | value: 77 | cat: Menu | menu: 0\n"
      "mode = Playing\n"
      "bind = type: Keyboard | value: 70 | cat: TargetFilterNext | menu: 0\n"
      "bind = type: Keyboard | value: 71 | cat: TargetFilterPrev | menu: 0\n"
      "mode = Global\n"
      "bind = type: Keyboard | value: 83 | cat: Screenshot | menu: 0\n"
      "mode = Paused\n"
      "bind = type: Keyboard | value: 49 | cat: Hud\n"
      "bind = type: Keyboard | value: 50 | cat: Camera\n"
      "bind = type: Keyboard | value: 51 | cat: CameraReset\n"
      "bind = type: Keyboard | value: 52 | cat: Hud\n");
  Frame({{WM_KEYDOWN, 'M'}});
  for (int poll = 2; poll <= 16; ++poll) Frame();
  ASSERT_TRUE(MenuPanel());
  EXPECT_EQ(layer.menu.rowBindings, (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(layer.menu.rowActions,
            (Actions{kActionMenu, kActionTargetFilterNext, kActionTargetFilterPrev, kActionScreenshot}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"- Ship Menu", "- Next Filter", "- Previous Filter",
                                              "- Take Screenshot"}));

  // Paused, the active bindings are others: the rows' places in the list
  // hold other actions now, and each row still knows its own.
  g_Game.SetState(kStatePaused);
  ASSERT_EQ(layer.activeBindings.size(), 6u);
  Frame();
  PollOnly({{WM_KEYDOWN, 'S'}});
  EXPECT_EQ(g_Dispatched, Actions{kActionScreenshot});
  EXPECT_EQ(RowFades(), (std::vector<int32_t>{0, 0, 0, 1}));
  FinishFrame();

  Frame({{WM_KEYUP, 'M'}});
  EXPECT_TRUE(g_HudPanels.panels.empty());
  EXPECT_EQ(g_Dispatched, Actions{kActionScreenshot});
  EXPECT_EQ(tyn_test::LastError(), "");
}

TEST_F(Menu, AResetClosesTheMenuWithoutItsAction)
{
  Load(kKeyMenus);
  // Before the panel and after it.
  for (int polls : {3, 20}) {
    SCOPED_TRACE(polls);
    Again();
    Frame({{WM_KEYDOWN, 'M'}});
    for (int poll = 2; poll <= polls; ++poll) Frame();
    EXPECT_EQ(g_HudPanels.panels.size(), polls >= 16 ? 1u : 0u);
    layer.Reset();
    EXPECT_TRUE(g_Dispatched.empty());
    EXPECT_EQ(layer.menu.selection, -1);
    EXPECT_EQ(layer.menu.fade, -32);
    EXPECT_TRUE(g_HudPanels.panels.empty());
    EXPECT_EQ(Alpha(sight), 255u);
  }
}

TEST_F(Menu, AMenuIsClosedBeforeItsActionRuns)
{
  // A tap whose action resets the layer, as a restart does: the menu is
  // closed when the action runs, so the reset closes nothing more and the
  // action runs once.
  Load(
      "menu = name: Again | action: Restart\n"
      "mode = Global\n"
      "bind = type: Keyboard | value: 77 | cat: Menu | menu: 0\n");
  g_ResetOnDispatch = true;
  Frame({{WM_KEYDOWN, 'M'}});
  Frame({{WM_KEYUP, 'M'}});
  EXPECT_EQ(g_Dispatched, Actions{kActionRestart});
  EXPECT_EQ(g_OpenMenus, (std::vector<int32_t>{-1}));
  EXPECT_EQ(layer.menu.fade, -32);
}

TEST_F(Menu, ThePadsMenuButtonWithTheShippedProfile)
{
  int pad = standin::AttachVirtualGameController(0x045E, 0x028E, "Virtual Pad");
  ASSERT_GE(pad, 0);
  Detect();
  std::ifstream shipped(TYN_TEST_DIR "/../../../data/xinput.txt", std::ios::binary);
  ASSERT_TRUE(shipped);
  std::ostringstream text;
  text << shipped.rdbuf();
  Load(text.str(), "xinput");
  ASSERT_EQ(layer.controllers[0].slot, 1);
  ReleasePad(pad);
  EndFrame();

  // Y held: the Ship menu opens and its panel lists the menu's bindings.
  // (The engine reads the pad at the end of a frame.)
  standin::SetVirtualButton(pad, standin::kPadY, true);
  EndFrame();
  for (int poll = 1; poll <= 20; ++poll) Frame();
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "buttonY Ship Menu", "dpadLeft Pip To Systems", "dpadUp Pip To Engine",
                        "dpadRight Pip To Weapons", "dpadDown Default Pips", "buttonA Previous Target",
                        "buttonX Next Filter", "buttonB Previous Filter", "rightStickC Full Reverse",
                        "triggerL Rotate Left (ext cam)", "triggerR Rotate Right (ext cam)",
                        "leftStickC Reset (ext cam)", "buttonBack Take Screenshot", "buttonStart Restart"}));
  EXPECT_EQ(Alpha(sight), 231u);
  EXPECT_TRUE(g_Dispatched.empty());

  // X runs the menu's Next Filter, not the Target Scan it runs outside.
  standin::SetVirtualButton(pad, standin::kPadX, true);
  EndFrame();
  PollOnly();
  EXPECT_EQ(RowFades()[6], 1);
  FinishFrame();
  standin::SetVirtualButton(pad, standin::kPadX, false);
  EndFrame();
  Frame();
  EXPECT_EQ(g_Dispatched, Actions{kActionTargetFilterNext});

  // Released, the menu closes; a quick tap toggles the camera.
  standin::SetVirtualButton(pad, standin::kPadY, false);
  EndFrame();
  Frame();
  EXPECT_TRUE(g_HudPanels.panels.empty());
  EXPECT_EQ(Alpha(sight), 255u);
  standin::SetVirtualButton(pad, standin::kPadY, true);
  EndFrame();
  Frame();
  Frame();
  standin::SetVirtualButton(pad, standin::kPadY, false);
  EndFrame();
  Frame();
  EXPECT_EQ(g_Dispatched, (Actions{kActionTargetFilterNext, kActionCamera}));
  EXPECT_EQ(tyn_test::LastError(), "");
}

}  // namespace
