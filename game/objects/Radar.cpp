// The radar's contacts, drawn on the HUD's backdrop.
#include "game/objects/Radar.h"

#include "core/base/MathCommands.h"
#include "core/face/Sound.h"
#include "game/objects/Geometry.h"
#include "game/objects/ScratchObject.h"
#include "game/objects/SpaceState.h"
#include "game/world/SolarSystem.h"
#include "scene2d/face/Lines.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr float kRadarRange = 1100.0f;
constexpr float kHumRange = 200.0f;
constexpr float kHumFullVolume = 100.0f;  // closer than this the hum plays at full volume
constexpr int32_t kRelationHostile = 3;
constexpr int32_t kRelationTarget = 4;

// The entity that the player's target stands for: a navigation point's
// spawned object, or the target itself.
int32_t TargetEntity(const NavTarget& target)
{
  // Only kind 2 stores a navigation point's index. Otherwise the index is already an entity, or
  // -1, which matches no contact.
  if (target.kind != 2) return target.index;
  const std::vector<NavPoint>& points = g_Universe.navPoints;
  if (target.index < 0 || size_t(target.index) >= points.size()) return -1;
  return points[target.index].spawnedIndex;
}

}  // namespace

void StopEngineHum(SpaceObject& object)
{
  if (object.engineSound != 0 && TYN::GetSoundInstancePlaying(object.engineSound))
    TYN::StopSoundInstance(object.engineSound);
  // Cleared even when the sound has already ended, so that a later call does not ask about an old
  // instance.
  object.engineSound = 0;
}

void Radar::UpdateContact(int32_t index)
{
  std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  const int32_t playerIndex = g_SpaceState.playerIndex;
  const SpaceObject& player = objects[playerIndex];
  SpaceObject& object = objects[index];
  const float d = ObjectDistance(player.objectId, object.objectId);
  // 0 stands for nothing seen yet, so the first distance is taken as it is. This comes before the
  // range check because objects beyond 1100 count too: driveStatus looks as far as 2200.
  if (d < nearest || nearest == 0) nearest = d;
  if (d >= kRadarRange) {
    StopEngineHum(object);
    return;
  }
  RadarContact contact;
  const Vector3 v = DirectionBetweenObjects(player.objectId, object.objectId);
  contact.x = v.x;
  contact.y = v.y;
  contact.z = v.z;
  contact.relation = RelationBetween(playerIndex, index);
  // Tested before the target's mark replaces the relation, so a hostile target still raises the
  // flag.
  if (contact.relation == kRelationHostile) hostileInRange = true;
  if (index == TargetEntity(player.target)) {
    contact.relation = kRelationTarget;
    // The size before push_back is the index this contact is about to get.
    selected = int32_t(contacts.size());
  }
  contacts.push_back(contact);
  // The last argument grows with distance past 100: 0 at 80, 50 at 150. From 200 on the hum stops.
  if (d < kHumRange) UpdateEngineHum(index, v.x, d < kHumFullVolume ? 0 : d - kHumFullVolume);
  else StopEngineHum(object);
}

void Radar::DrawContact(int32_t i)
{
  if (i < 0 || size_t(i) >= contacts.size()) return;
  const RadarContact& contact = contacts[i];
  // The contact seen from above and behind: the radar's plane is tilted by
  // 15 degrees.
  const uint32_t scratch = g_ScratchObject.objectId;
  // The scratch object is shared and may lie anywhere, so position and rotation are set before the
  // relative moves. Moving along its tilted axes then leaves the tilted contact in its engine
  // coordinates.
  TYN::SetObjectPosition(scratch, 0, 0, 0);
  TYN::SetObjectRotation(scratch, 15, 0, 0);
  TYN::MoveObjectLocalX(scratch, contact.x);
  TYN::MoveObjectLocalY(scratch, contact.y);
  TYN::MoveObjectLocalZ(scratch, contact.z);
  // Contact offsets run from the contact to the player, hence the minus: x = -500 is drawn 50 to
  // the right of the centre.
  const float sx = centreX - TYN::GetObjectX(scratch) * 0.1f;
  // Depth and height both shift the box vertically; contacts ahead or above have negative values
  // and appear higher. The stalk subtracts the height share, leading back toward the radar's
  // plane.
  const float sy = TYN::GetObjectZ(scratch) * 0.08f + TYN::GetObjectY(scratch) * 0.08f + centreY;
  // Grey stays for neutral contacts and any relation without a case.
  unsigned int red = 180, green = 180, blue = 180;
  switch (contact.relation) {
    case 2:
      red = 16, green = 160, blue = 17;
      break;
    case 3:
      red = 180, green = 32, blue = 32;
      break;
    case 4:
      red = 255, green = 255, blue = 32;
      break;
  }
  const unsigned int colour = TYN::MakeColor(red, green, blue);
  TYN::DrawBox(sx - 3, sy - 3, sx + 3, sy + 3, colour, colour, colour, colour, 1);
  // The height stalk.
  TYN::DrawLine(sx, sy, sx, sy - contact.y * 0.08f, red, green, blue);
}
