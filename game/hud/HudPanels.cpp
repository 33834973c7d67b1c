// The HUD's panels, their elements and the elements' engine items.
#include "game/hud/HudPanels.h"

#include <cmath>

#include "game/assets/Assets.h"
#include "game/hud/RawButtons.h"
#include "game/objects/ScratchObject.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Objects.h"

namespace {

// A full fade takes 255 / 5 = 51 updates. The step divides 255 exactly, so a fade-out that starts
// at full alpha lands on 0 and not below it.
constexpr int32_t kFadeStep = 5;
constexpr int32_t kFullAlpha = 255;
// The starting distance of the hover test's nearest centre.
constexpr float kFarDistance = 99999.0f;

// The tint of a hover-tested item: white while the element had no hovered
// item, else blue.
struct Tint {
  int32_t red, green, blue;
};
Tint HoverTint(bool hadHovered) { return hadHovered ? Tint{0, 0, 255} : Tint{255, 255, 255}; }

// Screen box of an item, by its centre and half sizes.
struct ScreenBox {
  float centreX, centreY, halfWidth, halfHeight;
  bool Contains(float px, float py) const
  {
    // The edges count as inside: a centre of 100 with a half width of 10 accepts 90 to 110.
    return px >= centreX - halfWidth && px <= centreX + halfWidth && py >= centreY - halfHeight &&
           py <= centreY + halfHeight;
  }
};

// Takes the sprite's position as its top-left corner, so a sprite at 100 with width 20 gives a
// centre of 110 and a half width of 10.
ScreenBox SpriteBox(uint32_t id)
{
  const float w = TYN::GetSpriteWidth(id), h = TYN::GetSpriteHeight(id);
  return {TYN::GetSpriteX(id) + w * 0.5f, TYN::GetSpriteY(id) + h * 0.5f, w * 0.5f, h * 0.5f};
}

// The screen box of a plane item: centred on the projection of its position,
// its half sizes the screen distances to the projection of a point moved from
// it by half its advance and size along its own axes.
ScreenBox PlaneBox(const HudGlyph& item)
{
  const uint32_t id = uint32_t(item.id);
  const float x = TYN::GetObjectX(id), y = TYN::GetObjectY(id), z = TYN::GetObjectZ(id);
  const float sx = TYN::GetScreenXFrom3D(x, y, z), sy = TYN::GetScreenYFrom3D(x, y, z);
  const uint32_t scratch = g_ScratchObject.objectId;
  // The scratch object is shared, so its former placement is lost. It takes the item's position
  // and rotation before the local moves, because those moves run along the axes that the rotation
  // sets.
  TYN::SetObjectPosition(scratch, x, y, z);
  TYN::SetObjectRotation(scratch, TYN::GetObjectAngleX(id), TYN::GetObjectAngleY(id),
                         TYN::GetObjectAngleZ(id));
  TYN::MoveObjectLocalX(scratch, -item.advanceWidth * 0.5f);
  TYN::MoveObjectLocalY(scratch, item.size * 0.5f);
  TYN::MoveObjectLocalZ(scratch, item.size * 0.5f);
  const float cx = TYN::GetObjectX(scratch), cy = TYN::GetObjectY(scratch), cz = TYN::GetObjectZ(scratch);
  // The moved point may project to either side of the centre, hence the absolute values: a half
  // size must not be negative for the box test.
  return {sx, sy, std::fabs(TYN::GetScreenXFrom3D(cx, cy, cz) - sx),
          std::fabs(TYN::GetScreenYFrom3D(cx, cy, cz) - sy)};
}

}  // namespace

// Takes its box, kind, alignment and text, and the next serial of the HUD
// panels.
HudElement::HudElement(float ex, float ey, float boxWidth, float boxHeight, int32_t elementKind,
                       int32_t align, std::string elementText)
    : serial(++g_HudPanels.elementCounter),
      width(boxWidth),
      height(boxHeight),
      kind(elementKind),
      text(elementText),
      alignment(align),
      x(ex),
      y(ey)
{
}

bool HudElement::SetText(std::string newText)
{
  // An equal text leaves needsLayout alone, so a caller can set the same text on every update
  // without forcing a new layout.
  if (newText == text) return false;
  text = newText;
  needsLayout = true;
  return true;
}

void HudElement::ClearGlyphs()
{
  while (!glyphs.empty()) {
    // A glyph has no destructor that frees its engine item, so Delete must run before the pop or
    // the sprite or object would stay behind with its ID lost.
    glyphs.back().Delete();
    glyphs.pop_back();
  }
}

void HudElement::Layout(int32_t panelKind)
{
  if (kind == kImageElement) {
    LayoutImage(panelKind);
  } else {
    LayoutText();
  }
}

// Tints from the hoveredItem of the previous test, since the caller stores the new index only
// after this returns; a change of hover therefore shows one update later. Where boxes overlap, the
// item with the nearest centre wins, and on equal distances the earlier one.
int32_t HudElement::HitTest(int32_t panelKind)
{
  const bool hadHovered = hoveredItem != -1;
  const Tint tint = HoverTint(hadHovered);
  const float px = g_RawButtons.x, py = g_RawButtons.y;
  int32_t nearest = -1;
  float nearestDistance = kFarDistance;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    HudGlyph& item = glyphs[i];
    const uint32_t id = uint32_t(item.id);
    // Set on every item of the element, not just on the one under the pointer.
    item.hover = hadHovered;
    ScreenBox box;
    if (panelKind == kPlanePanel) {
      box = PlaneBox(item);
      TYN::SetObjectColor(id, tint.red, tint.green, tint.blue, kFullAlpha);
    } else {
      box = SpriteBox(id);
      TYN::SetSpriteColor(id, uint32_t(tint.red), uint32_t(tint.green), uint32_t(tint.blue), kFullAlpha);
    }
    if (!box.Contains(px, py)) continue;
    const float distance = std::hypot(box.centreX - px, box.centreY - py);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = int32_t(i);
    }
  }
  return nearest;
}

void HudGlyph::Delete()
{
  if (id == 0) return;
  g_Assets.GiveBack(kind == kPlaneItem ? kIdObject : kIdSprite, uint32_t(id));
  // With the ID back at 0 a second Delete returns at once, so the same ID is not given back twice.
  id = 0;
}

void HudGlyph::SetAlpha(int32_t value)
{
  // Caps the top only: 253 + 5 is stored as 255, while a negative value is stored as it is and
  // hides the item like 0.
  alpha = value < kFullAlpha ? value : kFullAlpha;
  const uint32_t item = uint32_t(id);
  if (kind == kSpriteItem) {
    if (alpha > 0) TYN::SetSpriteColorAlpha(item, uint32_t(alpha));
    TYN::SetSpriteVisible(item, alpha > 0 ? 1 : 0);
  } else if (kind == kPlaneItem) {
    if (alpha > 0) {
      // The colour call takes all four channels, so the present red, green and blue are read back
      // to keep the item's tint while the alpha changes.
      TYN::SetObjectColor(item, TYN::GetObjectColorRed(item), TYN::GetObjectColorGreen(item),
                          TYN::GetObjectColorBlue(item), alpha);
    }
    TYN::SetObjectVisible(item, alpha > 0 ? 1 : 0);
  }
}

void HudGlyph::SetPosition(float px, float py)
{
  const uint32_t item = uint32_t(id);
  if (kind == kSpriteItem) {
    TYN::SetSpritePosition(item, px, py);
  } else if (kind == kPlaneItem) {
    TYN::SetObjectPosition(item, px, py, TYN::GetObjectZ(item));
  }
}

void HudGlyph::Move(float dx, float dy)
{
  const uint32_t item = uint32_t(id);
  if (kind == kSpriteItem) {
    TYN::SetSpritePosition(item, TYN::GetSpriteX(item) + dx, TYN::GetSpriteY(item) + dy);
  } else if (kind == kPlaneItem) {
    TYN::SetObjectPosition(item, TYN::GetObjectX(item) + dx, TYN::GetObjectY(item) + dy,
                           TYN::GetObjectZ(item));
  }
}

HudPanel::HudPanel(int32_t panelKind) : kind(panelKind) {}

// The context is one program-wide object that the next panel overwrites, so it has to be loaded
// before this panel's elements are laid out.
void HudPanel::LoadLayoutContext() const
{
  HudLayoutContext& context = g_HudLayout;
  context.originX = x;
  context.originY = y;
  context.originZ = z;
  context.rotationX = rotationX;
  context.rotationY = rotationY;
  context.rotationZ = rotationZ;
  context.panelKind = kind;
  const bool plane = kind == kPlanePanel;
  context.lineDirection = plane ? -1.0f : 1.0f;
  // A width of 512 stays 512 on a screen panel and becomes 512 x 0.032 = 16.384 world units on a
  // plane panel.
  context.sizeScale = plane ? context.planeScale : context.screenScale;
}

// Runs in a fixed order: context, backing, then for each element layout, fade and hover test.
// Layout comes first because the later steps work on the glyph items it provides.
bool HudPanel::Update()
{
  LoadLayoutContext();
  const float scale = g_HudLayout.sizeScale;
  if (kind == kScreenPanel) {
    // Size and colour are given to the backing at its creation only; a later change of either
    // needs Clear, which resets the ID. Position and visibility are passed on at every update.
    if (backingId == 0) {
      backingId = g_Assets.NextId(kIdSprite);
      TYN::CreateSprite(uint32_t(backingId), 0);
      TYN::SetSpriteSize(uint32_t(backingId), width * scale, height * scale);
      TYN::SetSpriteColor(uint32_t(backingId), colour[0], colour[1], colour[2], colour[3]);
    }
    TYN::SetSpritePosition(uint32_t(backingId), x, y);
    TYN::SetSpriteVisible(uint32_t(backingId), visible ? 1 : 0);
  } else if (kind == kPlanePanel) {
    if (backingId == 0) {
      backingId = g_Assets.NextId(kIdObject);
      TYN::CreateObjectPlane(uint32_t(backingId), width * scale, height * scale);
      TYN::SetObjectCollisionMode(uint32_t(backingId), 0);
      TYN::SetObjectColor(uint32_t(backingId), colour[0], colour[1], colour[2], colour[3]);
    }
    TYN::SetObjectPosition(uint32_t(backingId), x, y, z);
    TYN::SetObjectRotation(uint32_t(backingId), rotationX, rotationY, rotationZ);
    TYN::SetObjectVisible(uint32_t(backingId), visible ? 1 : 0);
  }
  // The backing has been hidden by now. The elements of a hidden panel are neither laid out nor
  // faded, and their pending work is not reported as changing.
  if (!visible) return false;

  bool changing = false;
  for (HudElement& element : elements) {
    element.Layout(kind);
    if (element.fadeMode == 1) {
      bool below = false;
      for (HudGlyph& item : element.glyphs) {
        if (item.alpha < kFullAlpha) item.SetAlpha(item.alpha + kFadeStep);
        // Tested after the step, so the update that brings the last item to 255 also ends the
        // fade. An element without glyphs ends its fade at once.
        below = below || item.alpha < kFullAlpha;
      }
      if (!below) element.fadeMode = 0;
    } else if (element.fadeMode == 2) {
      bool above = false;
      for (HudGlyph& item : element.glyphs) {
        if (item.alpha > 0) item.SetAlpha(item.alpha - kFadeStep);
        above = above || item.alpha > 0;
      }
      if (!above) element.fadeMode = 0;
    }
    changing = changing || element.needsLayout || element.fadeMode != 0;
    if (hoverTracking && element.hoverTracking) element.hoveredItem = element.HitTest(kind);
  }
  return changing;
}

void HudPanel::SetVisible(bool show)
{
  visible = show;
  for (HudElement& element : elements) {
    if (show) {
      // The items were deleted on hiding, so they are rebuilt by the next Update and not here.
      element.needsLayout = true;
    } else {
      element.ClearGlyphs();
    }
  }
}

void HudPanel::AddElement(const HudElement& element)
{
  elements.push_back(element);
  // From here on the panel's copy counts: changes to the caller's element have no effect. The
  // append may move the list, so earlier pointers to its elements must not be kept.
  HudElement& added = elements.back();
  added.owner = serial;
  if (added.textSize == 0) added.textSize = defaultTextSize;
}

// The backing's ID goes back to 0 with the item, so that a later update
// would make a new one.
void HudPanel::Clear()
{
  for (HudElement& element : elements) element.ClearGlyphs();
  elements.clear();
  g_Assets.GiveBack(kind == kPlanePanel ? kIdObject : kIdSprite, uint32_t(backingId));
  backingId = 0;
}

void HudPanels::Update()
{
  bool any = false;
  // The call stands before the "or" so that it runs for every panel; with the operands swapped,
  // the panels after the first changing one would be skipped.
  for (HudPanel& panel : panels) any = panel.Update() || any;
  changing = any;
}

HudPanel* HudPanels::Find(int32_t index)
{
  // The pointer leads into the vector and holds until panels are added or removed, so callers
  // should keep the index instead.
  return index >= 0 && size_t(index) < panels.size() ? &panels[size_t(index)] : nullptr;
}
