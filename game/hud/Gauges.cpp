/*
 * Builds the gauge panel and refreshes it from the player's ship and the input layer. BuildGauges
 * comes first, since it creates the panel and the bar sprites whose numbers Layout and Update use.
 * Layout places the bars relative to the panel, and Update writes the texts, sizes the bars and
 * draws the pips at the height of the bars. SpeedText chooses the unit for the speed row.
 */
#include "game/hud/Gauges.h"

#include <algorithm>
#include <cmath>

#include "core/base/MathCommands.h"
#include "game/assets/EngineStrings.h"
#include "game/controls/InputLayer.h"
#include "game/hud/Hud.h"
#include "game/hud/Readouts.h"
#include "game/objects/Geometry.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "scene2d/face/Lines.h"
#include "scene2d/face/Sprites.h"

namespace {

// Positions in the rows of BuildGauges, where each label is followed by its value. A row inserted
// there shifts these numbers, and the element count guards the indexing in Update.
enum GaugeElement : size_t {
  kThrottleValue = 1,
  kShieldValue = 3,
  kPowerValue = 5,
  kSpeedValue = 7,
  kGaugeElements = 8,
};

constexpr float kBarHeight = 14;
constexpr float kPipSize = 5;

// The two pip squares beside a bar: the upper one lit from two pips, the
// lower one from one.
void DrawPips(float x, float y, float pips)
{
  const uint32_t grey = TYN::MakeColor(200, 200, 200);
  const uint32_t green = TYN::MakeColor(32, 200, 32);
  const uint32_t upper = pips >= 2 ? green : grey;
  const uint32_t lower = pips >= 1 ? green : grey;
  TYN::DrawBox(x, y, x + kPipSize, y + kPipSize, upper, upper, upper, upper, 1);
  // Each square is 5 high and this one starts 8 down, which leaves a gap of 3.
  TYN::DrawBox(x, y + 8, x + kPipSize, y + 13, lower, lower, lower, lower, 1);
}

}  // namespace

void Hud::BuildGauges(GaugePanel& gauges)
{
  // Labels on the left, values on the right; the speed takes its unit.
  const ReadoutRow rows[] = {
      {5, 0, 110, 0, "Throttle", 24}, {50, 0, 60, 2, "100.0", 24},  {5, 10, 110, 0, "Shield", 24},
      {50, 10, 60, 2, "100.0", 24},   {5, 20, 110, 0, "Power", 24}, {50, 20, 60, 2, "0.0", 24},
      {5, 30, 110, 0, "Speed", 24},   {50, 30, 245, 0, "0.0", 24},
  };
  HudPanel panel = MakeReadoutPanel(20);
  AddReadoutRows(panel, rows, sizeof rows / sizeof rows[0]);
  g_HudPanels.panels.push_back(panel);
  // Stored as a position, because a pointer into the vector would not survive its growth.
  gauges.panel = int32_t(g_HudPanels.panels.size()) - 1;
  gauges.throttleBar = int32_t(CreateBarSprite(64, 64, 64, 128));
  gauges.shieldBar = int32_t(CreateBarSprite(64, 64, 64, 128));
  gauges.powerBar = int32_t(CreateBarSprite(255, 255, 0, 128));
  gauges.Layout();
}

void GaugePanel::Layout()
{
  const HudPanel* p = AnchorToBottom(panel, 20);
  if (!p) return;
  // The bars are sprites of their own and do not move with the panel, so they are placed again
  // from its position.
  TYN::SetSpritePosition(uint32_t(throttleBar), p->x + 188, p->y + 5);
  TYN::SetSpritePosition(uint32_t(shieldBar), p->x + 188, p->y + 24);
  TYN::SetSpritePosition(uint32_t(powerBar), p->x + 188, p->y + 43);
}

void GaugePanel::Update()
{
  if (!shown) return;
  HudPanel* p = g_HudPanels.Find(panel);
  const SpaceState& space = g_SpaceState;
  const std::vector<SpaceObject>& objects = space.entities.objects;
  if (!p || p->elements.size() < kGaugeElements || space.playerIndex < 0 ||
      size_t(space.playerIndex) >= objects.size()) {
    return;
  }
  const SpaceObject& ship = objects[size_t(space.playerIndex)];
  const InputLayer& input = g_InputLayer;
  const float throttle = ship.throttle;
  const float shield = std::max(ship.shield, 0.0f);
  // Heat above 100 would give a negative bar width, so it reads as no power; a heat of 30 leaves
  // 70.
  const float power = input.laserHeat > 100 ? 0 : 100 - input.laserHeat;
  // With the drive off, the speed is measured as the distance between the object and its
  // enginePos, not taken from ship.speed.
  const bool driveEngaged = ship.driveState == 1;
  const float speed = driveEngaged ? ship.driveMultiplier * ship.speed
                                   : ObjectDistanceToPoint(ship.objectId, ship.enginePos.x, ship.enginePos.y,
                                                           ship.enginePos.z);

  std::vector<HudElement>& rows = p->elements;
  // The word replaces the throttle figure only while the camera is on the player's own ship; the
  // bar still shows the throttle.
  const bool drifting = input.drift && g_CameraState.focusIndex == space.playerIndex;
  rows[kThrottleValue].SetText(drifting ? "Drift" : FloatToText(throttle, 1));
  rows[kShieldValue].SetText(FloatToText(shield, 1));
  rows[kPowerValue].SetText(FloatToText(power, 1));
  rows[kSpeedValue].SetText(SpeedText(speed, ship.driveMultiplier, driveEngaged));

  // Reverse throttle is negative, so the width takes its magnitude and the colour tells the
  // direction: -50 gives a blue bar 50 wide.
  TYN::SetSpriteSize(uint32_t(throttleBar), std::fabs(throttle), kBarHeight);
  if (throttle >= 0) {
    TYN::SetSpriteColor(uint32_t(throttleBar), 128, 128, 128, 128);
  } else {
    TYN::SetSpriteColor(uint32_t(throttleBar), 64, 64, 255, 128);
  }
  ShowShieldBar(uint32_t(shieldBar), shield);
  TYN::SetSpriteSize(uint32_t(powerBar), power, kBarHeight);

  const float pipX = p->x + 173;
  // The heights are read back from the sprites, so the pips follow wherever Layout put the bars.
  DrawPips(pipX, TYN::GetSpriteY(uint32_t(throttleBar)), input.pips.engines);
  DrawPips(pipX, TYN::GetSpriteY(uint32_t(shieldBar)), input.pips.systems);
  DrawPips(pipX, TYN::GetSpriteY(uint32_t(powerBar)), input.pips.weapons);
}

std::string SpeedText(float v, float driveFactor, bool driveEngaged)
{
  // The factor alone picks this branch, however high the speed. With the drive off, a v of 0.5 at
  // factor 2 gives 600.0 m/s; engaged, v is already 1 and gives the same.
  if (driveFactor <= 10) {
    // While the drive is engaged the speed already holds the factor.
    const float metres = driveEngaged ? v * 600 : driveFactor * v * 600;
    return FloatToText(metres, 1) + " m/s";
  }
  // The same scale in kilometres: a v of 1000 gives 600.0 km/s, and 1000000 gives 600000 km/s,
  // shown as 2.0 c.
  const float kilometres = v * 0.6f;
  if (kilometres < 300000) return FloatToText(kilometres, 1) + " km/s";
  return FloatToText(kilometres / 300000, 1) + " c";
}
