// HUD benchmark: the HUD's per-frame work as the playing frame runs it (the
// panels' update with its fades, the gauges, the target panel, the message
// queue and the overlays with the radar, the compass and the target box) on
// the game's 960 x 720 window, with the gauge, target and message panels
// built as at start-up, a player's ship with a target in front of it, and
// a font pack of one glyph image per character made in memory.
//
// It times the work alone, without drawing, in two ways: with steady values
// (no text changes, so nothing is laid out) and with the speed readout
// changing every frame (one element laid out per frame), and prints the
// median time per frame of each. Exits 1 when the steady frame takes 1 ms
// or more.
//
//   hud_bench [frames]      (default 2000 frames per measurement)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchSupport.h"
#include "core/face/App.h"
#include "core/face/Display.h"
#include "core/face/Memblocks.h"
#include "game/app/Game.h"
#include "game/assets/Assets.h"
#include "game/assets/FontPacks.h"
#include "game/controls/InputLayer.h"
#include "game/hud/Hud.h"
#include "game/hud/HudPanels.h"
#include "game/objects/ScratchObject.h"
#include "render/face/Images.h"
#include "scene2d/Lines2D.h"
#include "scene3d/face/Objects.h"

App g_App;

namespace {

constexpr int kWidth = 960, kHeight = 720;
constexpr double kLimitSeconds = 0.001;

uint32_t MakeGlyphImage()
{
  const uint32_t memblock = 1;
  TYN::CreateMemblock(memblock, 12 + 16 * 16 * 4);
  TYN::SetMemblockByte(memblock, 0, 16);
  TYN::SetMemblockByte(memblock, 4, 16);
  TYN::SetMemblockByte(memblock, 8, 32);
  for (uint32_t at = 12; at < 12 + 16 * 16 * 4; ++at) TYN::SetMemblockByte(memblock, at, 255);
  const uint32_t image = uint32_t(g_Assets.NextId(kIdImage));
  TYN::CreateImageFromMemblock(image, memblock);
  TYN::DeleteMemblock(memblock);
  return image;
}

uint32_t MakeObject(float x, float y, float z)
{
  const uint32_t id = uint32_t(g_Assets.NextId(kIdObject));
  TYN::CreateObjectBox(id, 1, 1, 1);
  TYN::SetObjectPosition(id, x, y, z);
  TYN::SetObjectVisible(id, 0);
  return id;
}

// The HUD as the start-up builds it, around a ship that targets another.
void BuildScene()
{
  FontPack pack;
  pack.refSize = 64;
  for (uint32_t code = kFirstGlyphCode; code < 127; ++code) {
    FontPackGlyph glyph;
    glyph.imageId = int32_t(MakeGlyphImage());
    glyph.code = int32_t(code);
    glyph.advance = 36;
    pack.glyphs.push_back(glyph);
  }
  g_FontPacks.packs = {pack, pack};

  g_ScratchObject.objectId = MakeObject(0, 0, 0);
  SpaceObject player;
  player.objectId = MakeObject(0, 0, 0);
  player.throttle = 75;
  player.shield = 80;
  player.target.kind = 1;
  player.target.index = 1;
  SpaceObject enemy;
  enemy.name = "Fighter";
  enemy.objectId = MakeObject(0, 0, 40);
  enemy.shield = 55;
  g_Game.entities.objects = {player, enemy};
  g_Game.playerIndex = 0;
  g_Game.focusIndex = 0;
  g_Game.viewMode = 1;
  g_Game.radar.nearest = 40;
  g_Game.radar.contacts.resize(12);
  g_InputLayer.pips.engines = 2;

  Hud::BuildGauges(g_Game.gauges);
  Hud::BuildTargetPanel(g_Game.targetPanel);
  HudPanel strip(1);
  strip.defaultTextSize = 24;
  strip.hoverTracking = true;
  strip.x = 20;
  strip.y = 600;
  strip.width = 984;
  strip.height = 30;
  strip.AddElement(HudElement(0, 0, 984, 30, 1, 1, ""));
  g_HudPanels.panels.push_back(strip);
  g_Game.messages.panel = int32_t(g_HudPanels.panels.size()) - 1;
  g_Game.messages.Layout();
  g_Game.screenBottom = TYN::GetScreenBoundsBottom();
  g_Game.SetHudVisible(true);
  g_Game.messages.Post(3);
}

// One frame of the HUD in the playing frame's order.
void HudFrame()
{
  g_HudPanels.Update();
  g_Game.DrawHudOverlays();
  g_Game.gauges.Update();
  g_Game.targetPanel.Update();
  g_Game.messages.Update();
  // The frame's render would draw and empty the queued shapes.
  TYN::ClearQueuedLines();
}

double MedianFrame(int frames, bool changingSpeed)
{
  SpaceObject& player = g_Game.entities.objects[0];
  player.driveState = 1;
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    if (changingSpeed) player.speed = 0.5f + float(i % 100) * 0.01f;
    times.push_back(bench::FrameTime(HudFrame));
  }
  return bench::Median(times);
}

}  // namespace

int main(int argc, char** argv)
{
  const int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (frames <= 0 || !bench::StartEngine(kWidth, kHeight, "hud_bench")) return 1;
  BuildScene();
  // The texts settle and the fades run their course first.
  for (int i = 0; i < 100; ++i) HudFrame();

  const double steady = MedianFrame(frames, false);
  const double changing = MedianFrame(frames, true);
  std::printf("HUD frame, steady values:        %.4f ms\n", steady * 1000);
  std::printf("HUD frame, speed text changing:  %.4f ms\n", changing * 1000);
  if (steady >= kLimitSeconds) {
    std::printf("FAIL: the steady HUD frame takes %.4f ms, not under 1 ms\n", steady * 1000);
    return 1;
  }
  return 0;
}
