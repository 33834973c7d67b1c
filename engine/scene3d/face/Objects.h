// The engine's face: 3D objects kept under IDs, and the ray and sphere casts
// against them. Positions are in scene units, angles in degrees, colours
// 0..255 per channel.
#pragma once

namespace TYN {

// 1 when the 3D-particle table holds the ID.
int Get3DParticlesExists(unsigned int id);

// 0 when nothing was hit; for an object ID, 1 on a hit; for ID 0, the ID of
// the object hit nearest.
unsigned int ObjectRayCast(unsigned int objectID, float oldX, float oldY, float oldZ, float newX, float newY,
                           float newZ);
// A sphere of the radius moved from the old to the new position.
unsigned int ObjectSphereCast(unsigned int objectID, float oldX, float oldY, float oldZ, float newX,
                              float newY, float newZ, float radius);
// The sphere cast that then glides along up to three surfaces; its resting
// position is slot 0's slide point, the surfaces met are slots 1 to 3.
unsigned int ObjectSphereSlide(unsigned int objectID, float oldX, float oldY, float oldZ, float newX,
                               float newY, float newZ, float radius);

// A slot's hit point and slide point (slots 0 to 3; 0 outside them).
float GetObjectRayCastX(int slot);
float GetObjectRayCastY(int slot);
float GetObjectRayCastZ(int slot);
float GetObjectRayCastSlideX(int slot);
float GetObjectRayCastSlideY(int slot);
float GetObjectRayCastSlideZ(int slot);

void CreateObjectBox(unsigned int objectID, float width, float height, float length);
void CreateObjectPlane(unsigned int objectID, float width, float height);
void InstanceObject(unsigned int objectID, unsigned int sourceID);
void LoadObject(unsigned int objectID, const char* fileName);
void LoadObject(unsigned int objectID, const char* fileName, float height);
// Silent for an ID that holds no object.
void DeleteObject(unsigned int objectID);

void DrawObject(unsigned int objectID);
void FixObjectPivot(unsigned int objectID);
// Parent 0 detaches the object.
void FixObjectToObject(unsigned int objectID, unsigned int parentID);

int GetObjectExists(unsigned int objectID);
// Local values: a child's are relative to its parent.
float GetObjectX(unsigned int objectID);
float GetObjectY(unsigned int objectID);
float GetObjectZ(unsigned int objectID);
float GetObjectAngleX(unsigned int objectID);
float GetObjectAngleY(unsigned int objectID);
float GetObjectAngleZ(unsigned int objectID);
float GetObjectQuatW(unsigned int objectID);
float GetObjectQuatX(unsigned int objectID);
float GetObjectQuatY(unsigned int objectID);
float GetObjectQuatZ(unsigned int objectID);
int GetObjectColorRed(unsigned int objectID);
int GetObjectColorGreen(unsigned int objectID);
int GetObjectColorBlue(unsigned int objectID);
int GetObjectAlpha(unsigned int objectID);
int GetObjectInScreen(unsigned int objectID);
float GetObjectSizeMaxX(unsigned int objectID);
float GetObjectSizeMaxY(unsigned int objectID);
float GetObjectSizeMaxZ(unsigned int objectID);
float GetObjectSizeMinX(unsigned int objectID);
float GetObjectSizeMinY(unsigned int objectID);
float GetObjectSizeMinZ(unsigned int objectID);

void SetObjectPosition(unsigned int objectID, float x, float y, float z);
void SetObjectRotation(unsigned int objectID, float angleX, float angleY, float angleZ);
void SetObjectRotationQuat(unsigned int objectID, float w, float x, float y, float z);
void SetObjectScale(unsigned int objectID, float x, float y, float z);
void SetObjectLookAt(unsigned int objectID, float x, float y, float z, float roll);
void MoveObjectLocalX(unsigned int objectID, float distance);
void MoveObjectLocalY(unsigned int objectID, float distance);
void MoveObjectLocalZ(unsigned int objectID, float distance);
void RotateObjectLocalX(unsigned int objectID, float angle);
void RotateObjectLocalY(unsigned int objectID, float angle);
void RotateObjectLocalZ(unsigned int objectID, float angle);
void SetObjectColor(unsigned int objectID, int red, int green, int blue, int alpha);
void SetObjectColorEmissive(unsigned int objectID, int red, int green, int blue);
void SetObjectTransparency(unsigned int objectID, int mode);
void SetObjectDepthReadMode(unsigned int objectID, int mode);
void SetObjectDepthWrite(unsigned int objectID, int on);
void SetObjectDepthBias(unsigned int objectID, float bias);
void SetObjectCullMode(unsigned int objectID, int mode);
void SetObjectLightMode(unsigned int objectID, int on);
// Hides (0) or shows the object.
void SetObjectVisible(unsigned int objectID, int on);
void SetObjectCastShadowMode(unsigned int objectID, int on);
void SetObjectReceiveShadowMode(unsigned int objectID, int on);
void SetObjectCollisionMode(unsigned int objectID, int mode);
// An image ID of 0, or one that holds no image, empties the stage.
void SetObjectImage(unsigned int objectID, unsigned int imageID, unsigned int stage);
// Shader 0 gives the meshes back their generated shaders.
void SetObjectShader(unsigned int objectID, unsigned int shaderID);
void SetObjectUVOffset(unsigned int objectID, unsigned int stage, float u, float v);
void SetObjectUVScale(unsigned int objectID, unsigned int stage, float u, float v);

}  // namespace TYN
