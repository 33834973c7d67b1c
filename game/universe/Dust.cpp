// The space dust around the camera.
#include <algorithm>
#include <cstdlib>

#include "core/base/MathCommands.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "game/world/SolarSystem.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kDustCount = 100;

// -3 to 3 scene units in steps of 0.1.
float DustOffset() { return float(std::rand() % 61 - 30) * 0.1f; }

}  // namespace

void SolarSystem::InitDust()
{
  // The three lists run in parallel, one index for one mote. Alpha starts anywhere from 0 to 500,
  // so some motes begin fully lit and already ageing instead of all fading in together.
  for (int32_t i = 0; i < kDustCount; ++i) {
    dustPositions.push_back(Vector3());
    dustLife.push_back(std::rand() % 401 + 100);
    dustAlpha.push_back(std::rand() % 501);
  }
  for (Vector3& p : dustPositions) {
    // Separate statements fix the order of the random draws; as constructor arguments their order
    // would be unspecified.
    const float x = DustOffset();
    const float y = DustOffset();
    const float z = DustOffset();
    p = Vector3(x, y, z);
  }
}

// One billboard object is moved, coloured and drawn once for each mote. With advance false the
// motes are painted again without moving or ageing.
void SolarSystem::DrawDust(int32_t entity, bool advance)
{
  const std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  if (dustBillboard == 0 || entity < 0 || size_t(entity) >= objects.size()) return;
  const SpaceObject& e = objects[size_t(entity)];
  // After the frame's entity update the object's scene position is how far
  // it moved in the frame.
  Vector3 moved(TYN::GetObjectX(e.objectId), TYN::GetObjectY(e.objectId), TYN::GetObjectZ(e.objectId));
  if (e.driveState == 0) {
    const uint32_t cam = g_CameraState.cameraId;
    TYN::SetObjectScale(dustBillboard, 1, 1, 1);
    TYN::SetObjectRotation(dustBillboard, TYN::GetCameraAngleX(cam), TYN::GetCameraAngleY(cam),
                           TYN::GetCameraAngleZ(cam));
  } else {
    // Under the drive the dust streaks along the flight.
    const float s = std::min(300.0f, e.driveMultiplier * 0.1f + 10);
    TYN::SetObjectScale(dustBillboard, s, 1, 1);
    // The shift grows only once the multiplier passes 900: 500 gives a streak of 60 and leaves
    // moved alone, 2000 gives 210 and moves the dust 2.1 times as far.
    const float k = s * 0.01f;
    if (k > 1) moved = moved * k;
    TYN::SetObjectRotation(dustBillboard, e.heading.x, e.heading.y, e.heading.z);
  }
  TYN::SetObjectVisible(dustBillboard, 1);
  // This turn is relative, so it has to follow the absolute rotation set above, which would
  // otherwise overwrite it.
  if (e.driveState == 1) TYN::RotateObjectLocalY(dustBillboard, 90);
  for (size_t i = 0; i < dustPositions.size(); ++i) {
    if (advance) {
      dustPositions[i] -= moved * 0.05f;
      // Alpha climbs first and life falls only after it reaches 255: from 0 that takes 51
      // advances, and a life of 300 then lasts 60 more.
      if (dustAlpha[i] < 255) dustAlpha[i] += 5;
      else dustLife[i] -= 5;
      if (dustLife[i] <= 0) {
        // The new place is centred ahead along the movement, so that the flight runs into fresh
        // dust. RespawnDust sets the position only; life and alpha are restarted here.
        RespawnDust(int32_t(i), moved * 3.0f);
        dustLife[i] = int32_t(TYN::RandomRange(100, 500));
        dustAlpha[i] = 0;
      }
    }
    const Vector3& p = dustPositions[i];
    TYN::SetObjectPosition(dustBillboard, p.x, p.y, p.z);
    // While alpha is below 255 it sets the brightness; afterwards life does, so a mote dims over
    // its last 255 units.
    const int v = dustAlpha[i] < 255 ? dustAlpha[i] : std::min(dustLife[i], 255);
    TYN::SetObjectColor(dustBillboard, v, v, v, v);
    TYN::DrawObject(dustBillboard);
  }
  TYN::SetObjectVisible(dustBillboard, 0);
}

void SolarSystem::RespawnDust(int32_t i, Vector3 centre)
{
  if (i < 0 || size_t(i) >= dustPositions.size()) return;
  const float x = DustOffset() + centre.x;
  const float y = DustOffset() + centre.y;
  const float z = DustOffset() + centre.z;
  dustPositions[size_t(i)] = Vector3(x, y, z);
}
