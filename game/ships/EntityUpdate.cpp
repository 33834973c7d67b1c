// The per-frame pass over the entity list.
#include <cmath>

#include "game/controls/InputLayer.h"
#include "game/objects/EntityList.h"
#include "game/objects/JumpDrive.h"
#include "game/objects/SpaceState.h"

namespace {

// Ships this far from the camera are despawned.
constexpr float kDespawnDistance = 1024000.0f;
// Anything this close to the camera drops the drive: its own and the player's.
constexpr float kDriveDropDistance = 2100.0f;

}  // namespace

void EntityList::Update(uint8_t tag, int32_t playerIndex)
{
  const int32_t autopilot = g_InputLayer.autopilotState;
  const bool piloting =
      autopilot == kAutopilotOff || autopilot == kAutopilotEngaging || autopilot == kAutopilotDisengaging;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i].alive) continue;
    const int32_t index = int32_t(i);
    const bool isPlayer = index == playerIndex;
    objects[i].Update(index, isPlayer && piloting, isPlayer);
    g_SpaceState.grid.Insert(index, tag);
    if (!isPlayer && playerIndex >= 0) g_SpaceState.radar.UpdateContact(index);
  }

  // One far-object check per frame, in turn.
  if (objects.empty()) return;
  ++despawnCursor;
  if (despawnCursor < 0 || size_t(despawnCursor) >= objects.size()) despawnCursor = 0;
  SpaceObject& object = objects[size_t(despawnCursor)];
  if (!object.alive || despawnCursor == playerIndex) return;
  const Vector3& p = object.enginePos;
  const float distance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  if (distance >= kDespawnDistance) {
    if (object.isShip) object.Remove(despawnCursor);
  } else if (distance <= kDriveDropDistance) {
    if (object.driveState == 1) JumpDrive::Engage(despawnCursor);
    if (playerIndex >= 0 && size_t(playerIndex) < objects.size() &&
        objects[size_t(playerIndex)].driveState == 1)
      JumpDrive::Engage(playerIndex);
  }
}
