// Positional sound and the engine hum of the ships near the player.
#include "game/audio/Sound.h"

#include <cmath>

#include "core/face/Sound.h"
#include "game/assets/Assets.h"
#include "game/audio/AudioState.h"
#include "game/objects/Radar.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "scene3d/face/Camera.h"

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;
// The range matches the volume formula in SetInstance: at a distance of 99.5 the rounded-up value
// is 100 and the volume is already 0, so a sound cut off here would not have been heard.
constexpr float kAudibleRange = 100.0f;

// Volume, rate and balance of a sound instance: the volume falls by one for
// each unit of distance.
void SetInstance(uint32_t instance, float distance, float rate, float balance)
{
  // Rounding up keeps the volume a whole number that never exceeds 100: a distance of 30.2 gives
  // 100 - 31 = 69.
  TYN::SetSoundInstanceVolume(instance, 100 - int(std::ceil(distance)));
  TYN::SetSoundInstanceRate(instance, rate);
  // The sign is turned because a positive side means left: a side of 50 becomes a balance of -0.5.
  TYN::SetSoundInstanceBalance(instance, balance * -0.01f);
}

}  // namespace

uint32_t SoundId(GameSound sound) { return uint32_t(g_Assets.soundIds[sound]); }

float CameraDistanceToPoint(float x, float y, float z)
{
  const uint32_t camera = g_CameraState.cameraId;
  const float dx = TYN::GetCameraX(camera) - x;
  const float dy = TYN::GetCameraY(camera) - y;
  const float dz = TYN::GetCameraZ(camera) - z;
  return std::sqrt(std::fabs(dx * dx + dy * dy + dz * dz));
}

// A scale below 1 makes a sound carry farther, one above 1 makes it die sooner: with 0.1 a point
// 900 units away counts as 90 and plays at volume 10. Volume, rate and balance are set once here
// and do not follow the camera afterwards.
void PlaySoundAt(uint32_t sound, float x, float y, float z, float scale, float rate)
{
  const float distance = CameraDistanceToPoint(x, y, z) * scale;
  if (distance >= kAudibleRange) return;
  const uint32_t instance = TYN::PlaySound(sound, 0, 0);
  if (instance == 0) return;
  // The camera's offset from the point along the camera's right axis:
  // positive when the point lies to the left.
  const uint32_t camera = g_CameraState.cameraId;
  const float px = TYN::GetCameraX(camera) - x * scale;
  const float py = TYN::GetCameraY(camera) - y * scale;
  const float pz = TYN::GetCameraZ(camera) - z * scale;
  const float aX = TYN::GetCameraAngleX(camera) * kDegreesToRadians;
  const float aY = TYN::GetCameraAngleY(camera) * kDegreesToRadians;
  const float aZ = TYN::GetCameraAngleZ(camera) * kDegreesToRadians;
  const float sX = std::sin(aX), cX = std::cos(aX);
  const float sY = std::sin(aY), cY = std::cos(aY);
  const float sZ = std::sin(aZ), cZ = std::cos(aZ);
  // This is the offset projected on the camera's right axis. With all angles 0 it reduces to px: a
  // camera at x 0 and a point at x 10, scale 1, give -10, hence a balance of 0.1.
  const float side = (sX * sY * sZ + cZ * cY) * px + sZ * cX * py + (sX * cY * sZ - cZ * sY) * pz;
  SetInstance(instance, distance, rate, side);
}

// Keeps at most one hum instance per object, held in engineSound: 0 means silent, so a positive
// rate starts one, later calls only retune it, and a rate of 0 or less stops it. The farTerm takes
// the place of the distance in the volume formula.
void Radar::UpdateEngineHum(int32_t index, float balanceX, float farTerm)
{
  SpaceObject& object = g_SpaceState.entities.objects[index];
  // With the drive on, a throttle of 100 and a speed of 2 give 1.0 + 0.2 = 1.2. With it off, the
  // throttle does not count: the same speed gives 0.75 * 2 = 1.5 at the default factor.
  const float rate = object.driveState != 0 ? object.throttle * 0.01f + object.speed * 0.1f
                                            : g_AudioState.engineSoundRate * object.speed;
  if (object.engineSound == 0) {
    if (rate <= 0) return;
    object.engineSound = TYN::PlaySound(SoundId(kSoundEngine), 0, 1);
    if (object.engineSound != 0) SetInstance(object.engineSound, farTerm, rate, balanceX);
  } else if (rate > 0) {
    SetInstance(object.engineSound, farTerm, rate, balanceX);
  } else {
    StopEngineHum(object);
  }
}
