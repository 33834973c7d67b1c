// Bones, skeletons and animations of a 3D object.
//
// A skeleton owns one Bone3D per node of a model, each a scene node hung
// under its parent bone or, for a root bone, under the object, so that the
// node tree computes every bone's world transform. Each frame the object's
// update calls Skeleton3D::Update, which advances the playback time and lets
// every bone evaluate its animation track into its local transform, or blend
// toward that pose while a tween runs.
//
// An animation holds one track of timed position, rotation and scale keys
// per animated node; tracks and bones are found by name through a sorted
// name index. Animations are shared by reference count between an object
// and its instances. Main thread only.
#pragma once

#include <vector>

#include "core/base/MathTypes.h"
#include "core/base/String.h"
#include "scene3d/AABB.h"
#include "scene3d/Node.h"

class cMesh;
struct aiAnimation;

// A timed vector: a position or a scale.
struct AnimationVectorKey {
  float time;
  float x, y, z;
  // Linear between this key and the next (this key's value without one).
  Vector3 Interpolate(const AnimationVectorKey* next, float t) const;
};

// A timed rotation, w first.
struct AnimationRotationKey {
  float time;
  float w, x, y, z;
  // Normalised linear on the shorter arc, t held to 0..1 (this key's value
  // without a next key).
  Quaternion Interpolate(const AnimationRotationKey* next, float t) const;
};

// The keys of one animated node, each list in ascending time.
class AnimationTrack3D {
 public:
  // Frees its own keys, then copies the other's name and keys.
  void Assign(const AnimationTrack3D& other);

  cString m_sName;  // the bone (model node) it drives
  std::vector<AnimationRotationKey> m_RotationKeys;
  std::vector<AnimationVectorKey> m_PositionKeys;
  std::vector<AnimationVectorKey> m_ScaleKeys;
};

// One entry of a sorted name index: a name and what it names.
struct cNameEntry {
  const char* m_pName;
  int m_iIndex;
};
// Byte-wise order of unsigned bytes; a name that is the start of another
// comes first.
bool CompareNameEntries(const cNameEntry& a, const cNameEntry& b);

class Animation3D {
 public:
  // Reference count 1, no tracks.
  Animation3D();
  // A deep copy with reference count 1.
  Animation3D(const Animation3D& other);
  Animation3D& operator=(const Animation3D&) = delete;

  // The content of an imported animation: its name, its duration in ticks
  // and one track per channel. Scale keys keep their times but take the
  // value 1: bones are not scaled.
  void SetFromImport(const aiAnimation* imported);

  void AddRef() { ++m_iRefCount; }
  // Reference count - 1; the last release frees the animation. The owner
  // calls it instead of deleting.
  void Release();
  int GetRefCount() const { return m_iRefCount; }

  // The track driving that bone, or null.
  const AnimationTrack3D* GetTrack(const char* boneName) const;
  AnimationTrack3D* GetTrack(const char* boneName);
  unsigned int GetTrackCount() const { return (unsigned int)m_Tracks.size(); }
  AnimationTrack3D* GetTrackAt(unsigned int index)
  {
    return index < m_Tracks.size() ? &m_Tracks[index] : nullptr;
  }
  const char* GetName() const { return m_sName.GetStr(); }
  float GetDuration() const { return m_fDuration; }

 private:
  ~Animation3D() = default;
  void RebuildNameIndex();

  std::vector<cNameEntry> m_NameIndex;
  int m_iRefCount = 1;
  cString m_sName;
  float m_fDuration = 0;
  std::vector<AnimationTrack3D> m_Tracks;
};

namespace TYN {

class Bone3D : public cNode {
 public:
  enum : unsigned int {
    kAnimated = 0x1,  // follows its track
    kRoot = 0x2,      // no parent bone: hung under the object
  };

  Bone3D() = default;
  // The local, rest and offset transforms, index, name, flags, last skinning
  // rotation and bounds; no parent, track or tween pose, cursors at 0.
  Bone3D(const Bone3D& other);
  Bone3D& operator=(const Bone3D&) = delete;
  ~Bone3D() override = default;

  // The local transform from the current track at a time. Nothing without a
  // track or with kAnimated clear.
  void Animate(float time);
  // The local transform blended from the tween start pose toward the
  // track's pose at a time, by a weight 0..1.
  void Tween(float time, float weight);

  int m_iIndex = 0;
  cString m_sName;
  // The node's local transform as loaded.
  Vector3 m_RestPosition;
  Quaternion m_RestRotation;
  Vector3 m_RestScale{1, 1, 1};
  // From mesh space to bone space: rotate, then move.
  Vector3 m_OffsetPosition;
  Quaternion m_OffsetRotation;
  unsigned int m_iBoneFlags = kAnimated;
  Bone3D* m_pParentBone = nullptr;
  // The rotation last given to the shader for this bone.
  Quaternion m_LastSkinRotation;
  Vector3 m_TweenPosition;
  Quaternion m_TweenRotation;
  Vector3 m_TweenScale{1, 1, 1};
  const AnimationTrack3D* m_pTrack = nullptr;
  int m_iPositionCursor = 0;
  int m_iRotationCursor = 0;
  int m_iScaleCursor = 0;
  AABB m_Bounds;

 private:
  // The three channels at a time, each starting from the local value.
  void Evaluate(float time, Vector3& position, Quaternion& rotation, Vector3& scale);
};

}  // namespace TYN

class Skeleton3D {
 public:
  enum : unsigned int {
    kPlaying = 0x1,
    kLoopForever = 0x2,
  };
  static const unsigned int kMaxBones = 200;

  // No bones, speed 1.
  Skeleton3D() = default;
  // Copies of the bones, linked as the source's are (the roots hang free
  // until AttachRootBones); the speed is kept, the playback starts over.
  Skeleton3D(const Skeleton3D& other);
  Skeleton3D& operator=(const Skeleton3D&) = delete;
  ~Skeleton3D();

  // Replaces the bones with the list (the skeleton owns them), parents
  // before children; above kMaxBones the rest are kept out of the bone
  // array (and deleted with the skeleton), with a warning.
  void SetBones(const std::vector<TYN::Bone3D*>& bones);
  unsigned int GetBoneCount() const { return (unsigned int)m_Bones.size(); }
  // Null when the index is not below the bone count.
  TYN::Bone3D* GetBone(unsigned int index) const { return index < m_Bones.size() ? m_Bones[index] : nullptr; }
  // The bone of exactly that name, or null.
  TYN::Bone3D* GetBoneByName(const char* name) const;
  // Its index, or -1.
  int GetBoneIndex(const char* name) const;
  // Every bone without a parent bone becomes a child of the node.
  void AttachRootBones(TYN::cNode* node);

  void ResetBoneBounds();
  // Each bone's bounds grow over the mesh's vertices bound to it.
  void CalculateBoneBounds(const cMesh* mesh);
  // Bakes an object transform into the bones' rest and offset transforms.
  void FixPivot(const Vector3& position, const Quaternion& rotation);

  // The playback of one frame: a tween running, else the time advanced
  // (wrapped, or stopped at the range's end) and every bone animated.
  void Update(float dt);

  // --- playback state ---

  Animation3D* GetAnimation() const { return m_pAnimation; }
  void SetAnimation(Animation3D* animation) { m_pAnimation = animation; }
  unsigned int GetFlags() const { return m_iFlags; }
  void SetFlags(unsigned int flags) { m_iFlags = flags; }
  float GetTime() const { return m_fTime; }
  void SetTime(float time) { m_fTime = time; }
  float GetSpeed() const { return m_fSpeed; }
  void SetSpeed(float speed) { m_fSpeed = speed; }
  void SetRange(float start, float end)
  {
    m_fStartTime = start;
    m_fEndTime = end;
  }
  int GetPlays() const { return m_iPlays; }
  void SetLoopCount(int count) { m_iLoopCount = count; }
  // A tween of that duration starts now.
  void SetTween(float duration)
  {
    m_fTweenTime = duration;
    m_fTweenDuration = duration;
  }
  float GetTweenTimeLeft() const { return m_fTweenTime; }

 private:
  void DeleteBones();

  std::vector<cNameEntry> m_NameIndex;
  std::vector<TYN::Bone3D*> m_Bones;
  std::vector<TYN::Bone3D*> m_ExtraBones;  // beyond kMaxBones
  unsigned int m_iFlags = 0;
  float m_fTime = 0;
  float m_fTweenTime = 0;
  float m_fTweenDuration = 0;
  float m_fSpeed = 1;
  Animation3D* m_pAnimation = nullptr;
  int m_iPlays = 0;
  int m_iLoopCount = 0;
  float m_fStartTime = 0;
  float m_fEndTime = 0;
};
