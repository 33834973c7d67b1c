// The HUD tests' fixture: the engine started on the game's 960 x 720
// window, or on a desktop too small for that the largest window of its
// aspect that the desktop holds, with a virtual area of 960 x 720 over it
// (so the bottom of the screen is at 720, and one virtual unit is one pixel
// of a whole-size window), the game's objects fresh, and a small font pack
// made in memory as font 0. Drawn frames are read in pixels of the window
// the engine got.
//
// The pack measures its glyphs at a reference size of 64. Every code from
// 33 ('!') to 122 ('z') has a glyph: each advances 32 (half the text size)
// except 'M', which advances 64 (the whole size), and '!', whose advance is
// 0. Codes from 123 on are past the pack. Every glyph image is 8 x 8 pixels
// of its own: columns 0 and 1 red, 2 to 5 white, 6 and 7 blue, sampled
// without filtering.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/run/FrameDriver.h"
#include "core/face/Memblocks.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "game/controls/InputLayer.h"
#include "game/hud/HudPanels.h"
#include "game/hud/Messages.h"
#include "game/hud/RawButtons.h"
#include "game/objects/ScratchObject.h"
#include "game/world/SolarSystem.h"
#include "render/Image.h"
#include "render/Renderer.h"
#include "render/face/Images.h"
#include "scene2d/Lines2D.h"
#include "scene2d/Sprite.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/Object3D.h"
#include "scene3d/face/Objects.h"
#include "support/TestEngine.h"

namespace hud_test {

constexpr int kWidth = 960, kHeight = 720;
constexpr int32_t kRefSize = 64;
constexpr uint32_t kLastCode = 122;

typedef std::array<int, 3> RGB;

// What a test reads back of one sprite.
struct SpriteState {
  float x, y, width, height;
  bool visible;
  uint32_t red, green, blue, alpha;
  uint32_t image;
};

inline SpriteState ReadSprite(int32_t id)
{
  const cSprite* s = TYN::g_Sprites.GetItem(uint32_t(id));
  if (!s) {
    ADD_FAILURE() << "no sprite " << id;
    return SpriteState{};
  }
  const uint32_t c = s->GetColor();
  return {s->GetX(), s->GetY(),        s->GetWidth(),   s->GetHeight(), s->GetVisible(),
          c >> 24,   (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF,       s->GetImageID()};
}

inline bool SpriteExists(int32_t id) { return TYN::GetSpriteExists(uint32_t(id)) == 1; }

// The window's client size as the engine was given it for the asked 960 x
// 720: that, or on a smaller desktop the size it shrinks to.
inline tyn_test::Size WindowSize() { return tyn_test::StartedEngineTest<kWidth, kHeight>::WindowSize(); }

// Where the 960 x 720 virtual area lies in the window, and how many virtual
// units one of its pixels takes across and down: 1 in a whole-size window.
inline tyn_test::Area Viewport() { return tyn_test::Letterboxed4x3(WindowSize()); }
inline float UnitsPerPixelX() { return float(kWidth) / float(Viewport().width); }
inline float UnitsPerPixelY() { return float(kHeight) / float(Viewport().height); }

// The window's pixel in column x and row y from its top left, in the back
// buffer.
inline RGB WindowPixel(int x, int y)
{
  unsigned char* data = nullptr;
  cRenderer::ReadScreenPixels(&data, x, TYN::GetDeviceHeight() - 1 - y, 1, 1);
  RGB rgb = {data[0], data[1], data[2]};
  delete[] data;
  return rgb;
}

// The window's pixel at the point (x, y) of the virtual area, as the 2D
// lines and boxes place a point: in the pixel that its place in pixels
// rounds to (with one unit a pixel, the pixel at (x, y)).
inline RGB Pixel(float x, float y)
{
  const tyn_test::Area viewport = Viewport();
  return WindowPixel(viewport.x + int(std::lround(x / UnitsPerPixelX())),
                     viewport.y + int(std::lround(y / UnitsPerPixelY())));
}

// An image of width x height (each below 256) under the registry's next
// image ID, made from an image memblock whose pixel (x, y) is the red,
// green, blue and alpha that colour(x, y) answers.
template <class Colour>
inline uint32_t MakeMemblockImage(uint32_t width, uint32_t height, Colour colour)
{
  const uint32_t memblock = 1;
  TYN::CreateMemblock(memblock, 12 + width * height * 4);
  TYN::SetMemblockByte(memblock, 0, int(width));
  TYN::SetMemblockByte(memblock, 4, int(height));
  TYN::SetMemblockByte(memblock, 8, 32);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const std::array<int, 4> rgba = colour(x, y);
      for (uint32_t c = 0; c < 4; ++c) TYN::SetMemblockByte(memblock, 12 + (y * width + x) * 4 + c, rgba[c]);
    }
  }
  const uint32_t image = uint32_t(g_Assets.NextId(kIdImage));
  TYN::CreateImageFromMemblock(image, memblock);
  TYN::DeleteMemblock(memblock);
  return image;
}

// An 8 x 8 glyph image: two red columns, four white, two blue.
inline uint32_t MakeGlyphImage()
{
  const uint32_t image = MakeMemblockImage(8, 8, [](uint32_t x, uint32_t) {
    const bool red = x < 2, blue = x >= 6;
    return std::array<int, 4>{blue ? 0 : 255, red || blue ? 0 : 255, red ? 0 : 255, 255};
  });
  // Sampled texel by texel, so that drawn pixels are exact.
  if (cImage* made = TYN::g_Images.GetItem(image)) {
    made->SetMagFilter(0);
    made->SetMinFilter(0);
  }
  return image;
}

inline FontPack MakeFontPack()
{
  FontPack pack;
  pack.refSize = kRefSize;
  for (uint32_t code = kFirstGlyphCode; code <= kLastCode; ++code) {
    FontPackGlyph glyph;
    glyph.imageId = int32_t(MakeGlyphImage());
    glyph.code = int32_t(code);
    glyph.advance = code == 'M' ? 64.0f : code == '!' ? 0.0f : 32.0f;
    pack.glyphs.push_back(glyph);
  }
  return pack;
}

class HudTest : public tyn_test::StartedEngineTest<kWidth, kHeight> {
 protected:
  void SetUp() override
  {
    StartedEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const tyn_test::Size window = WindowSize();
    ASSERT_EQ((tyn_test::Size{TYN::GetDeviceWidth(), TYN::GetDeviceHeight()}), window);
    TYN::SetVirtualResolution(kWidth, kHeight);
    TYN::SetClearColor(0, 0, 0);
    g_Game = Game();
    g_HudPanels = HudPanels();
    g_HudLayout = HudLayoutContext();
    g_InputLayer = InputLayer();
    g_RawButtons = RawButtons();
    g_Universe.navPoints.clear();
    // The pack's images stay from test to test while the engine runs.
    const bool packReady =
        !g_FontPacks.packs.empty() && TYN::GetImageExists(uint32_t(g_FontPacks.packs[0].glyphs[0].imageId));
    if (!packReady) {
      g_Assets = Assets();
      g_FontPacks.packs = {MakeFontPack()};
    }
    const Assets kept = g_Assets;
    g_Assets = Assets();
    g_Assets.nextImageId = kept.nextImageId;
  }
  void TearDown() override
  {
    while (cSprite* sprite = TYN::g_Sprites.GetFirst()) TYN::DeleteSprite(sprite->GetID());
    for (uint32_t id : objects) TYN::DeleteObject(id);
    objects.clear();
    TYN::ClearQueuedLines();
    g_HudPanels = HudPanels();
    g_Game = Game();
  }

  // An engine box under the next object ID, at the position.
  uint32_t MakeObject(float x, float y, float z)
  {
    const uint32_t id = uint32_t(g_Assets.NextId(kIdObject));
    TYN::CreateObjectBox(id, 1, 1, 1);
    TYN::SetObjectPosition(id, x, y, z);
    objects.push_back(id);
    return id;
  }

  // The message strip as the start-up builds it: 984 x 30 at (20, 600), one
  // centred text element, placed above the bottom and starting faded out.
  void BuildMessageStrip()
  {
    HudPanel panel(1);
    panel.defaultTextSize = 24;
    panel.hoverTracking = true;
    panel.x = 20;
    panel.y = 600;
    panel.width = 984;
    panel.height = 30;
    panel.AddElement(HudElement(0, 0, 984, 30, 1, 1, ""));
    g_HudPanels.panels.push_back(panel);
    g_Game.messages.panel = int32_t(g_HudPanels.panels.size()) - 1;
    g_Game.messages.Layout();
    g_HudPanels.panels.back().elements[0].fadeMode = 2;
  }

  // The player's ship at index 0, followed by the camera, shown by a box at
  // the origin.
  SpaceObject& AddPlayer()
  {
    SpaceObject ship;
    ship.objectId = MakeObject(0, 0, 0);
    g_Game.entities.objects.push_back(ship);
    g_Game.playerIndex = 0;
    g_Game.focusIndex = 0;
    return g_Game.entities.objects[0];
  }

  std::vector<uint32_t> objects;
};

}  // namespace hud_test
