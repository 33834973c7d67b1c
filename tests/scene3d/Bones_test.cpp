// Bones and skeletons built by hand: the key search of a track's channels,
// playback with loops, negative speed and tweens, the bone limit and the
// name lookups, skeleton copies, and the pivot fix that keeps skinned
// vertices in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Error.h"
#include "scene3d/Bones.h"
#include "support/TestSupport.h"

using TYN::Bone3D;

namespace {

void ExpectVec(const Vector3& expected, const Vector3& v, float eps = 1e-4f)
{
  EXPECT_NEAR(expected.x, v.x, eps);
  EXPECT_NEAR(expected.y, v.y, eps);
  EXPECT_NEAR(expected.z, v.z, eps);
}

void ExpectQuat(const Quaternion& expected, const Quaternion& q, float eps = 1e-3f)
{
  const float s = q.Dot(expected) < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(expected.w, s * q.w, eps);
  EXPECT_NEAR(expected.x, s * q.x, eps);
  EXPECT_NEAR(expected.y, s * q.y, eps);
  EXPECT_NEAR(expected.z, s * q.z, eps);
}

Bone3D* NewBone(const char* name, Bone3D* parent = nullptr)
{
  Bone3D* bone = new Bone3D();
  bone->m_sName.SetStr(name);
  bone->m_pParentBone = parent;
  if (parent) parent->AddChild(bone);
  else bone->m_iBoneFlags |= Bone3D::kRoot;
  return bone;
}

// A one-bone skeleton whose bone follows the track, with an (empty)
// animation as the current one.
struct Rig {
  Rig()
  {
    skeleton.SetBones({NewBone("root")});
    bone()->m_pTrack = &track;
    skeleton.SetAnimation(animation);
  }
  ~Rig()
  {
    if (animation) animation->Release();
  }
  Bone3D* bone() { return skeleton.GetBone(0); }

  AnimationTrack3D track;
  Animation3D* animation = new Animation3D();
  Skeleton3D skeleton;
};

}  // namespace

TEST(BoneTest, ChannelsFindTheirKeysByWalkOrBisectionFromTheLastCursor)
{
  Rig rig;
  // Position keys at the times 0 to 20, x = time squared.
  for (int k = 0; k <= 20; ++k) rig.track.m_PositionKeys.push_back({float(k), float(k * k), 0, 0});
  rig.bone()->SetLocalPosition(-5, 7, 0);
  struct Case {
    float time;
    float x;  // y stays 0 from the keys, or 7 before the first key
  };
  // In this order: each evaluation starts from the previous cursor.
  const Case cases[] = {
      {-1, -5},           // before the first key: the value is kept
      {0, 0},             // on a key: its value
      {0.5f, 0.5f},       // between 0 and 1
      {2.5f, 6.5f},       // a short step forward: walked
      {17.25f, 297.75f},  // far ahead: bisected
      {16.5f, 272.5f},    // a short step back
      {1.5f, 2.5f},       // far back: bisected
      {3, 9},             // exactly a key
      {25, 400},          // past the last key: the last value
      {20, 400},
      {19.5f, 380.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    rig.bone()->Animate(c.time);
    ExpectVec(Vector3(c.x, c.time < 0 ? 7.0f : 0.0f, 0), rig.bone()->GetLocalPosition());
  }
}

TEST(BoneTest, RotationScaleAndEqualTimesInterpolateAsTheKeysSay)
{
  Rig rig;
  // A turn of 90 degrees about Y between the times 0 and 1.
  rig.track.m_RotationKeys = {{0, 1, 0, 0, 0}, {1, 0.70710678f, 0, 0.70710678f, 0}};
  // One scale key from time 2.
  rig.track.m_ScaleKeys = {{2, 3, 3, 3}};
  // Two keys at time 1: between them and the next the later one counts.
  rig.track.m_PositionKeys = {{0, 0, 0, 0}, {1, 10, 0, 0}, {1, 100, 0, 0}, {2, 200, 0, 0}};

  rig.bone()->Animate(0.5f);
  ExpectQuat(Quaternion(0.9238795f, 0, 0.3826834f, 0), rig.bone()->GetLocalRotation());
  ExpectVec(Vector3(1, 1, 1), rig.bone()->GetLocalScale());  // before the one key
  ExpectVec(Vector3(5, 0, 0), rig.bone()->GetLocalPosition());

  rig.bone()->Animate(1.5f);
  ExpectVec(Vector3(150, 0, 0), rig.bone()->GetLocalPosition());
  ExpectQuat(Quaternion(0.70710678f, 0, 0.70710678f, 0), rig.bone()->GetLocalRotation());

  rig.bone()->Animate(7);
  ExpectVec(Vector3(3, 3, 3), rig.bone()->GetLocalScale());

  // A bone that does not follow its track keeps its pose.
  rig.bone()->m_iBoneFlags &= ~Bone3D::kAnimated;
  rig.bone()->Animate(0);
  ExpectVec(Vector3(200, 0, 0), rig.bone()->GetLocalPosition());
}

TEST(SkeletonTest, PlaybackWrapsItsRangeAndStopsAtTheEndOfTheLastPass)
{
  struct Case {
    const char* what;
    float speed, start, end, time;
    int loops;
    unsigned int flags;
    float dt;
    std::vector<float> times;  // after each update; the last one stops
  };
  const unsigned int play = Skeleton3D::kPlaying, forever = Skeleton3D::kLoopForever;
  const Case cases[] = {
      {"three passes",
       1,
       0,
       1,
       0,
       3,
       play,
       0.25f,
       {0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 0.25f, 0.5f, 0.75f, 1, 1}},
      {"one pass without a loop count", 1, 0, 1, 0.5f, 0, play, 0.25f, {0.75f, 1, 1}},
      {"backwards for ever", -1, 0, 1, 1, 0, play | forever, 0.25f, {0.75f, 0.5f, 0.25f, 0, 0.75f}},
      {"backwards twice", -2, 1, 2, 2, 2, play, 0.25f, {1.5f, 1, 1.5f, 1, 1}},
      {"an empty range held on its end", 1, 3, 3, 3, 0, play | forever, 0.5f, {3, 3}},
      {"not playing: the set time once", 1, 0, 1, 0.5f, 0, 0, 0.25f, {0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    // The bone shows the time as its x.
    rig.track.m_PositionKeys = {{-10, -10, 0, 0}, {10, 10, 0, 0}};
    rig.skeleton.SetSpeed(c.speed);
    rig.skeleton.SetRange(c.start, c.end);
    rig.skeleton.SetTime(c.time);
    rig.skeleton.SetLoopCount(c.loops);
    rig.skeleton.SetFlags(c.flags);
    for (size_t i = 0; i < c.times.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(rig.skeleton.GetAnimation());
      rig.skeleton.Update(c.dt);
      EXPECT_FLOAT_EQ(c.times[i], rig.skeleton.GetTime());
      EXPECT_NEAR(c.times[i], rig.bone()->GetLocalPosition().x, 1e-5f);
      const bool last = i + 1 == c.times.size() && !(c.flags & forever);
      EXPECT_EQ(last, rig.skeleton.GetAnimation() == nullptr);
    }
    // Once dropped, the animation moves nothing.
    rig.bone()->SetLocalPosition(42, 0, 0);
    rig.skeleton.Update(c.dt);
    if (!(c.flags & forever)) {
      EXPECT_FLOAT_EQ(42, rig.bone()->GetLocalPosition().x);
    }
  }
}

TEST(SkeletonTest, ATweenBlendsTowardThePoseWithTheTimeHeldThenPlaybackResumes)
{
  Rig rig;
  rig.track.m_PositionKeys = {{0, 0, 0, 0}, {2, 60, 0, 0}};
  rig.track.m_RotationKeys = {{0, 1, 0, 0, 0}};
  rig.skeleton.SetRange(0, 2);
  rig.skeleton.SetTime(1);  // the pose: x = 30
  rig.skeleton.SetFlags(Skeleton3D::kPlaying);
  rig.bone()->m_TweenPosition.Set(0, 6, 0);
  rig.bone()->m_TweenRotation.Set(0, 1, 0, 0);  // a half turn about X
  rig.skeleton.SetTween(0.5f);
  // 0.5 s at 60 frames per second: the weights 1/30, 2/30 ... 1.
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE(frame);
    rig.skeleton.Update(1 / 60.0f);
    EXPECT_FLOAT_EQ(1, rig.skeleton.GetTime());
    ExpectVec(Vector3(float(frame), 6 - frame / 5.0f, 0), rig.bone()->GetLocalPosition(), 1e-3f);
  }
  ExpectQuat(Quaternion(1, 0, 0, 0), rig.bone()->GetLocalRotation());
  EXPECT_EQ(0, rig.skeleton.GetTweenTimeLeft());
  rig.skeleton.Update(0.5f);
  EXPECT_FLOAT_EQ(1.5f, rig.skeleton.GetTime());
  ExpectVec(Vector3(45, 0, 0), rig.bone()->GetLocalPosition());
}

TEST(SkeletonTest, HoldsAtMost200BonesFoundByIndexAndExactName)
{
  std::vector<Bone3D*> bones;
  for (int i = 0; i < 250; ++i) bones.push_back(NewBone(("b" + std::to_string(i)).c_str()));
  Skeleton3D skeleton;
  TYN::ReportWarning(cString("-"));
  skeleton.SetBones(bones);
  EXPECT_EQ("TYN has a limit of 200 bones per object, extra bones will be ignored", tyn_test::LastError());
  ASSERT_EQ(200u, skeleton.GetBoneCount());
  EXPECT_EQ(bones[199], skeleton.GetBone(199));
  EXPECT_EQ(199, skeleton.GetBone(199)->m_iIndex);
  EXPECT_EQ(nullptr, skeleton.GetBone(200));
  EXPECT_EQ(nullptr, skeleton.GetBone(~0u));

  EXPECT_EQ(137, skeleton.GetBoneIndex("b137"));
  EXPECT_EQ(bones[5], skeleton.GetBoneByName("b5"));
  EXPECT_EQ(-1, skeleton.GetBoneIndex("B5"));    // letter case counts
  EXPECT_EQ(-1, skeleton.GetBoneIndex("b"));     // a prefix is another name
  EXPECT_EQ(-1, skeleton.GetBoneIndex("b210"));  // beyond the limit
  EXPECT_EQ(nullptr, skeleton.GetBoneByName(""));
}

TEST(SkeletonTest, ACopyLinksItsBonesAsTheSourceAndStartsPlaybackOver)
{
  Skeleton3D source;
  Bone3D* root = NewBone("hip");
  Bone3D* spine = NewBone("spine", root);
  Bone3D* arm = NewBone("arm", spine);
  Bone3D* other = NewBone("tail");
  source.SetBones({root, spine, arm, other});
  spine->SetLocalPosition(0, 2, 0);
  arm->m_OffsetPosition.Set(1, 2, 3);
  arm->m_iRotationCursor = 1;
  source.SetSpeed(2);
  source.SetTime(5);
  source.SetFlags(Skeleton3D::kPlaying);

  Skeleton3D copy(source);
  TYN::cNode owner;
  copy.AttachRootBones(&owner);
  ASSERT_EQ(4u, copy.GetBoneCount());
  Bone3D* hip = copy.GetBone(0);
  Bone3D* spine2 = copy.GetBoneByName("spine");
  Bone3D* arm2 = copy.GetBoneByName("arm");
  EXPECT_NE(root, hip);
  EXPECT_EQ(hip, spine2->m_pParentBone);
  EXPECT_EQ(spine2, arm2->m_pParentBone);
  EXPECT_EQ(spine2, arm2->GetParent());
  EXPECT_EQ(&owner, hip->GetParent());
  EXPECT_EQ(&owner, copy.GetBone(3)->GetParent());
  EXPECT_EQ(2u, owner.GetNumChildren());
  ExpectVec(Vector3(1, 2, 3), arm2->m_OffsetPosition);
  EXPECT_EQ(0, arm2->m_iRotationCursor);
  EXPECT_EQ(nullptr, arm2->m_pTrack);
  owner.SetLocalPosition(10, 0, 0);
  ExpectVec(Vector3(10, 2, 0), arm2->GetWorldPosition());
  EXPECT_FLOAT_EQ(2, copy.GetSpeed());
  EXPECT_EQ(0, copy.GetTime());
  EXPECT_EQ(0u, copy.GetFlags());
}

TEST(SkeletonTest, FixingThePivotKeepsSkinnedVerticesWhereTheyWere)
{
  // A root bone under an object node and a child bone, each with an offset
  // transform; a vertex skinned to the child lands at bone world x offset.
  auto skinned = [](Bone3D* bone, const Vector3& vertex) {
    Vector3 p = vertex;
    p.RotateByQuaternion(bone->m_OffsetRotation);
    p += bone->m_OffsetPosition;
    p.RotateByQuaternion(bone->GetWorldRotation());
    return p + bone->GetWorldPosition();
  };
  TYN::cNode object;
  Quaternion q;
  q.FromEuler(30, 60, 10);
  const Vector3 position(1, -2, 3);
  object.SetLocalPosition(position);
  object.SetLocalRotation(q);

  Skeleton3D skeleton;
  Bone3D* root = NewBone("root");
  Bone3D* child = NewBone("child", root);
  skeleton.SetBones({root, child});
  skeleton.AttachRootBones(&object);
  root->SetLocalPosition(0, 1, 0);
  root->m_RestPosition.Set(0, 1, 0);
  Quaternion turn;
  turn.FromEuler(0, 0, 45);
  child->SetLocalRotation(turn);
  child->SetLocalPosition(2, 0, 0);
  child->m_OffsetRotation.FromEuler(0, 0, -45);
  child->m_OffsetPosition.Set(-2, -1, 0);

  const Vector3 vertex(0.5f, 4, -1);
  const Vector3 before = skinned(child, vertex);

  skeleton.FixPivot(position, q);
  object.ApplyTransformToChildren();
  object.SetLocalPosition(0, 0, 0);
  object.SetLocalRotation(1, 0, 0, 0);
  // The mesh vertex moved by the object's transform.
  Vector3 moved = vertex;
  moved.RotateByQuaternion(q);
  moved += position;
  ExpectVec(before, skinned(child, moved));
  // The root's rest pose now carries the object's transform.
  Vector3 rest(0, 1, 0);
  rest.RotateByQuaternion(q);
  ExpectVec(rest + position, root->m_RestPosition);
  ExpectQuat(q, root->m_RestRotation);
}
