// The autopilot's hand-over to the flight axes.
#include "game/ships/Autopilot.h"

#include <algorithm>

#include "game/controls/InputLayer.h"
#include "game/objects/Geometry.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceState.h"
#include "scene3d/face/Objects.h"

namespace {

// The angle wrapped into 0..360, read as the shortest signed turn from 0,
// divided by the divisor and wrapped into 0..360 again.
float AxisTurn(float angle, float divisor)
{
  while (angle < 0) angle += 360;
  while (angle > 360) angle -= 360;
  // 270 reads as -90 while 180 stays 180, so the turn is at most 180 either way before the
  // division.
  const float shortest = angle > 180 ? angle - 360 : angle;
  float turn = shortest / divisor;
  while (turn < 0) turn += 360;
  return turn;
}

float AxisValue(float turn) { return std::min(std::max(turn * 0.001f, -1.0f), 1.0f); }

}  // namespace

// Without a valid player index the axes keep their values. The shared scratch object serves twice,
// first as a marker at the aim point, then as a pointer whose angles are read.
void Autopilot::Steer()
{
  const int32_t playerIndex = g_SpaceState.playerIndex;
  if (playerIndex < 0 || size_t(playerIndex) >= g_SpaceState.entities.objects.size()) return;
  const SpaceObject& ship = g_SpaceState.entities.objects[playerIndex];
  const NavTarget& target = ship.target;
  const uint32_t scratch = g_ScratchObject.objectId;
  TYN::SetObjectPosition(scratch, target.aimPoint.x, target.aimPoint.y, target.aimPoint.z);
  const Vector3 d = DirectionBetweenObjects(ship.objectId, scratch);
  // Back at the origin and unturned, the scratch object takes its angles from the direction d
  // alone.
  TYN::SetObjectPosition(scratch, 0, 0, 0);
  TYN::SetObjectRotation(scratch, 0, 0, 0);
  TYN::SetObjectLookAt(scratch, d.x, d.y, d.z, 90);
  // The bias softens the turn: 90 degrees over a turn divisor of 90 gives 1, but with a bias of 10
  // only 0.9.
  const float divisor = target.turnBias + ship.turnDivisor;
  const float vX = AxisTurn(TYN::GetObjectAngleX(scratch), divisor);
  const float vY = AxisTurn(TYN::GetObjectAngleY(scratch), divisor);
  const float vZ = AxisTurn(target.desiredAngles.z, divisor);
  g_InputLayer.yaw = AxisValue(vY);
  g_InputLayer.pitch = -AxisValue(vX);
  g_InputLayer.roll = -AxisValue(vZ);
}
