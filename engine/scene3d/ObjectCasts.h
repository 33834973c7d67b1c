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
#include "scene3d/face/Objects.h"

namespace TYN {

// The sphere query of one object (ID 0: of every object) along the segment,
// into the results buffer without resetting it; whether anything was hit.
int SphereCastObjects(unsigned int objectID, const Vector3& start, const Vector3& segment, float radius);

}  // namespace TYN
