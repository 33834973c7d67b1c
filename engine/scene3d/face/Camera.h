// The engine's face: cameras. Camera 1 is made at engine start and is the
// current camera.
#pragma once

namespace TYN {

// Camera commands. Positions, angles and quaternions are local values.
float GetCameraX(unsigned int cameraID);
float GetCameraY(unsigned int cameraID);
float GetCameraZ(unsigned int cameraID);
float GetCameraAngleX(unsigned int cameraID);
float GetCameraAngleY(unsigned int cameraID);
float GetCameraAngleZ(unsigned int cameraID);
float GetCameraQuatW(unsigned int cameraID);
float GetCameraQuatX(unsigned int cameraID);
float GetCameraQuatY(unsigned int cameraID);
float GetCameraQuatZ(unsigned int cameraID);
void SetCameraPosition(unsigned int cameraID, float x, float y, float z);
void SetCameraRotation(unsigned int cameraID, float angx, float angy, float angz);
void SetCameraRotationQuat(unsigned int cameraID, float w, float x, float y, float z);
void MoveCameraLocalX(unsigned int cameraID, float amount);
void MoveCameraLocalY(unsigned int cameraID, float amount);
void MoveCameraLocalZ(unsigned int cameraID, float amount);
void RotateCameraLocalX(unsigned int cameraID, float amount);
void RotateCameraLocalY(unsigned int cameraID, float amount);
void RotateCameraLocalZ(unsigned int cameraID, float amount);
void SetCameraRange(unsigned int cameraID, float nearRange, float farRange);

// Screen position (virtual units, borders included) of a world point as
// seen by camera 1 through the current camera's projection; 0 without a
// current camera.
float GetScreenXFrom3D(float x, float y, float z);
float GetScreenYFrom3D(float x, float y, float z);

}  // namespace TYN
