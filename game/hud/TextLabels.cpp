// Text labels on font packs: the layout of text and image elements and the
// sizing of their glyph items.
#include "game/hud/TextLabels.h"

#include "core/base/String.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "game/hud/HudPanels.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr uint32_t kCarriageReturn = 13;
constexpr uint32_t kSpace = 32;

// The advance in ems of a character drawn with a glyph of the pack, or 0
// for one without: a code past the pack, a pack that is missing, or a pack
// without a reference size or a glyph whose advance is not above 0 (its
// item would be scaled without bound). Such characters are laid out as
// spaces.
float GlyphAdvanceOf(const FontPack* pack, uint32_t code)
{
  if (!pack || pack->refSize <= 0 || !pack->Glyph(code)) return 0;
  const float advance = pack->GlyphAdvance(code);
  return advance > 0 ? advance : 0;
}

// The element's origin, stored in the layout context: the panel's position
// plus the element's offset, less half the scaled width on a plane panel,
// where items are centred on their position.
void StoreElementOrigin(const HudElement& element)
{
  HudLayoutContext& context = g_HudLayout;
  context.elementX = context.originX + element.x;
  if (context.panelKind == kPlanePanel) context.elementX -= element.width * 0.5f * context.sizeScale;
  context.elementY = context.originY + element.y;
}

}  // namespace

void HudElement::LayoutText()
{
  if (!needsLayout) return;
  const HudLayoutContext& context = g_HudLayout;
  const int32_t panelKind = context.panelKind;
  const bool plane = panelKind == kPlanePanel;
  const FontPack* pack = g_FontPacks.Find(fontPack);
  const float h = textSize * context.sizeScale;
  const float boxWidth = width * context.sizeScale;
  const float boxHeight = height * context.sizeScale;
  const float direction = context.lineDirection;
  StoreElementOrigin(*this);
  const float ox = context.elementX, oy = context.elementY;

  // The element's offset counts again for the pen.
  float px = x + ox, py = y + oy;
  int32_t lineStart = -1, lastItem = -1, breakIndex = -1, count = 0;
  float lineWidth = 0, heightUsed = 0, pendingSpace = 0;
  bool placing = true;
  for (size_t j = 0; j < text.size() && placing; ++j) {
    const uint32_t k = static_cast<unsigned char>(text[j]);
    if (k == kCarriageReturn) {
      AlignLine(lineStart, lastItem, lineWidth, boxWidth);
      px = x + ox;
      lineStart = lastItem = breakIndex = -1;
      heightUsed += h;
      py += h * direction;
      lineWidth = pendingSpace = 0;
      continue;
    }
    if (k < kSpace) continue;
    const float a = GlyphAdvanceOf(pack, k);
    if (a == 0) {
      // A space at the start of a line is dropped; after an item it is a
      // break point and waits for the next glyph.
      if (lineStart >= 0) {
        pendingSpace = kSpaceAdvance * h;
        breakIndex = count;
      }
      continue;
    }
    const float advance = a * h;
    const float shift = plane ? advance * 0.5f : 0;

    if (wrap && lineWidth + advance + pendingSpace > boxWidth) {
      // The glyphs after the line's last space, or none when it has no
      // space, go down to a new line; the rest of the line stays aligned.
      heightUsed += h;
      py += h * direction;
      const int32_t runStart = breakIndex >= 0 ? breakIndex : count;
      const float runWidth = PlaceRun(panelKind, ox, py, runStart, lastItem + 1, h);
      AlignLine(lineStart, runStart - 1, lineWidth - runWidth, boxWidth);
      lineStart = runStart;
      lastItem = count;
      breakIndex = -1;
      pendingSpace = 0;
      lineWidth = runWidth;
      px = x + ox + runWidth;
    }

    if (lineWidth + advance + pendingSpace > boxWidth || heightUsed + h > boxHeight) {
      // Nothing more fits; a partial line below the first is dropped whole.
      placing = false;
      if (lineStart > 0) count = lineStart;
      break;
    }

    if (lineStart < 0) lineStart = count;
    if (size_t(count) == glyphs.size()) glyphs.push_back(HudGlyph());
    HudGlyph& item = glyphs[size_t(count)];
    item.spaceBefore = pendingSpace > 0;
    lineWidth += pendingSpace;
    px += pendingSpace;
    pendingSpace = 0;
    item.Setup(panelKind, h, h, a);
    const uint32_t id = uint32_t(item.id);
    const uint32_t image = uint32_t(pack->GlyphImage(k));
    if (plane) {
      TYN::SetObjectColor(id, colour[0], colour[1], colour[2], colour[3]);
      TYN::SetObjectImage(id, image, 0);
      TYN::SetObjectVisible(id, 1);
    } else {
      TYN::SetSpriteColor(id, colour[0], colour[1], colour[2], colour[3]);
      TYN::SetSpriteImage(id, image);
      TYN::SetSpriteVisible(id, 1);
    }
    item.charIndex = int32_t(j);
    item.SetPosition(px + shift, py);
    lastItem = count;
    ++count;
    px += spacing * advance;
    lineWidth += spacing * advance;
  }
  if (placing) AlignLine(lineStart, lastItem, lineWidth, boxWidth);

  while (glyphs.size() > size_t(count)) {
    glyphs.back().Delete();
    glyphs.pop_back();
  }
  needsLayout = false;
}

// An image element keeps its sprite from one layout to the next: a later
// layout only places it again.
void HudElement::LayoutImage(int32_t panelKind)
{
  if (!needsLayout) return;
  StoreElementOrigin(*this);
  const HudLayoutContext& context = g_HudLayout;
  if (glyphs.empty() || glyphs.front().id == 0) {
    glyphs.clear();
    HudGlyph item;
    item.id = g_Assets.NextId(kIdSprite);
    // Image items are sprites on either kind of panel.
    item.kind = kSpriteItem;
    glyphs.push_back(item);
    const uint32_t id = uint32_t(item.id);
    TYN::CreateSprite(id, 0);
    TYN::SetSpriteSize(id, width, height);
    TYN::SetSpriteImage(id, uint32_t(g_Assets.GetImage(text)));
  }
  TYN::SetSpritePosition(uint32_t(glyphs.front().id), x + context.elementX, y + context.elementY);
  text.clear();
  needsLayout = false;
}

void HudElement::AlignLine(int32_t first, int32_t last, float lineWidth, float boxWidth)
{
  if (alignment == 0 || first < 0 || last < 0 || lineWidth == 0 || last < first) return;
  const float used = textSize * 0.25f + lineWidth;
  float shift = 0;
  if (alignment == 1) shift = boxWidth * 0.5f - used * 0.5f;
  else if (alignment == 2) shift = boxWidth - used;
  for (int32_t i = first; i <= last && size_t(i) < glyphs.size(); ++i) glyphs[size_t(i)].Move(shift, 0);
}

float HudElement::PlaceRun(int32_t panelKind, float originX, float newLineY, int32_t first, int32_t end,
                           float lineHeight)
{
  const FontPack* pack = g_FontPacks.Find(fontPack);
  const bool plane = panelKind == kPlanePanel;
  float px = x + originX;
  float runWidth = 0;
  for (int32_t i = first; i < end && size_t(i) < glyphs.size(); ++i) {
    HudGlyph& item = glyphs[size_t(i)];
    if (item.charIndex < 0 || size_t(item.charIndex) >= text.size()) continue;
    const float advance =
        GlyphAdvanceOf(pack, static_cast<unsigned char>(text[size_t(item.charIndex)])) * lineHeight;
    const float shift = plane ? advance * 0.5f : 0;
    // The space in front of the run's first glyph stays on the line above.
    if (item.spaceBefore && i != first) {
      px += lineHeight * kSpaceAdvance;
      runWidth += lineHeight * kSpaceAdvance;
    }
    item.SetPosition(px + shift, newLineY);
    px += spacing * advance;
    runWidth += spacing * advance;
  }
  return runWidth;
}

void HudGlyph::Setup(int32_t itemKind, float sizeX, float sizeY, float advance)
{
  kind = itemKind;
  advanceWidth = sizeX * advance;
  size = sizeX;
  // A glyph narrower than its square image shows the image's centre strip.
  const bool strip = advance < 1;
  const float u0 = strip ? (1 - advance) * 0.5f : 0;
  if (kind == kPlaneItem) {
    if (id == 0) {
      id = g_Assets.NextId(kIdObject);
      const uint32_t object = uint32_t(id);
      TYN::CreateObjectPlane(object, sizeX, sizeY);
      TYN::SetObjectCollisionMode(object, 0);
      TYN::SetObjectLightMode(object, 0);
      TYN::SetObjectDepthReadMode(object, 7);
      TYN::SetObjectTransparency(object, 1);
      TYN::SetObjectCollisionMode(object, 0);
      SetAlpha(0);
    }
    const uint32_t object = uint32_t(id);
    TYN::SetObjectScale(object, advanceWidth / sizeX, 1, 1);
    TYN::SetObjectUVScale(object, 0, advance, 1);
    TYN::SetObjectUVOffset(object, 0, u0, 0);
  } else {
    if (id == 0) {
      id = g_Assets.NextId(kIdSprite);
      TYN::CreateSprite(uint32_t(id), 0);
      TYN::SetSpriteSize(uint32_t(id), sizeX, sizeY);
      SetAlpha(0);
    }
    const uint32_t sprite = uint32_t(id);
    // The sprite's texture coordinates are divided by its UV scale.
    TYN::SetSpriteScale(sprite, advanceWidth / sizeX, 1);
    TYN::SetSpriteUVOffset(sprite, u0, 0);
    TYN::SetSpriteUVScale(sprite, strip ? 1 / advance : 1, 1);
  }
}

std::string DecodeStoredText(std::string stored)
{
  std::string result;
  for (int64_t i = int64_t(stored.size()) - 1; i > 0; i -= 2) {
    const int32_t lo = static_cast<unsigned char>(stored[size_t(i - 1)]);
    const int32_t hi = static_cast<unsigned char>(stored[size_t(i)]);
    const int32_t code = lo + 16 * hi - kStoredTextOffset;
    char bytes[4];
    const int length = code > 0 ? Utf8Encode(uint32_t(code), bytes) : 0;
    result.append(bytes, size_t(length));
  }
  return result;
}
