// Animations from the import library's records, built by hand: tracks by
// channel with their keys, scale keys held to 1 with one warning per run,
// deep copies and the reference count.
#include <assimp/anim.h>
#include <gtest/gtest.h>

#include "core/base/Error.h"
#include "scene3d/Bones.h"
#include "support/TestSupport.h"

namespace {

// A channel driving a node, with one key of each kind.
aiNodeAnim* Channel(const char* node, float scale)
{
  aiNodeAnim* channel = new aiNodeAnim();
  channel->mNodeName = aiString(node);
  channel->mNumPositionKeys = 2;
  channel->mPositionKeys = new aiVectorKey[2]{{0.0, aiVector3D(1, 2, 3)}, {24.5, aiVector3D(4, 5, 6)}};
  channel->mNumRotationKeys = 1;
  channel->mRotationKeys = new aiQuatKey[1]{{12.0, aiQuaternion(0.5f, 0.5f, 0.5f, 0.5f)}};
  channel->mNumScalingKeys = 1;
  channel->mScalingKeys = new aiVectorKey[1]{{3.0, aiVector3D(1, scale, 1)}};
  return channel;
}

// An animation of two channels whose scale keys hold the value.
void Fill(aiAnimation& imported, float scale)
{
  imported.mName = aiString("walk");
  imported.mDuration = 48;
  imported.mNumChannels = 2;
  imported.mChannels = new aiNodeAnim* [2] { Channel("leg", scale), Channel("arm", scale) };
}

}  // namespace

TEST(AnimationImportTest, TracksTakeTheChannelsAndScaleIsWarnedOnce)
{
  TYN::ReportWarning(cString("-"));
  aiAnimation small;
  Fill(small, 1.005f);
  Animation3D* animation = new Animation3D();
  animation->SetFromImport(&small);
  EXPECT_EQ("-", tyn_test::LastError());
  EXPECT_STREQ("walk", animation->GetName());
  EXPECT_FLOAT_EQ(48, animation->GetDuration());
  ASSERT_EQ(2u, animation->GetTrackCount());
  const AnimationTrack3D* arm = animation->GetTrack("arm");
  ASSERT_TRUE(arm);
  EXPECT_STREQ("arm", arm->m_sName.GetStr());
  EXPECT_EQ(animation->GetTrackAt(1), arm);  // in the import's order
  EXPECT_EQ(nullptr, animation->GetTrack("Arm"));
  ASSERT_EQ(2u, arm->m_PositionKeys.size());
  EXPECT_FLOAT_EQ(24.5f, arm->m_PositionKeys[1].time);
  EXPECT_FLOAT_EQ(6, arm->m_PositionKeys[1].z);
  ASSERT_EQ(1u, arm->m_RotationKeys.size());
  EXPECT_FLOAT_EQ(12, arm->m_RotationKeys[0].time);
  EXPECT_FLOAT_EQ(0.5f, arm->m_RotationKeys[0].w);
  ASSERT_EQ(1u, arm->m_ScaleKeys.size());
  EXPECT_FLOAT_EQ(3, arm->m_ScaleKeys[0].time);
  EXPECT_FLOAT_EQ(1, arm->m_ScaleKeys[0].y);

  // A copy is deep and counted on its own.
  animation->AddRef();
  EXPECT_EQ(2, animation->GetRefCount());
  Animation3D* copy = new Animation3D(*animation);
  EXPECT_EQ(1, copy->GetRefCount());
  animation->Release();
  animation->Release();
  ASSERT_TRUE(copy->GetTrack("leg"));
  EXPECT_FLOAT_EQ(2, copy->GetTrack("leg")->m_PositionKeys[0].y);

  aiAnimation large;
  Fill(large, 1.02f);
  copy->SetFromImport(&large);
  EXPECT_EQ("Object animation contains scale values, scaling of bones is not supported and will be ignored",
            tyn_test::LastError());
  EXPECT_FLOAT_EQ(1, copy->GetTrack("leg")->m_ScaleKeys[0].y);
  TYN::ReportWarning(cString("-"));
  copy->SetFromImport(&large);
  EXPECT_EQ("-", tyn_test::LastError());
  copy->Release();
}
