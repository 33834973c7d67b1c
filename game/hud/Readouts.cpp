/*
 * Building blocks for panels that hang from the bottom edge of the screen. The panel frame is
 * returned by value, so a caller fills it with rows and stores it in g_HudPanels before
 * AnchorToBottom can find it by index. Bars are separate sprites, known only by their ID, which
 * the caller must place itself.
 */
#include "game/hud/Readouts.h"

#include <cmath>

#include "core/face/Display.h"
#include "game/assets/Assets.h"
#include "scene2d/face/Sprites.h"

namespace {
constexpr float kBarWidth = 100, kBarHeight = 14;
}  // namespace

HudPanel MakeReadoutPanel(float x)
{
  HudPanel panel(kScreenPanel);
  panel.hoverTracking = true;
  panel.defaultTextSize = 24;
  panel.width = 300;
  panel.height = 100;
  panel.x = x;
  panel.y = TYN::GetScreenBoundsBottom() - 120;
  for (uint8_t& c : panel.colour) c = 64;
  return panel;
}

void AddReadoutRows(HudPanel& panel, const ReadoutRow* rows, size_t count)
{
  for (size_t i = 0; i < count; ++i) {
    const ReadoutRow& row = rows[i];
    panel.defaultTextSize = row.textSize;
    panel.AddElement(HudElement(row.x, row.y, row.width, 32, kTextElement, row.alignment, row.text));
  }
}

uint32_t CreateBarSprite(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
  const uint32_t bar = uint32_t(g_Assets.NextId(kIdSprite));
  TYN::CreateSprite(bar, 0);
  TYN::SetSpriteSize(bar, kBarWidth, kBarHeight);
  TYN::SetSpriteColor(bar, red, green, blue, alpha);
  return bar;
}

void ShowShieldBar(uint32_t bar, float shield)
{
  // k runs from 0 at shield 100 to 128 at 0: a shield of 50 gives k 64, so red 128, green 127,
  // alpha 192.
  const int32_t k = int32_t(std::ceil((1 - shield * 0.01f) * 128));
  TYN::SetSpriteSize(bar, std::fabs(shield), kBarHeight);
  TYN::SetSpriteColor(bar, uint32_t(2 * k), uint32_t(255 - 2 * k), 64, uint32_t(k + 128));
}

HudPanel* AnchorToBottom(int32_t index, float margin)
{
  HudPanel* panel = g_HudPanels.Find(index);
  if (!panel) return nullptr;
  panel->y = TYN::GetScreenBoundsBottom() - (panel->height + margin);
  // LayoutText skips an element without this flag, so its glyphs would stay at the old height.
  for (HudElement& element : panel->elements) element.needsLayout = true;
  return panel;
}
