// The game object's camera record: the cockpit and chase views, the object
// the camera follows, lag, shake, free look and zoom, and the screenshot
// request.
#pragma once

#include <cstdint>

#include "core/base/MathTypes.h"

struct SpaceState;

struct CameraState {
  // The view mode's part of this record: the focus object among space's
  // entities shown in the chase view only, and the camera's back offset;
  // true when the focus object lives. The game object's ApplyViewMode adds
  // the HUD, which weighs the game's state.
  bool ApplyViewToFocus(const SpaceState& space);
  // chaseYaw from chaseYawSector: sector n gives (8 - n) x 45 degrees, 0 for
  // sector 0; a sector outside 0..7 changes nothing.
  void SetExternalCameraYawStep();
  // Turns the camera by angle degrees about the axis, given in the camera's
  // own frame.
  void RotateCameraQuat(float angle, float ax, float ay, float az);

  float cameraBackOffset = 0;
  int32_t viewMode = 1;  // 1 cockpit, 0 chase
  int32_t chaseYawSector = 0;
  float chaseYaw = 0;
  int32_t focusIndex = -1;  // the entity the camera follows
  float cockpitOffsetY = 0;
  float cockpitOffsetZ = 0;
  float chaseDistance = 0;
  float cameraLag = 0;
  int32_t shakeFrames = 0;
  float farRange = 9999999.0f;
  Vector3 cameraLocalOffset;
  Vector3 shakeOffset;
  Vector3 freeLookAngles;
  float zoomOffset = 0;
  uint32_t cameraId = 1;
  Vector3 focusDelta;
  int32_t focusGravityWell = 0;
  bool screenshotRequested = false;
};

// The camera record of the game object.
extern CameraState& g_CameraState;
