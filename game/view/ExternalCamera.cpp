#include "game/view/ExternalCamera.h"

#include "game/view/CameraState.h"

// Does nothing until the external camera lands.
void ExternalCamera::Update(int32_t playerIndex) {}

// Does nothing until the external camera lands.
void CameraState::SetExternalCameraYawStep() {}

// Does nothing until the external camera lands.
void CameraState::RotateCameraQuat(float angle, float ax, float ay, float az) {}
