// Empty until the collision faces are built: a mesh gives no faces.
#include "scene3d/Mesh.h"

namespace TYN {
Face* NewCollisionFace(int, const Vector3&, const Vector3&, const Vector3&, Face*) { return nullptr; }
}  // namespace TYN
