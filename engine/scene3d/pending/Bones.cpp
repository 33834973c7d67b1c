// Empty until the bones are built: no object has a skeleton.
#include "scene3d/Mesh.h"

namespace TYN {
int GetSkeletonBoneCount(const Skeleton3D*) { return 0; }
int GetSkeletonBoneIndex(const Skeleton3D*, const char*) { return -1; }
cNode* GetSkeletonBone(Skeleton3D*, int, AABB&) { return nullptr; }
void GetBoneOffset(const Bone3D*, Quaternion& rotation, Vector3& position)
{
  rotation.Identity();
  position.Set(0, 0, 0);
}
}  // namespace TYN
