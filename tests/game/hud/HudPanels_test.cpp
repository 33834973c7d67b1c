// The HUD's panels: the backing, fades over frames, text changes, showing
// and hiding, clearing, the hover test and the binding menu's row highlight.
#include <gtest/gtest.h>

#include <vector>

#include "HudTest.h"
#include "game/controls/InputMenu.h"

namespace {

using hud_test::ReadSprite;
using hud_test::SpriteExists;

// Puts panels into the global list, runs its Update as a frame would, and compares the elements'
// state with the sprites made for them. Changes of text, visibility or row colour mark an element
// with needsLayout, and a later Update lays out its glyphs, while fades move on by one step with
// each Update. AddPanel gives most tests a panel with one text element, which First finds again as
// the first element of the last panel. The panels, the sprite count, the pointer and the input
// layer are globals, so the order of the calls within a test matters.
class HudPanelsTest : public hud_test::HudTest {
 protected:
  // A screen panel at (40, 30) with one text element of text size 20.
  HudPanel& AddPanel(const char* text, int32_t fadeMode = 1)
  {
    HudPanel panel(1);
    panel.x = 40;
    panel.y = 30;
    // Set before AddElement, which gives this size to an element that has none of its own at the
    // moment it is added.
    panel.defaultTextSize = 20;
    HudElement element(0, 0, 200, 40, 1, 0, text);
    // 1 fades the glyphs in, 2 fades them out, and 0 means no fade is running.
    element.fadeMode = fadeMode;
    panel.AddElement(element);
    g_HudPanels.panels.push_back(panel);
    // Use the reference only until another panel is added, since a growing list may move its
    // panels.
    return g_HudPanels.panels.back();
  }
  HudElement& First() { return g_HudPanels.panels.back().elements.front(); }
  // The sprite IDs in glyph order, copied so that they can be compared after the glyphs themselves
  // are gone or made again.
  std::vector<int32_t> ItemIds()
  {
    std::vector<int32_t> ids;
    for (const HudGlyph& item : First().glyphs) ids.push_back(item.id);
    return ids;
  }
};

TEST_F(HudPanelsTest, TheBackingIsMadeOnceAndFollowsThePanel)
{
  HudPanel& panel = AddPanel("A");
  panel.width = 300;
  panel.height = 100;
  panel.colour[0] = 64;
  panel.colour[1] = 65;
  panel.colour[2] = 66;
  panel.colour[3] = 67;
  g_HudPanels.Update();
  // Kept to show that the second Update moves this same sprite instead of making another.
  const int32_t backing = panel.backingId;
  ASSERT_NE(backing, 0);
  hud_test::SpriteState s = ReadSprite(backing);
  EXPECT_FLOAT_EQ(s.x, 40);
  EXPECT_FLOAT_EQ(s.y, 30);
  EXPECT_FLOAT_EQ(s.width, 300);
  EXPECT_FLOAT_EQ(s.height, 100);
  EXPECT_EQ(s.red, 64u);
  EXPECT_EQ(s.alpha, 67u);
  EXPECT_TRUE(s.visible);

  panel.x = 70;
  g_HudPanels.Update();
  EXPECT_EQ(panel.backingId, backing);
  EXPECT_FLOAT_EQ(ReadSprite(backing).x, 70);
}

TEST_F(HudPanelsTest, FadesStepByFivePerUpdate)
{
  AddPanel("AB", 1);
  // The update number counts from the start of the fade, not from the step before.
  struct Step {
    int update;
    uint32_t alpha;
    int32_t fadeMode;
    bool changing;
  };
  // Fading in from 0, then fading out from 255.
  const Step fadeIn[] = {
      {1, 5, 1, true}, {2, 10, 1, true}, {50, 250, 1, true}, {51, 255, 0, false}, {52, 255, 0, false}};
  int done = 0;
  for (const Step& step : fadeIn) {
    SCOPED_TRACE(testing::Message() << "fading in, update " << step.update);
    // Runs only the updates still lacking: from step 2 to step 50 that is 48 more. At 5 each, 50
    // updates give 250 and the 51st gives 255, which ends the fade.
    for (; done < step.update; ++done) g_HudPanels.Update();
    ASSERT_EQ(First().glyphs.size(), 2u);
    for (const HudGlyph& item : First().glyphs) {
      EXPECT_EQ(uint32_t(item.alpha), step.alpha);
      EXPECT_EQ(ReadSprite(item.id).alpha, step.alpha);
      EXPECT_TRUE(ReadSprite(item.id).visible);
    }
    EXPECT_EQ(First().fadeMode, step.fadeMode);
    EXPECT_EQ(g_HudPanels.changing, step.changing);
  }

  // The fade in has ended at 255, so the way out takes 51 updates as well: 255 - 50 x 5 is 5, then
  // 0.
  First().fadeMode = 2;
  const Step fadeOut[] = {{1, 250, 2, true}, {50, 5, 2, true}, {51, 0, 0, false}};
  done = 0;
  for (const Step& step : fadeOut) {
    SCOPED_TRACE(testing::Message() << "fading out, update " << step.update);
    for (; done < step.update; ++done) g_HudPanels.Update();
    for (const HudGlyph& item : First().glyphs) {
      EXPECT_EQ(uint32_t(item.alpha), step.alpha);
      // At alpha 0 the glyph's sprite still exists but is hidden.
      EXPECT_EQ(ReadSprite(item.id).visible, step.alpha > 0);
    }
    EXPECT_EQ(First().fadeMode, step.fadeMode);
    EXPECT_EQ(g_HudPanels.changing, step.changing);
  }
}

TEST_F(HudPanelsTest, AFadeWithoutItemsEndsAtOnce)
{
  AddPanel("", 1);
  g_HudPanels.Update();
  EXPECT_TRUE(First().glyphs.empty());
  // No glyph can ever reach full alpha here, so the fade has to end by itself or the list would
  // report a change for good.
  EXPECT_EQ(First().fadeMode, 0);
  EXPECT_FALSE(g_HudPanels.changing);
}

TEST_F(HudPanelsTest, SettingTheSameTextChangesNothing)
{
  AddPanel("AB", 0);
  g_HudPanels.Update();
  const std::vector<int32_t> ids = ItemIds();
  // A fade is put under way to show that setting an equal text does not disturb it.
  First().fadeMode = 1;
  EXPECT_FALSE(First().SetText("AB"));
  EXPECT_FALSE(First().needsLayout);
  EXPECT_EQ(First().fadeMode, 1);
  EXPECT_TRUE(First().SetText("AC"));
  EXPECT_TRUE(First().needsLayout);
  g_HudPanels.Update();
  // Both texts have two glyphs, and the new ones stand under the same IDs in the same order.
  EXPECT_EQ(ItemIds(), ids);
  EXPECT_EQ(First().text, "AC");
}

TEST_F(HudPanelsTest, APanelMadeHiddenHasItsBackingButNoItems)
{
  HudPanel& panel = AddPanel("AB");
  panel.visible = false;
  // Returns false although the element's fade in is still set, as a hidden panel has nothing in
  // motion.
  EXPECT_FALSE(panel.Update());
  ASSERT_NE(panel.backingId, 0);
  EXPECT_FALSE(ReadSprite(panel.backingId).visible);
  EXPECT_TRUE(First().glyphs.empty());
  // The mark must stay, so that the glyphs are made once the panel is shown.
  EXPECT_TRUE(First().needsLayout);
}

TEST_F(HudPanelsTest, HidingDeletesTheItemsAndShowingMakesThemAgain)
{
  HudPanel& panel = AddPanel("AB", 0);
  g_HudPanels.Update();
  const std::vector<int32_t> ids = ItemIds();
  const int32_t live = g_Assets.liveSprites;

  panel.SetVisible(false);
  // The glyphs go within SetVisible itself, before any Update.
  EXPECT_TRUE(First().glyphs.empty());
  for (int32_t id : ids) EXPECT_FALSE(SpriteExists(id));
  // Only the two glyphs are given back; the backing sprite is kept and just hidden.
  EXPECT_EQ(g_Assets.liveSprites, live - 2);
  g_HudPanels.Update();
  EXPECT_FALSE(ReadSprite(panel.backingId).visible);
  EXPECT_TRUE(First().glyphs.empty());

  panel.SetVisible(true);
  EXPECT_TRUE(First().needsLayout);
  g_HudPanels.Update();
  ASSERT_EQ(First().glyphs.size(), 2u);
  // The given-back IDs are the registry's next ones.
  EXPECT_EQ(ItemIds(), ids);
  for (int32_t id : ids) EXPECT_TRUE(ReadSprite(id).visible);
  EXPECT_EQ(g_Assets.liveSprites, live);
  EXPECT_TRUE(ReadSprite(panel.backingId).visible);
}

TEST_F(HudPanelsTest, ClearingDeletesEveryItemAndTheBacking)
{
  HudPanel& panel = AddPanel("ABC");
  g_HudPanels.Update();
  // The IDs are taken before Clear, which empties the elements that hold them.
  const int32_t backing = panel.backingId;
  const std::vector<int32_t> ids = ItemIds();
  panel.Clear();
  EXPECT_TRUE(panel.elements.empty());
  EXPECT_FALSE(SpriteExists(backing));
  for (int32_t id : ids) EXPECT_FALSE(SpriteExists(id));
  EXPECT_EQ(g_Assets.liveSprites, 0);
}

TEST_F(HudPanelsTest, AddedElementsBelongToThePanelAndTakeItsTextSize)
{
  HudPanel panel(1);
  panel.serial = 7;
  panel.defaultTextSize = 24;
  // Read before the elements are made: each one raises the counter by one, so the two below get
  // the next two serials.
  const int32_t before = g_HudPanels.elementCounter;
  HudElement sized(0, 0, 10, 10, 1, 0, "a");
  sized.textSize = 16;
  HudElement unsized(0, 0, 10, 10, 1, 0, "b");
  panel.AddElement(sized);
  panel.AddElement(unsized);
  EXPECT_EQ(sized.serial, before + 1);
  EXPECT_EQ(unsized.serial, before + 2);
  ASSERT_EQ(panel.elements.size(), 2u);
  // An element knows its panel by the panel's serial, not by its place in the list.
  EXPECT_EQ(panel.elements[0].owner, 7);
  EXPECT_FLOAT_EQ(panel.elements[0].textSize, 16);
  EXPECT_FLOAT_EQ(panel.elements[1].textSize, 24);
  // The panel's copy keeps the serial, so it can be matched with the element that was added.
  EXPECT_EQ(panel.elements[1].serial, unsized.serial);
}

// Glyphs of "AB" at text size 20 on the panel at (40, 30): 'A' covers 40
// to 50, 'B' 48 to 58, both 30 to 50.
TEST_F(HudPanelsTest, TheHoverTestFindsTheNearestItemUnderThePointer)
{
  HudPanel& panel = AddPanel("AB", 0);
  panel.hoverTracking = true;
  First().hoverTracking = true;
  struct Case {
    float x, y;
    int32_t hovered;
  };
  // At x 49 the pointer is over both glyphs and 4 from each centre, 45 and 53, so the first one
  // wins. At 50 it is 5 from 'A' and 3 from 'B', so 'B' is found. 30 is left of 'A', and y 51 is
  // below both.
  const Case cases[] = {{30, 40, -1}, {42, 40, 0}, {49, 40, 0}, {50, 40, 1}, {57, 35, 1}, {57, 51, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer at " << c.x << ", " << c.y);
    // Taken before Update because the tint lags one update behind the hover. The first hit at x 42
    // still draws untinted glyphs, and the last case, with nothing hovered, still draws tinted
    // ones. The tint covers every glyph of the element, not just the hovered one.
    const bool hadHovered = First().hoveredItem != -1;
    g_RawButtons.x = c.x;
    g_RawButtons.y = c.y;
    g_HudPanels.Update();
    EXPECT_EQ(First().hoveredItem, c.hovered);
    // The tint tells whether the element had a hovered item before.
    for (const HudGlyph& item : First().glyphs) {
      EXPECT_EQ(item.hover, hadHovered);
      EXPECT_EQ(ReadSprite(item.id).red, hadHovered ? 0u : 255u);
      EXPECT_EQ(ReadSprite(item.id).blue, 255u);
    }
  }
  // Without tracking on the element the test does not run.
  First().hoverTracking = false;
  g_RawButtons.x = 42;
  g_HudPanels.Update();
  EXPECT_EQ(First().hoveredItem, -1);
}

TEST_F(HudPanelsTest, TheMenuFlashesTheFiredRowAndGreysTheUnavailable)
{
  HudPanel panel(1);
  panel.defaultTextSize = 20;
  panel.AddElement(HudElement(0, 0, 200, 20, 1, 0, "AA"));
  panel.AddElement(HudElement(0, 16, 200, 20, 1, 0, "BB"));
  // With no fade running, a fade found later can only come from HighlightRow.
  for (HudElement& element : panel.elements) element.fadeMode = 0;
  g_HudPanels.panels.push_back(panel);
  // Makes the glyph sprites, which HighlightRow then changes directly.
  g_HudPanels.Update();

  // Throttle steps are refused while the autopilot engages.
  g_InputLayer.autopilotState = kAutopilotEngaging;
  g_InputLayer.activeBindings.resize(3);
  g_InputLayer.activeBindings[0].action = 7;
  g_InputLayer.activeBindings[1].action = 8;
  g_InputLayer.activeBindings[2].action = 44;
  InputMenu& menu = g_InputLayer.menu;
  menu.panelIndex = 0;
  menu.rowBindings = {0, 1, 2};
  // The three row lists run side by side: row 2 has binding 2, action 44 and element 1. Row 1 has
  // -1, so it has no element in the panel to colour or flash.
  menu.rowElements = {0, -1, 1};
  menu.rowActions = {7, 8, 44};
  menu.HighlightRow(44);

  HudPanel& shown = g_HudPanels.panels[0];
  const HudElement& first = shown.elements[0];
  const HudElement& fired = shown.elements[1];
  // The flash is a drop to alpha 30 with a fade in behind it. At 5 per update the row is back at
  // 255 after 45 updates.
  EXPECT_EQ(fired.fadeMode, 1);
  for (const HudGlyph& item : fired.glyphs) {
    EXPECT_EQ(item.alpha, 30);
    // No Update has run since the call, so the sprites themselves were already dimmed.
    EXPECT_EQ(ReadSprite(item.id).alpha, 30u);
    EXPECT_TRUE(ReadSprite(item.id).visible);
  }
  for (uint8_t c : first.colour) EXPECT_EQ(c, 64);
  // The grey is only stored here; the mark lets the next Update put it on the glyphs.
  EXPECT_TRUE(first.needsLayout);
  EXPECT_EQ(first.fadeMode, 0);

  // The same colour again does not mark the row.
  g_HudPanels.Update();
  menu.HighlightRow(44);
  // The row is grey already, so a repeated highlight must not cause another layout.
  EXPECT_FALSE(shown.elements[0].needsLayout);

  // A menu without its panel does nothing.
  menu.panelIndex = 5;
  // The list holds one panel, so index 5 lies past its end and the call has to return without
  // touching a panel.
  menu.HighlightRow(7);
}

}  // namespace
