// The binding menu and its panel.
#include "game/controls/InputMenu.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "game/app/Game.h"
#include "game/controls/InputLayer.h"
#include "game/hud/HudPanels.h"
#include "scene2d/face/Sprites.h"

namespace {

constexpr int32_t kFadeEnd = 64;      // the backing's alpha once faded in
constexpr int32_t kFadeStep = 2;      // per poll
constexpr int32_t kClosedFade = -32;  // so the panel is built in the 16th poll
constexpr uint32_t kSightAlpha = 255;

// The panel: a column of rows at the lower middle of the virtual screen,
// its bottom edge 200 above the screen's.
constexpr float kPanelX = 362;
constexpr float kPanelWidth = 300;
constexpr float kPanelTextSize = 24;
constexpr float kScreenBottom = 768;
constexpr float kBottomMargin = 200;
constexpr float kRowSize = 24;
constexpr float kGlyphX = 5;
constexpr float kLabelX = 25;
// The label's box ends 30 before the panel's right edge.
constexpr float kLabelWidth = kPanelWidth - 55;
// Element offsets count twice in the layout, so a row moves by half its
// height.
constexpr float kRowStep = 16;
constexpr float kRowHeight = 32;
constexpr float kFirstRowY = 2;
constexpr float kEmptyHeight = 4;
constexpr int32_t kActionIdBase = 2000;

// The image of a gamepad control, by the binding's device and value (the
// XInput pad's numbering); "" for a control without one.
const char* GlyphOf(const Binding& b)
{
  static const char* const kAxes[] = {"leftStickH",  "leftStickV",  "triggerL",
                                      "rightStickH", "rightStickV", "triggerR"};
  static const char* const kButtons[] = {"buttonA",    "buttonB",     "buttonX",    "buttonY",
                                         "shoulderL",  "shoulderR",   "buttonBack", "buttonStart",
                                         "leftStickC", "rightStickC", "",           "",
                                         "dpadLeft",   "dpadUp",      "dpadRight",  "dpadDown"};
  const size_t axes = sizeof kAxes / sizeof kAxes[0];
  const size_t buttons = sizeof kButtons / sizeof kButtons[0];
  if (b.value < 1) return "";
  const size_t i = size_t(b.value) - 1;
  if (b.device == kDeviceControllerAxis && i < axes) return kAxes[i];
  if (b.device == kDeviceControllerButton && i < buttons) return kButtons[i];
  return "";
}

void SetSightAlpha(uint32_t alpha)
{
  // A sight not made yet is left alone.
  const uint32_t sight = g_Game.sightSprite;
  if (sight != 0) TYN::SetSpriteColorAlpha(sight, alpha);
}

}  // namespace

void InputMenu::Build()
{
  const InputLayer& input = g_InputLayer;
  rowBindings.clear();
  rowActions.clear();
  rowElements.clear();
  for (size_t i = 0; i < input.activeBindings.size(); ++i) {
    const Binding& b = input.activeBindings[i];
    if (b.menu != selection) continue;
    rowBindings.push_back(int32_t(i));
    rowActions.push_back(b.action);
  }

  HudPanel panel(kScreenPanel);
  panel.defaultTextSize = kPanelTextSize;
  panel.hoverTracking = true;
  panel.x = kPanelX;
  panel.width = kPanelWidth;
  const uint8_t backing[4] = {64, 64, 64, 0};
  std::copy(backing, backing + 4, panel.colour);
  const bool named = selection >= 0 && size_t(selection) < input.menus.size();
  const std::string menuName = named ? input.menus[size_t(selection)].name : std::string();

  float y = kFirstRowY, h = kEmptyHeight;
  bool firstLabelled = true;
  for (int32_t index : rowBindings) {
    const Binding& b = input.activeBindings[size_t(index)];
    const std::string label = b.action == kActionMenu
                                  ? menuName + " Menu"
                                  : g_Game.vocabulary.DisplayName(kActionIdBase + b.action);
    if (label.empty()) {
      rowElements.push_back(-1);
      continue;
    }
    const std::string glyph = GlyphOf(b);
    if (!glyph.empty()) panel.AddElement(HudElement(kGlyphX, y, kRowSize, kRowSize, kImageElement, 0, glyph));
    HudElement text(kLabelX, y, kLabelWidth, kRowSize, kTextElement, 2, label);
    const uint8_t c = b.allowed && !firstLabelled ? 255 : 64;
    const uint8_t colour[4] = {c, c, c, c};
    std::copy(colour, colour + 4, text.colour);
    panel.AddElement(text);
    rowElements.push_back(int32_t(panel.elements.size()) - 1);
    y += kRowStep;
    h += kRowHeight;
    firstLabelled = false;
  }

  panel.height = h;
  panel.y = kScreenBottom - (h + kBottomMargin);
  g_HudPanels.panels.push_back(panel);
  panelIndex = int32_t(g_HudPanels.panels.size()) - 1;
}

void InputMenu::Close()
{
  if (panelIndex >= 0) {
    std::vector<HudPanel>& panels = g_HudPanels.panels;
    if (size_t(panelIndex) < panels.size()) {
      panels[size_t(panelIndex)].Clear();
      panels.erase(panels.begin() + panelIndex);
    }
    panelIndex = -1;
    selection = -1;
    SetSightAlpha(kSightAlpha);
    rowBindings.clear();
    rowActions.clear();
    rowElements.clear();
  }
  // A menu closed before its panel was built runs its entry's action. The
  // menu is closed first: the action may reset the input layer (a restart),
  // which closes the menu again.
  const int32_t open = selection;
  selection = -1;
  fade = kClosedFade;
  const std::vector<MenuEntry>& menus = g_InputLayer.menus;
  if (open < 0 || size_t(open) >= menus.size()) return;
  const int32_t action = menus[size_t(open)].action;
  if (action != 0) g_InputLayer.DoAction(action);
}

void InputMenu::HighlightRow(int32_t action)
{
  HudPanel* panel = g_HudPanels.Find(panelIndex);
  if (!panel) return;
  InputLayer& input = g_InputLayer;
  bool firstRow = true;
  for (size_t r = 0; r < rowElements.size(); ++r) {
    const int32_t e = rowElements[r];
    if (e < 0 || size_t(e) >= panel->elements.size()) continue;
    HudElement& row = panel->elements[size_t(e)];
    // The row's action as the panel was built: the active bindings may have
    // been rebuilt since.
    const int32_t rowAction = RowAction(int32_t(r));
    if (rowAction == action) {
      // The row flashes and fades back in.
      row.fadeMode = 1;
      for (HudGlyph& item : row.glyphs) item.SetAlpha(30);
    } else {
      const uint8_t c = input.IsActionAvailable(rowAction) && !firstRow ? 255 : 64;
      const uint8_t colour[4] = {c, c, c, c};
      if (!std::equal(colour, colour + 4, row.colour)) {
        std::copy(colour, colour + 4, row.colour);
        row.needsLayout = true;
      }
    }
    firstRow = false;
  }
}

void InputMenu::Step()
{
  if (selection < 0) return;
  if (fade < kFadeEnd) {
    fade += kFadeStep;
    if (fade == 0) Build();
    if (fade > 0) {
      // The backing is made by the panel's first update.
      const HudPanel* panel = g_HudPanels.Find(panelIndex);
      if (panel && panel->backingId != 0)
        TYN::SetSpriteColorAlpha(uint32_t(panel->backingId), uint32_t(fade));
      SetSightAlpha(uint32_t((85 - fade) * 3));
    }
  }
  if (!keepOpen) Close();
  keepOpen = false;
}

int32_t InputMenu::RowAction(int32_t row) const
{
  return row >= 0 && size_t(row) < rowActions.size() ? rowActions[size_t(row)] : 0;
}
