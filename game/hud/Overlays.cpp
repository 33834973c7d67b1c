// The HUD's immediate-mode shapes: the radar backdrop with the drive status
// light and the target compass.
#include "core/base/MathCommands.h"
#include "core/face/Display.h"
#include "game/hud/TargetPanel.h"
#include "game/objects/Geometry.h"
#include "game/objects/JumpDrive.h"
#include "game/objects/Radar.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceState.h"
#include "scene2d/face/Lines.h"
#include "scene3d/face/Objects.h"

namespace {

// The values index the colour table in Radar::DrawBackdrop, so both must keep the same order.
enum DriveStatus : int32_t {
  kDriveHostile = 0,  // red
  kDriveNear = 1,     // yellow
  kDriveClear = 2,    // green
};

// An object this close to the player's ship locks the drive.
constexpr float kDriveLockDistance = 2200;

void FillEllipse(float x, float y, float radiusX, float radiusY, uint32_t colour, int filled = 1)
{
  TYN::DrawEllipse(x, y, radiusX, radiusY, colour, colour, filled);
}

// The player's ship, or null when the index names none.
SpaceObject* PlayerShip()
{
  SpaceState& space = g_SpaceState;
  std::vector<SpaceObject>& objects = space.entities.objects;
  if (space.playerIndex < 0 || size_t(space.playerIndex) >= objects.size()) return nullptr;
  // Points into the objects vector and holds until that vector changes, so it is fetched anew for
  // each draw.
  return &objects[size_t(space.playerIndex)];
}

}  // namespace

// The centre, the drive status and the call to Engage do not depend on shown, so they are kept up
// while the radar is hidden; only the drawing is skipped.
void Radar::DrawBackdrop(float offsetX, float offsetY, bool shown)
{
  centreX = offsetX + 512;
  centreY = TYN::GetScreenBoundsBottom() - 90 - offsetY;
  if (shown) {
    FillEllipse(centreX, centreY, 132, 64, TYN::MakeColor(32, 16, 16));
    const uint32_t grey = TYN::MakeColor(96, 96, 96);
    TYN::DrawBox(centreX - 3, centreY - 3, centreX + 3, centreY + 3, grey, grey, grey, grey, 0);
    // The selected contact last, on top of the others.
    for (size_t i = 0; i < contacts.size(); ++i) {
      if (int32_t(i) != selected) DrawContact(int32_t(i));
    }
    if (selected >= 0 && size_t(selected) < contacts.size()) DrawContact(selected);
  }

  int32_t status = kDriveClear;
  // Nearness is tested before hostility: a nearest of 1500 gives yellow even with a hostile in
  // range. A nearest of 0 or less, or of exactly 2200, does not count as near.
  if (nearest > 0 && nearest < kDriveLockDistance) {
    status = kDriveNear;
  } else if (hostileInRange) {
    status = kDriveHostile;
  }
  const SpaceObject* player = PlayerShip();
  if (status != kDriveClear && player && player->driveState == 1) JumpDrive::Engage(g_SpaceState.playerIndex);

  if (shown) {
    const uint32_t colours[] = {TYN::MakeColor(128, 0, 0), TYN::MakeColor(200, 200, 0),
                                TYN::MakeColor(0, 128, 0)};
    FillEllipse(centreX + 162, centreY - 30, 16, 16, colours[status]);
  }
  driveStatus = status;
}

bool TargetCompass::Draw(float offsetX, float offsetY, uint32_t target)
{
  x = offsetX + 350;
  y = TYN::GetScreenBoundsBottom() - 120 - offsetY;
  FillEllipse(x, y, 16, 16, TYN::MakeColor(32, 16, 16));
  const SpaceObject* player = PlayerShip();
  // The disc is already drawn, so without a target or a ship the compass stays on screen empty and
  // answers false.
  if (target == 0 || !player) return false;
  // The scratch object stands 12 units from the ship towards the target.
  const uint32_t ship = player->objectId, scratch = g_ScratchObject.objectId;
  TYN::SetObjectPosition(scratch, TYN::GetObjectX(ship), TYN::GetObjectY(ship), TYN::GetObjectZ(ship));
  TYN::SetObjectRotation(scratch, TYN::GetObjectAngleX(ship), TYN::GetObjectAngleY(ship),
                         TYN::GetObjectAngleZ(ship));
  // Turning towards the target must come before the move, which runs along the scratch object's
  // own z axis. The fixed 12 units make the marker show direction, not distance.
  TYN::SetObjectLookAt(scratch, TYN::GetObjectX(target), TYN::GetObjectY(target), TYN::GetObjectZ(target), 0);
  TYN::MoveObjectLocalZ(scratch, 12);
  const Vector3 p = DirectionBetweenObjects(ship, scratch);
  const bool ahead = p.z < 0;
  // A target ahead gets a filled dot, one behind an outline. An offset of up to 12 plus the dot's
  // radius of 3 makes 15, which stays inside the disc's radius of 16.
  FillEllipse(x - p.x, y + p.y, 3, 3, TYN::MakeColor(160, 160, 160), ahead ? 1 : 0);
  return ahead;
}
