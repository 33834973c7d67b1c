// Bones, skeletons and animations: key evaluation with cursors, playback,
// tweens, the name indexes, the pivot fix, and what objects and meshes read
// of them.
#include "scene3d/Bones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <assimp/anim.h>

#include "core/base/Error.h"
#include "scene3d/Mesh.h"
#include "scene3d/Object3D.h"

// ------------------------------------------------------------------- keys

Vector3 AnimationVectorKey::Interpolate(const AnimationVectorKey* next, float t) const
{
  // The last key has no next one and answers its own value, whatever t is.
  if (!next) return Vector3(x, y, z);
  Vector3 v;
  v.Lerp(Vector3(x, y, z), Vector3(next->x, next->y, next->z), t);
  return v;
}

Quaternion AnimationRotationKey::Interpolate(const AnimationRotationKey* next, float t) const
{
  if (!next) return Quaternion(w, x, y, z);
  Quaternion q;
  q.Lerp(Quaternion(w, x, y, z), Quaternion(next->w, next->x, next->y, next->z), t);
  return q;
}

namespace {

Vector3 ValueOf(const AnimationVectorKey& k) { return Vector3(k.x, k.y, k.z); }
Quaternion ValueOf(const AnimationRotationKey& k) { return Quaternion(k.w, k.x, k.y, k.z); }

// The last key of keys[from..to] whose time is not above t; keys[from] is
// not above t.
template <typename Key>
int Bisect(const std::vector<Key>& keys, int from, int to, float t)
{
  while (from < to) {
    // Rounded up so that the range shrinks each time: with from 3 and to 4, mid is 4, whereas 3
    // would set from to itself again without end.
    const int mid = from + (to - from + 1) / 2;
    if (keys[mid].time > t) to = mid - 1;
    else from = mid;
  }
  return from;
}

// One channel at time t from its cursor: the cursor moves to the key at or
// before t (a short walk for small steps, a bisection for long ones) and the
// value is interpolated toward the next key. A channel without keys, or a
// time before its first key, keeps the value.
template <typename Key, typename Value>
void EvaluateChannel(const std::vector<Key>& keys, int& cursor, float t, Value& value)
{
  const int count = (int)keys.size();
  if (cursor >= count || cursor < 0) cursor = 0;
  // From here on t is not below the first key, which the backward search relies on.
  if (count == 0 || t < keys[0].time) return;
  if (keys[cursor].time == t || count == 1) {
    value = ValueOf(keys[cursor]);
    return;
  }
  const int last = count - 1;
  if (t > keys[cursor].time) {
    if (t > keys[last].time) {
      cursor = last;
    } else {
      // Here t is not above the last key, so a next key exists. The gap to it decides the search:
      // with keys 1 apart and the cursor at time 0, t = 5 is reached by walking, since 10 > 5, and
      // t = 25 by bisection.
      const float d = keys[cursor + 1].time - keys[cursor].time;
      if (d == 0 || 10 * d > t - keys[cursor].time) {
        while (cursor < last && t > keys[cursor + 1].time) ++cursor;
      } else {
        cursor = Bisect(keys, cursor, last, t);
      }
    }
  } else if (t < keys[cursor].time) {
    // The cursor cannot be 0 here, since t is below its key but not below the first, so there is a
    // key before it.
    const float d = keys[cursor].time - keys[cursor - 1].time;
    if (d == 0 || 10 * d > keys[cursor].time - t) {
      while (cursor > 0 && t < keys[cursor].time) --cursor;
    } else {
      cursor = Bisect(keys, 0, cursor, t);
    }
  }
  if (cursor == last) {
    value = ValueOf(keys[last]);
    return;
  }
  const float t0 = keys[cursor].time, t1 = keys[cursor + 1].time;
  // Two keys at the same time would divide by zero, so the later one is taken whole. Otherwise the
  // weight is the share of the gap covered: between keys at 10 and 20, t = 15 gives 0.5.
  if (t1 - t0 <= 0) value = ValueOf(keys[cursor + 1]);
  else value = keys[cursor].Interpolate(&keys[cursor + 1], (t - t0) / (t1 - t0));
}

// The name index of a list of named things, sorted.
template <typename T, typename Name>
void BuildNameIndex(std::vector<cNameEntry>& index, const std::vector<T>& items, Name nameOf)
{
  // An entry holds a pointer to the name's characters and the item's position, so the index must
  // be rebuilt whenever items are added, moved or renamed.
  index.clear();
  for (size_t i = 0; i < items.size(); ++i) index.push_back({nameOf(items[i]), (int)i});
  std::sort(index.begin(), index.end(), CompareNameEntries);
}

// The index of the entry of exactly that name, or -1.
int FindName(const std::vector<cNameEntry>& index, const char* name)
{
  if (!name) return -1;
  const cNameEntry probe{name, 0};
  // lower_bound gives the first entry not below the name, which may be another one: a search for a
  // missing "arm" can land on "arm_left", so the exact comparison decides. Which of several equal
  // names is found is not fixed, as the sort is not stable.
  auto it = std::lower_bound(index.begin(), index.end(), probe, CompareNameEntries);
  if (it == index.end() || std::strcmp(it->m_pName, name) != 0) return -1;
  return it->m_iIndex;
}

}  // namespace

bool CompareNameEntries(const cNameEntry& a, const cNameEntry& b)
{
  // strcmp compares as unsigned bytes, and a prefix comes first.
  return std::strcmp(a.m_pName, b.m_pName) < 0;
}

// ------------------------------------------------------------- animations

void AnimationTrack3D::Assign(const AnimationTrack3D& other)
{
  if (this == &other) return;
  m_sName.SetStr(other.m_sName);
  m_RotationKeys = other.m_RotationKeys;
  m_PositionKeys = other.m_PositionKeys;
  m_ScaleKeys = other.m_ScaleKeys;
}

Animation3D::Animation3D() {}

// The reference count is not taken over, and the name index is built anew because the entries of
// the other index point into the other animation's strings.
Animation3D::Animation3D(const Animation3D& other)
    : m_sName(other.m_sName), m_fDuration(other.m_fDuration), m_Tracks(other.m_Tracks.size())
{
  for (size_t i = 0; i < m_Tracks.size(); ++i) m_Tracks[i].Assign(other.m_Tracks[i]);
  RebuildNameIndex();
}

void Animation3D::RebuildNameIndex()
{
  BuildNameIndex(m_NameIndex, m_Tracks, [](const AnimationTrack3D& t) { return t.m_sName.GetStr(); });
}

void Animation3D::Release()
{
  const bool tooMany = --m_iRefCount < 0;
  if (m_iRefCount <= 0) delete this;
  if (tooMany) TYN::ReportError(cString("Internal Error - Animation has been released too many times"));
}

const AnimationTrack3D* Animation3D::GetTrack(const char* boneName) const
{
  const int i = FindName(m_NameIndex, boneName);
  return i < 0 ? nullptr : &m_Tracks[i];
}

AnimationTrack3D* Animation3D::GetTrack(const char* boneName)
{
  const int i = FindName(m_NameIndex, boneName);
  return i < 0 ? nullptr : &m_Tracks[i];
}

namespace {
// Once per run for all animations.
bool g_bScaleWarned = false;
}  // namespace

// Replaces the tracks with one per imported channel, named after the node it moves. Times stay in
// the import's own units. Null leaves no tracks but keeps the former name and duration.
void Animation3D::SetFromImport(const aiAnimation* imported)
{
  m_Tracks.clear();
  m_NameIndex.clear();
  if (!imported) return;
  m_sName.SetStr(imported->mName.C_Str());
  m_fDuration = (float)imported->mDuration;
  bool scaled = false;
  m_Tracks.resize(imported->mNumChannels);
  for (unsigned int c = 0; c < imported->mNumChannels; ++c) {
    const aiNodeAnim* channel = imported->mChannels[c];
    AnimationTrack3D& track = m_Tracks[c];
    track.m_sName.SetStr(channel->mNodeName.C_Str());
    for (unsigned int k = 0; k < channel->mNumPositionKeys; ++k) {
      const aiVectorKey& key = channel->mPositionKeys[k];
      track.m_PositionKeys.push_back({(float)key.mTime, key.mValue.x, key.mValue.y, key.mValue.z});
    }
    for (unsigned int k = 0; k < channel->mNumRotationKeys; ++k) {
      const aiQuatKey& key = channel->mRotationKeys[k];
      track.m_RotationKeys.push_back(
          {(float)key.mTime, key.mValue.w, key.mValue.x, key.mValue.y, key.mValue.z});
    }
    for (unsigned int k = 0; k < channel->mNumScalingKeys; ++k) {
      const aiVectorKey& key = channel->mScalingKeys[k];
      const aiVector3D& s = key.mValue;
      if (std::fabs(s.x - 1) > 0.01f || std::fabs(s.y - 1) > 0.01f || std::fabs(s.z - 1) > 0.01f)
        scaled = true;
      // Stored as scale 1 whatever was imported, so playing the track sets the bone's scale to 1.
      // Only a deviation above 0.01 counts for the warning: 1.02 does, 1.005 does not.
      track.m_ScaleKeys.push_back({(float)key.mTime, 1, 1, 1});
    }
  }
  RebuildNameIndex();
  if (scaled && !g_bScaleWarned) {
    g_bScaleWarned = true;
    TYN::ReportWarning(cString(
        "Object animation contains scale values, scaling of bones is not supported and will be ignored"));
  }
}

// ------------------------------------------------------------------ bones

namespace TYN {

// Takes over neither the parent, the track nor the cursors; the skeleton's copy constructor links
// the parents. The base is built fresh, so the local transform has to be set through the setters.
Bone3D::Bone3D(const Bone3D& other)
    : cNode(),
      m_iIndex(other.m_iIndex),
      m_sName(other.m_sName),
      m_RestPosition(other.m_RestPosition),
      m_RestRotation(other.m_RestRotation),
      m_RestScale(other.m_RestScale),
      m_OffsetPosition(other.m_OffsetPosition),
      m_OffsetRotation(other.m_OffsetRotation),
      m_iBoneFlags(other.m_iBoneFlags),
      m_LastSkinRotation(other.m_LastSkinRotation),
      m_Bounds(other.m_Bounds)
{
  SetLocalPosition(other.GetLocalPosition());
  SetLocalRotation(other.GetLocalRotation());
  SetLocalScale(other.GetLocalScale());
}

// Starts from the bone's present local transform, so a channel without keys, or with none yet at
// this time, leaves that part as it is. Needs a track, which both callers check. The cursors
// belong to the bone, so skeletons playing the same animation keep separate places in it.
void Bone3D::Evaluate(float time, Vector3& position, Quaternion& rotation, Vector3& scale)
{
  position = GetLocalPosition();
  rotation = GetLocalRotation();
  scale = GetLocalScale();
  EvaluateChannel(m_pTrack->m_PositionKeys, m_iPositionCursor, time, position);
  EvaluateChannel(m_pTrack->m_RotationKeys, m_iRotationCursor, time, rotation);
  EvaluateChannel(m_pTrack->m_ScaleKeys, m_iScaleCursor, time, scale);
}

void Bone3D::Animate(float time)
{
  if (!m_pTrack || !(m_iBoneFlags & kAnimated)) return;
  Vector3 position, scale;
  Quaternion rotation;
  Evaluate(time, position, rotation, scale);
  SetLocalPosition(position);
  SetLocalRotation(rotation);
  SetLocalScale(scale);
}

// Blends from the stored tween pose to the track's pose at the given time. Weight 0 gives the
// first and 1 the second: from x = 2 to x = 10, a weight of 0.25 gives 4.
void Bone3D::Tween(float time, float weight)
{
  if (!m_pTrack || !(m_iBoneFlags & kAnimated)) return;
  if (time < 0) time = 0;
  Vector3 position, scale;
  Quaternion rotation;
  Evaluate(time, position, rotation, scale);
  Vector3 p, s;
  Quaternion r;
  p.Lerp(m_TweenPosition, position, weight);
  r.Lerp(m_TweenRotation, rotation, weight);
  s.Lerp(m_TweenScale, scale, weight);
  SetLocalPosition(p);
  SetLocalRotation(r);
  SetLocalScale(s);
}

}  // namespace TYN

// -------------------------------------------------------------- skeletons

using TYN::Bone3D;

// Copies the bones and the speed, but no running animation and none of the extra bones. The copy's
// root bones hang under no node until AttachRootBones is called.
Skeleton3D::Skeleton3D(const Skeleton3D& other) : m_fSpeed(other.m_fSpeed)
{
  m_Bones.reserve(other.m_Bones.size());
  for (const Bone3D* from : other.m_Bones) {
    Bone3D* bone = new Bone3D(*from);
    const Bone3D* fromParent = from->m_pParentBone;
    // Parents come first, so the parent's copy is there.
    if (fromParent && fromParent->m_iIndex >= 0 && (size_t)fromParent->m_iIndex < m_Bones.size()) {
      // Looked up by index, since the pointer leads to the other skeleton's bone.
      Bone3D* parent = m_Bones[fromParent->m_iIndex];
      bone->m_pParentBone = parent;
      parent->AddChild(bone);
    }
    m_Bones.push_back(bone);
  }
  BuildNameIndex(m_NameIndex, m_Bones, [](const Bone3D* b) { return b->m_sName.GetStr(); });
}

Skeleton3D::~Skeleton3D() { DeleteBones(); }

void Skeleton3D::DeleteBones()
{
  for (Bone3D* bone : m_Bones) delete bone;
  for (Bone3D* bone : m_ExtraBones) delete bone;
  m_Bones.clear();
  m_ExtraBones.clear();
  m_NameIndex.clear();
}

void Skeleton3D::SetBones(const std::vector<Bone3D*>& bones)
{
  // The old bones are deleted first, so the list must not hold bones this skeleton already has. It
  // owns the new ones from here on.
  DeleteBones();
  size_t count = bones.size();
  if (count > kMaxBones) {
    count = kMaxBones;
    cString warning;
    warning.Format("TYN has a limit of %d bones per object, extra bones will be ignored", (int)kMaxBones);
    TYN::ReportWarning(warning);
  }
  m_Bones.assign(bones.begin(), bones.begin() + count);
  // The surplus is still owned and deleted with the rest, but it gets no index or name entry and
  // Update does not animate it.
  m_ExtraBones.assign(bones.begin() + count, bones.end());
  for (size_t i = 0; i < m_Bones.size(); ++i) m_Bones[i]->m_iIndex = (int)i;
  BuildNameIndex(m_NameIndex, m_Bones, [](const Bone3D* b) { return b->m_sName.GetStr(); });
}

Bone3D* Skeleton3D::GetBoneByName(const char* name) const
{
  const int i = FindName(m_NameIndex, name);
  return i < 0 ? nullptr : m_Bones[i];
}

int Skeleton3D::GetBoneIndex(const char* name) const { return FindName(m_NameIndex, name); }

void Skeleton3D::AttachRootBones(TYN::cNode* node)
{
  if (!node) return;
  for (Bone3D* bone : m_Bones) {
    if (!bone->m_pParentBone) node->AddChild(bone);
  }
}

void Skeleton3D::ResetBoneBounds()
{
  for (Bone3D* bone : m_Bones) bone->m_Bounds.SetEmpty();
}

void Skeleton3D::CalculateBoneBounds(const cMesh* mesh)
{
  if (!mesh) return;
  for (Bone3D* bone : m_Bones) mesh->GetBoneBounds(bone->m_iIndex, bone, bone->m_Bounds);
}

// Fits the skeleton to a mesh that was rotated and then shifted. The rotation must have unit
// length, since its conjugate serves as the inverse.
void Skeleton3D::FixPivot(const Vector3& position, const Quaternion& rotation)
{
  const Quaternion inverse = rotation.Conjugate();
  for (Bone3D* bone : m_Bones) {
    // Mesh space moved by the transform: the offset first undoes it.
    Vector3 v = -position;
    v.RotateByQuaternion(inverse);
    // This needs the old offset rotation, so the position is worked out before the rotation is
    // replaced. With identity rotations and a position of (0, 2, 0), the offset position falls by
    // 2 in y and the rest position rises by 2.
    v.RotateByQuaternion(bone->m_OffsetRotation);
    bone->m_OffsetPosition += v;
    Quaternion offset = inverse;
    offset.Multiply(bone->m_OffsetRotation);
    bone->m_OffsetRotation = offset;
    // The rest pose now carries the transform.
    bone->m_RestPosition.RotateByQuaternion(rotation);
    bone->m_RestPosition += position;
    bone->m_RestRotation.Multiply(rotation);
  }
}

void Skeleton3D::Update(float dt)
{
  // Playback stands still during a tween: the bones approach the animation's pose at an unchanging
  // m_fTime. With a duration of 0.5 and all of it left, a dt of 0.1 leaves 0.4 and gives a weight
  // of 0.2.
  if (m_fTweenTime > 0 && m_fTweenDuration > 0) {
    m_fTweenTime = std::max(0.0f, m_fTweenTime - dt);
    const float weight = 1 - m_fTweenTime / m_fTweenDuration;
    for (Bone3D* bone : m_Bones) bone->Tween(m_fTime, weight);
    return;
  }
  if (!m_pAnimation) return;
  if (m_iFlags & kPlaying) {
    m_fTime = m_fSpeed * dt + m_fTime;
    // Wrapping by whole ranges keeps the overshoot: when playing from 10 to 30, a time of 35 goes
    // on at 15.
    const float range = m_fEndTime - m_fStartTime;
    // After a crossing of an end: whether another pass follows.
    auto again = [this] {
      // Counts one pass per update, even if a long step covers the range several times. With a
      // loop count of 3, the first two ends go on and the third stops.
      ++m_iPlays;
      return (m_iFlags & kLoopForever) || (m_iLoopCount > 0 && m_iPlays < m_iLoopCount);
    };
    if (m_fTime > m_fEndTime) {
      if (!again()) {
        m_fTime = m_fEndTime;
        m_iFlags &= ~kPlaying;
      } else if (range < 1e-6f) {
        // With a range of 0 the loop below would subtract nothing and never end.
        m_fTime = m_fEndTime;
      } else {
        while (m_fTime > m_fEndTime) m_fTime -= range;
      }
    } else if (m_fTime < m_fStartTime) {
      // With a negative speed the animation runs backwards, and a pass ends at the start.
      if (!again()) {
        m_fTime = m_fStartTime;
        m_iFlags &= ~kPlaying;
      } else if (range < 1e-6f) {
        m_fTime = m_fStartTime;
      } else {
        while (m_fTime < m_fStartTime) m_fTime += range;
      }
    }
  }
  for (Bone3D* bone : m_Bones) bone->Animate(m_fTime);
  // Cleared only after the bones were set, so the final pose is applied once and later updates
  // outside a tween leave the bones alone.
  if (!(m_iFlags & kPlaying)) m_pAnimation = nullptr;
}

// ------------------------------------------- what objects and meshes read

namespace TYN {

int GetSkeletonBoneCount(const Skeleton3D* skeleton) { return skeleton ? (int)skeleton->GetBoneCount() : 0; }

int GetSkeletonBoneIndex(const Skeleton3D* skeleton, const char* name)
{
  return skeleton ? skeleton->GetBoneIndex(name) : -1;
}

cNode* GetSkeletonBone(Skeleton3D* skeleton, int index, AABB& box)
{
  // Negative indexes are turned away before the cast, which would make -1 a huge unsigned number.
  // The box is left unwritten when there is no bone.
  Bone3D* bone = skeleton && index >= 0 ? skeleton->GetBone((unsigned int)index) : nullptr;
  if (bone) box = bone->m_Bounds;
  return bone;
}

void GetBoneOffset(const Bone3D* bone, Quaternion& rotation, Vector3& position)
{
  if (!bone) {
    rotation.Identity();
    position.Set(0, 0, 0);
    return;
  }
  rotation = bone->m_OffsetRotation;
  position = bone->m_OffsetPosition;
}

Skeleton3D* CopySkeleton(const Skeleton3D* source, cNode* owner)
{
  if (!source) return nullptr;
  // The caller owns the copy and ends it with DeleteSkeleton.
  Skeleton3D* copy = new Skeleton3D(*source);
  copy->AttachRootBones(owner);
  return copy;
}

void DeleteSkeleton(Skeleton3D* skeleton) { delete skeleton; }

void UpdateSkeleton(Skeleton3D* skeleton, float frameTime)
{
  if (skeleton) skeleton->Update(frameTime);
}

void AddAnimationRef(Animation3D* animation)
{
  if (animation) animation->AddRef();
}

void ReleaseAnimation(Animation3D* animation)
{
  if (animation) animation->Release();
}

bool GetBonePose(Skeleton3D* skeleton, int index, cBonePose& pose)
{
  Bone3D* bone = skeleton && index >= 0 ? skeleton->GetBone((unsigned int)index) : nullptr;
  if (!bone) return false;
  pose.m_WorldRotation = bone->GetWorldRotation();
  pose.m_WorldPosition = bone->GetWorldPosition();
  pose.m_WorldScale = bone->GetWorldScale();
  pose.m_OffsetRotation = bone->m_OffsetRotation;
  pose.m_OffsetPosition = bone->m_OffsetPosition;
  pose.m_bHasParent = bone->m_pParentBone != nullptr;
  // Written only when there is a parent, so m_bHasParent must be checked before this is read.
  if (bone->m_pParentBone) pose.m_ParentStored = bone->m_pParentBone->m_LastSkinRotation;
  return true;
}

// The stored rotation reaches child bones through GetBonePose as m_ParentStored, so a parent's
// must be stored before its children's poses are fetched if they are to see it.
void SetBoneStoredRotation(Skeleton3D* skeleton, int index, const Quaternion& rotation)
{
  Bone3D* bone = skeleton && index >= 0 ? skeleton->GetBone((unsigned int)index) : nullptr;
  if (bone) bone->m_LastSkinRotation = rotation;
}

// Moves the bones, the animations and the bone boxes by the same transform. Each call adds to what
// is there, so an animation listed twice would be moved twice.
void FixSkeletonPivot(Skeleton3D* skeleton, Animation3D* const* animations, unsigned int animationCount,
                      cMesh* const* meshes, unsigned int meshCount, const Vector3& position,
                      const Quaternion& rotation)
{
  if (!skeleton) return;
  skeleton->FixPivot(position, rotation);
  // Root bones hang under the object: their tracks take its transform.
  for (unsigned int b = 0; b < skeleton->GetBoneCount(); ++b) {
    const Bone3D* bone = skeleton->GetBone(b);
    // The keys of other bones are relative to a parent that already carries the transform.
    if (bone->m_pParentBone) continue;
    for (unsigned int a = 0; a < animationCount; ++a) {
      AnimationTrack3D* track = animations[a] ? animations[a]->GetTrack(bone->m_sName.GetStr()) : nullptr;
      if (!track) continue;
      for (AnimationVectorKey& k : track->m_PositionKeys) {
        Vector3 p(k.x, k.y, k.z);
        p.RotateByQuaternion(rotation);
        p += position;
        k.x = p.x;
        k.y = p.y;
        k.z = p.z;
      }
      for (AnimationRotationKey& k : track->m_RotationKeys) {
        const Quaternion q = rotation * Quaternion(k.w, k.x, k.y, k.z);
        k.w = q.w;
        k.x = q.x;
        k.y = q.y;
        k.z = q.z;
      }
    }
  }
  // Emptied once for all meshes, before the loop, since CalculateBoneBounds does not empty the
  // boxes itself.
  skeleton->ResetBoneBounds();
  for (unsigned int m = 0; m < meshCount; ++m) {
    if (meshes[m] && (meshes[m]->GetFlags() & cMesh::kSkinned)) skeleton->CalculateBoneBounds(meshes[m]);
  }
}

}  // namespace TYN
