// Empty until the collision faces and trees are built: a mesh gives no
// faces and an object builds no tree.
#include "scene3d/Mesh.h"
#include "scene3d/Object3D.h"

namespace TYN {
Face* NewCollisionFace(int, const Vector3&, const Vector3&, const Vector3&, Face*) { return nullptr; }
void LinkFaces(Face*, Face*) {}
CollisionTree* BuildCollisionTree(Face*) { return nullptr; }
void DeleteCollisionTree(CollisionTree*) {}
}  // namespace TYN
