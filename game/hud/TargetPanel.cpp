/*
 * Builds the target readout once and rewrites its texts and shield bar on each update while it is
 * shown. Update follows the camera's focus object to its target, which is either an entity or a
 * navigation point, and settles on an entity index where there is one. An entity gives name,
 * shield and engine distance; a point without an entity gives name and a coarse distance from the
 * player. BuildTargetPanel must come first, since it sets the panel index and the bar that Layout
 * and Update use.
 */
#include "game/hud/TargetPanel.h"

#include <algorithm>
#include <cmath>

#include "game/assets/Assets.h"
#include "game/assets/EngineStrings.h"
#include "game/controls/InputLayer.h"
#include "game/hud/Hud.h"
#include "game/hud/Readouts.h"
#include "game/objects/Geometry.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "game/world/SolarSystem.h"
#include "scene2d/face/Sprites.h"
#include "scene3d/face/Objects.h"

namespace {

// Positions in the rows array of BuildTargetPanel: inserting or moving a row there means changing
// these too.
enum TargetElement : size_t {
  kNameValue = 1,
  kDistanceValue = 3,
  kFilterValue = 6,
  kTargetElements = 7,
};

constexpr int32_t kNavPointTarget = 2;

// The thousands part of a coordinate in units of 100000 thousands, in
// single precision.
float Coarse(const TwoPartScalar& value) { return float(value.high * 0.00001); }

// The distance between two world positions by their thousands parts alone.
float CoarseDistance(const BigPosition& a, const BigPosition& b)
{
  // Only the high parts count: a high part of 250000 becomes 2.5, in the unit that
  // NavPointDistanceText shows as Gm.
  const float dx = Coarse(a.x) - Coarse(b.x);
  const float dy = Coarse(a.y) - Coarse(b.y);
  const float dz = Coarse(a.z) - Coarse(b.z);
  return FastSqrt(std::fabs(dx * dx + dy * dy + dz * dz));
}

const char* FilterName(int32_t filter)
{
  switch (filter) {
    case kScanNeutral:
      return "Neutral";
    case kScanFriendly:
      return "Friendly";
    case kScanHostile:
      return "Hostile";
    case kScanLongRange:
      return "Long Range";
    default:
      return "All";
  }
}

}  // namespace

void Hud::BuildTargetPanel(TargetPanel& targetPanel)
{
  // The shield's value shows as the bar; the scan filter in smaller text.
  const ReadoutRow rows[] = {
      {5, 0, 110, 0, "Target", 24}, {50, 0, 185, 0, "", 24},       {5, 10, 110, 0, "Dist", 24},
      {50, 10, 185, 0, "", 24},     {5, 20, 110, 0, "Shield", 24}, {5, 32, 110, 0, "Scan Filter", 16},
      {5, 40, 110, 0, "", 16},
  };
  HudPanel panel = MakeReadoutPanel(704);
  AddReadoutRows(panel, rows, sizeof rows / sizeof rows[0]);
  g_HudPanels.panels.push_back(panel);
  // Layout looks the panel up by this index and places the bar, so the push and the sprite both
  // come before it.
  targetPanel.panel = int32_t(g_HudPanels.panels.size()) - 1;
  targetPanel.shieldBar = int32_t(CreateBarSprite(64, 64, 64, 128));
  targetPanel.Layout();
}

void TargetPanel::Layout()
{
  const HudPanel* p = AnchorToBottom(panel, 20);
  if (p) TYN::SetSpritePosition(uint32_t(shieldBar), p->x + 100, p->y + 44);
}

void TargetPanel::Update()
{
  if (!shown) return;
  HudPanel* p = g_HudPanels.Find(panel);
  SpaceState& space = g_SpaceState;
  std::vector<SpaceObject>& objects = space.entities.objects;
  const int32_t focus = g_CameraState.focusIndex;
  // The row count covers the fixed indexes used below; the player is needed as well as the focus,
  // because a point's distance is measured from the player.
  if (!p || p->elements.size() < kTargetElements || focus < 0 || size_t(focus) >= objects.size() ||
      space.playerIndex < 0 || size_t(space.playerIndex) >= objects.size()) {
    return;
  }
  std::vector<HudElement>& rows = p->elements;
  const NavTarget& target = objects[size_t(focus)].target;
  const std::vector<NavPoint>& navPoints = g_Universe.navPoints;
  // A navigation point removed since the target was set leaves its index
  // past the list: that reads as no target.
  const bool navPoint = target.kind == kNavPointTarget;
  const bool navKnown = navPoint && target.index >= 0 && size_t(target.index) < navPoints.size();
  // A point that has an entity is shown as that entity; for other kinds the index is already an
  // entity index.
  int32_t e = navPoint ? (navKnown ? navPoints[size_t(target.index)].spawnedIndex : -1) : target.index;
  // A point whose entity index is past the list falls back to its own name and position.
  if (e >= 0 && size_t(e) >= objects.size()) e = -1;

  float targetShield = 0;
  if (e >= 0) {
    const SpaceObject& entity = objects[size_t(e)];
    rows[kNameValue].SetText(entity.name);
    // The bar is one unit long per shield point, so the cap keeps it within 100.
    targetShield = std::min(entity.shield, 100.0f);
    const uint32_t from = objects[size_t(focus)].objectId, to = entity.objectId;
    const float d =
        ObjectDistanceToPoint(from, TYN::GetObjectX(to), TYN::GetObjectY(to), TYN::GetObjectZ(to));
    rows[kDistanceValue].SetText(ObjectDistanceText(d));
  } else if (navKnown) {
    const NavPoint& point = navPoints[size_t(target.index)];
    SpaceObject& player = objects[size_t(space.playerIndex)];
    rows[kNameValue].SetText(point.name);
    const float dist = CoarseDistance(point.position, player.position);
    // Beyond a positive scan range the player's target is set from the player's own object; a
    // range of 0 or less never drops it. The texts of this update still show the old point.
    if (dist > point.scanRange && point.scanRange > 0) player.target.SetFromObject(space.playerIndex);
    rows[kDistanceValue].SetText(NavPointDistanceText(dist));
  } else {
    rows[kNameValue].SetText("");
    rows[kDistanceValue].SetText("");
  }
  rows[kFilterValue].SetText(FilterName(g_InputLayer.scanFilter));
  // Without an entity the shield is 0 and the bar has no length.
  ShowShieldBar(uint32_t(shieldBar), targetShield);
}

std::string ObjectDistanceText(float d)
{
  // 250 units read as 2.5 km, 42 units as 420 m.
  if (d >= 100) return FloatToText(d * 0.01f, 1) + " km";
  return FloatToText(d * 10, 0) + " m";
}

std::string NavPointDistanceText(float dist)
{
  // 0.05 reads as 50000 km.
  if (dist < 0.1f) return FloatToText(dist * 1000000, 1) + " km";
  return FloatToText(dist, 1) + " Gm";
}
