// The ray and sphere casts at 3D objects, and their hit getters.
//
// A cast runs from an old position to a new one against one object (by ID)
// or against every object (ID 0) and keeps the nearest hit in the results
// buffer (CollisionResults.h): its point pushed off the surface by a little,
// its normal, and the slide point, where the motion ends when it glides
// along the hit surface. No cast reports a message: an ID that holds no
// object, like a cast that hits nothing, answers 0.
#pragma once

#include "core/base/MathTypes.h"

namespace TYN {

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

// The sphere query of one object (ID 0: of every object) along the segment,
// into the results buffer without resetting it; whether anything was hit.
int SphereCastObjects(unsigned int objectID, const Vector3& start, const Vector3& segment, float radius);

}  // namespace TYN
