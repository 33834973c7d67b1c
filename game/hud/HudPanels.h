// The HUD's panels: rectangles with an optional coloured backing and a list
// of text and image elements, each element shown by engine items that the
// panel code creates, moves, tints and deletes, one sprite (screen panel) or
// plane object (plane panel) per glyph. The game keeps its on-screen panels
// in one list, laid out and faded once per frame, and the layout context that
// panel updates load.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum HudPanelKind : int32_t { kScreenPanel = 1, kPlanePanel = 2 };
enum HudElementKind : int32_t { kTextElement = 1, kImageElement = 2 };
enum HudItemKind : int32_t { kSpriteItem = 1, kPlaneItem = 2 };

// One engine item of an element: a glyph of a text or the sprite of an image.
// A cleared item has every field 0.
struct HudGlyph {
  // Deletes the item's sprite or object, if any, and gives its ID back.
  void Delete();
  // Stores the alpha (at most 255) and shows the item, or hides it at 0.
  void SetAlpha(int32_t value);
  void SetPosition(float px, float py);
  void Move(float dx, float dy);
  // Creates the item when it has none and sizes it for a glyph of the
  // advance (in ems).
  void Setup(int32_t itemKind, float sizeX, float sizeY, float advance);

  int32_t id = 0;            // engine ID of the sprite or plane object; 0 none
  int32_t kind = 0;          // 1 sprite, 2 plane object, 0 none
  int32_t charIndex = 0;     // position in the element's text of its character
  bool spaceBefore = false;  // a space was consumed just before it on its line
  int32_t alpha = 0;         // the alpha last given to the item
  bool hover = false;        // set by the hover test when the element had a hovered item
  float advanceWidth = 0;    // the glyph's advance in scaled units
  float size = 0;            // the item's square size in scaled units
};

// A text or image element of a panel.
struct HudElement {
  HudElement(float ex, float ey, float boxWidth, float boxHeight, int32_t elementKind, int32_t align,
             std::string elementText);

  // Assigns a different text and marks the element for layout; answers
  // whether it changed.
  bool SetText(std::string newText);
  // Deletes the glyph items from the last to the first.
  void ClearGlyphs();
  // The index of the item under the pointer, or -1; tints the items.
  int32_t HitTest(int32_t panelKind);
  // Lays out the element by its kind (LayoutImage or LayoutText).
  void Layout(int32_t panelKind);
  // Lays out a text element glyph by glyph when it needs layout.
  void LayoutText();
  // Lays out an image element when it needs layout.
  void LayoutImage(int32_t panelKind);
  // Shifts items first..last of a line by the alignment.
  void AlignLine(int32_t first, int32_t last, float lineWidth, float boxWidth);
  // Re-places items first..end - 1 at the start of a new line; answers the
  // run's width.
  float PlaceRun(int32_t panelKind, float originX, float newLineY, int32_t first, int32_t end,
                 float lineHeight);

  int32_t serial = 0;  // the next value of the HUD element counter
  int32_t owner = 0;   // the serial of its panel
  float width = 0;
  float height = 0;
  int32_t kind = 0;              // 1 text, 2 image
  std::vector<HudGlyph> glyphs;  // reused from one layout to the next
  std::string text;              // for an image, the image's asset name
  bool needsLayout = true;
  float textSize = 0;     // line height in unscaled units; 0 takes the panel's default
  int32_t alignment = 0;  // 0 left, 1 centre, 2 right
  int32_t fadeMode = 1;   // 0 steady, 1 fading in, 2 fading out
  uint8_t colour[4] = {255, 255, 255, 255};
  bool wrap = false;  // a line that would grow past the box width is broken
  bool hoverTracking = false;
  float x = 0;  // offset inside the panel
  float y = 0;
  int32_t fontPack = 0;  // index into the font packs
  float spacing = 0.8f;  // each glyph advances the pen by spacing x its advance
  int32_t hoveredItem = -1;
};

struct HudPanel {
  explicit HudPanel(int32_t panelKind);

  // Lays out, fades and hover-tests the panel; true while an element of it
  // still changes.
  bool Update();
  // Showing marks every element for layout; hiding deletes their items.
  void SetVisible(bool show);
  // Appends a copy owned by the panel, with the panel's default text size
  // when it has none.
  void AddElement(const HudElement& element);
  // Deletes every element's items, the elements and the backing item.
  void Clear();
  // Draws the panel into a new image at device resolution; answers its ID.
  uint32_t RenderToImage();
  // Loads the HUD layout context with the panel's origin, rotation and kind,
  // and the line direction and size scale of the kind.
  void LoadLayoutContext() const;

  std::vector<HudElement> elements;  // in creation order
  int32_t serial = 0;
  int32_t backingId = 0;  // the backing sprite or plane object; 0 until the first update
  int32_t kind = 0;       // 1 screen panel, 2 plane panel
  float defaultTextSize = 16;
  bool hoverTracking = false;
  float x = 0;  // a screen panel's top-left corner in virtual units
  float y = 0;
  float z = 0;
  float rotationX = 0;  // degrees, plane panels only
  float rotationY = 0;
  float rotationZ = 0;
  float width = 512;
  float height = 64;
  uint8_t colour[4] = {0, 0, 0, 0};  // of the backing
  bool visible = true;
};

struct HudPanels {
  // Updates every panel in list order.
  void Update();
  // The panel at the index; null when the list has none there.
  HudPanel* Find(int32_t index);

  std::vector<HudPanel> panels;
  bool changing = false;  // an element still needed layout or was fading
  int32_t elementCounter = 0;
};

// The values that a panel update loads before it lays out the elements.
// Only sizes are scaled: 1.0 on screen, 0.032 world units per unit on plane
// panels.
struct HudLayoutContext {
  float originX = 0;  // the panel position
  float originY = 0;
  float originZ = 0;
  float rotationX = 0;
  float rotationY = 0;
  float rotationZ = 0;
  int32_t panelKind = 0;
  float sizeScale = 0;
  float elementX = 0;  // the element origin, written by each element layout
  float elementY = 0;
  float lineDirection = 0;  // +1 on screen panels, -1 on plane panels
  float screenScale = 1.0f;
  float planeScale = 0.032f;
};

// The game's panel list, the line-break text of the warning screen (empty
// until start-up sets it to the one-character text of code 13) and the
// layout context (program-wide objects, app/ProgramObjects.cpp).
extern HudPanels g_HudPanels;
extern std::string g_LineBreak;
extern HudLayoutContext g_HudLayout;
