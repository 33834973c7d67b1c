// Empty until the bones are built: no object has a skeleton or animations.
#include "scene3d/Mesh.h"
#include "scene3d/Object3D.h"

namespace TYN {
int GetSkeletonBoneCount(const Skeleton3D*) { return 0; }
// An index of -1 stands for no bone of that name, as 0 would be the first bone.
int GetSkeletonBoneIndex(const Skeleton3D*, const char*) { return -1; }
cNode* GetSkeletonBone(Skeleton3D*, int, AABB&) { return nullptr; }
// Writes the identity rotation and a zero position, so a caller that applies both leaves its
// transform as it was.
void GetBoneOffset(const Bone3D*, Quaternion& rotation, Vector3& position)
{
  rotation.Identity();
  position.Set(0, 0, 0);
}
Skeleton3D* CopySkeleton(const Skeleton3D*, cNode*) { return nullptr; }
void DeleteSkeleton(Skeleton3D*) {}
void UpdateSkeleton(Skeleton3D*, float) {}
void AddAnimationRef(Animation3D*) {}
void ReleaseAnimation(Animation3D*) {}
// False tells the caller that the pose was left unwritten.
bool GetBonePose(Skeleton3D*, int, cBonePose&) { return false; }
void SetBoneStoredRotation(Skeleton3D*, int, const Quaternion&) {}
void FixSkeletonPivot(Skeleton3D*, Animation3D* const*, unsigned int, cMesh* const*, unsigned int,
                      const Vector3&, const Quaternion&)
{
}
}  // namespace TYN
