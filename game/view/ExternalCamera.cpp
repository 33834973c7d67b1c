/*
 * Puts the camera on the focus object, turns and shifts it for the current view, then adds the
 * shake. Update drives this through g_CameraState, and in the chase view it uses
 * SetExternalCameraYawStep and RotateCameraQuat as steps of a fixed sequence. ApplyViewToFocus
 * prepares the back offset that Update reads, so it has to run after a change of view or chase
 * distance.
 */
#include "game/view/ExternalCamera.h"

#include <cstdlib>

#include "core/base/MathCommands.h"
#include "game/objects/SpaceState.h"
#include "game/view/CameraState.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Objects.h"

namespace {

constexpr int32_t kViewChase = 0;
constexpr int32_t kViewCockpit = 1;
// The chase camera's yaw of each sector, turning the view round the ship.
constexpr float kSectorYaw[8] = {0, 315, 270, 225, 180, 135, 90, 45};
// The chase camera sits this high above the ship, looking down by the tilt.
constexpr float kChaseHeight = 1.0f;
constexpr float kChaseTilt = 3.0f;
// The camera's movement per unit of shake.
constexpr float kShakeStep = 0.005f;

}  // namespace

void ExternalCamera::Update(int32_t playerIndex)
{
  CameraState& view = g_CameraState;
  const std::vector<SpaceObject>& objects = g_SpaceState.entities.objects;
  // An index outside the object list leaves the camera and the shake countdown as they were.
  if (view.focusIndex < 0 || size_t(view.focusIndex) >= objects.size()) return;
  const SpaceObject& focus = objects[size_t(view.focusIndex)];
  const uint32_t camera = view.cameraId;
  const uint32_t object = focus.objectId;

  TYN::SetCameraPosition(camera, TYN::GetObjectX(object), TYN::GetObjectY(object), TYN::GetObjectZ(object));
  if (view.viewMode == kViewCockpit) {
    TYN::SetCameraRotation(camera, TYN::GetObjectAngleX(object), TYN::GetObjectAngleY(object),
                           TYN::GetObjectAngleZ(object));
    TYN::MoveCameraLocalZ(camera, view.cockpitOffsetZ);
    TYN::MoveCameraLocalY(camera, view.cockpitOffsetY);
  } else if (view.viewMode == kViewChase) {
    TYN::SetCameraRotation(camera, TYN::GetObjectAngleX(object), TYN::GetObjectAngleY(object),
                           TYN::GetObjectAngleZ(object));
    view.SetExternalCameraYawStep();
    if (view.chaseYaw != 0) TYN::RotateCameraLocalY(camera, view.chaseYaw);
    TYN::RotateCameraLocalX(camera, view.freeLookAngles.x);
    TYN::RotateCameraLocalY(camera, view.freeLookAngles.y);
    TYN::RotateCameraLocalZ(camera, view.freeLookAngles.z);
    // The camera lags behind the ship's turning.
    view.RotateCameraQuat(-focus.spin.x / view.cameraLag, 1, 0, 0);
    view.RotateCameraQuat(-focus.spin.y / view.cameraLag, 0, 1, 0);
    // The turns before this move swing the camera round the ship, because the move follows the
    // axes they leave. The tilt and roll after it turn the camera on the spot. cameraLag divides
    // the spin, so it must not be 0.
    TYN::MoveCameraLocalZ(camera, view.zoomOffset + view.cameraBackOffset);
    TYN::MoveCameraLocalY(camera, kChaseHeight);
    view.RotateCameraQuat(kChaseTilt, 1, 0, 0);
    view.RotateCameraQuat(-focus.spin.z / view.cameraLag, 0, 0, 1);
  }

  // Shake after hits, fading by one step a frame.
  view.shakeOffset = Vector3();
  const int32_t n = view.shakeFrames;
  if (n > 0) {
    float* axes[3] = {&view.shakeOffset.x, &view.shakeOffset.y, &view.shakeOffset.z};
    void (*const moves[3])(unsigned int, float) = {TYN::MoveCameraLocalX, TYN::MoveCameraLocalY,
                                                   TYN::MoveCameraLocalZ};
    for (int axis = 0; axis < 3; ++axis) {
      // n is both the countdown and the strength: with n = 3 the remainder is 0 to 6, r is -3 to
      // 3, and the camera moves at most 0.015 along an axis.
      const int32_t r = std::rand() % (2 * n + 1) - n;
      *axes[axis] = float(r);
      moves[axis](camera, float(r) * kShakeStep);
    }
    --view.shakeFrames;
  }
}

// Returns false for a dead focus and also for an index outside the list; the back offset is set in
// either case.
bool CameraState::ApplyViewToFocus(const SpaceState& space)
{
  bool focusAlive = false;
  const std::vector<SpaceObject>& objects = space.entities.objects;
  if (focusIndex >= 0 && size_t(focusIndex) < objects.size()) {
    const SpaceObject& focus = objects[size_t(focusIndex)];
    focusAlive = focus.alive;
    TYN::SetObjectVisible(focus.objectId, viewMode == kViewChase && focusAlive ? 1 : 0);
  }
  // A view mode other than these two keeps the last offset.
  if (viewMode == kViewChase) cameraBackOffset = -chaseDistance;
  else if (viewMode == kViewCockpit) cameraBackOffset = 0;
  return focusAlive;
}

void CameraState::SetExternalCameraYawStep()
{
  // A sector outside 0 to 7 keeps the previous yaw.
  if (chaseYawSector >= 0 && chaseYawSector < 8) chaseYaw = kSectorYaw[chaseYawSector];
}

// Multiplies the camera's quaternion by the turn on its right, so the axis is taken in the
// camera's own frame. The axis must have unit length.
void CameraState::RotateCameraQuat(float angle, float ax, float ay, float az)
{
  const float qw = TYN::GetCameraQuatW(cameraId);
  const float qx = TYN::GetCameraQuatX(cameraId);
  const float qy = TYN::GetCameraQuatY(cameraId);
  const float qz = TYN::GetCameraQuatZ(cameraId);
  const float h = angle / 2;
  const float rw = TYN::Cos(h);
  const float sinH = TYN::Sin(h);
  const float rx = sinH * ax, ry = sinH * ay, rz = sinH * az;
  TYN::SetCameraRotationQuat(cameraId, qw * rw - qx * rx - qy * ry - qz * rz,
                             qw * rx + qx * rw + qy * rz - qz * ry, qw * ry - qx * rz + qy * rw + qz * rx,
                             qw * rz + qx * ry - qy * rx + qz * rw);
}
