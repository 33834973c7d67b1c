// The sounds of combat on the mixed samples: an AI's laser at its shooter and
// at the player it hits, none for a shooter that died or for the player's
// own lasers, the explosion and the impact of a collision. The ships are
// boxes made on a recording GL table, which casts hit without a context.
#include <gtest/gtest.h>

#include <vector>

#include "game/SpaceAudioTest.h"
#include "game/combat/CombatState.h"
#include "game/combat/Collisions.h"
#include "scene3d/Camera.h"
#include "scene3d/ObjectMgr.h"
#include "scene3d/face/Camera.h"
#include "support/GLRecorder.h"

namespace {

using tyn_test::SpaceAudioTest;

constexpr float kCombatLevel = 0.5f;  // the test sounds' level at full volume

class CombatSounds : public SpaceAudioTest {
 protected:
  void SetUp() override
  {
    SpaceAudioTest::SetUp();
    TYN::CreateDefaultCamera();
    TYN::SetCameraPosition(1, 0, 0, 0);
    TYN::SetCameraRotation(1, 0, 0, 0);
    const uint32_t billboard = uint32_t(g_Assets.NextId(kIdObject));
    TYN::CreateObjectPlane(billboard, 0.01f, 0.01f);
    TYN::SetObjectCollisionMode(billboard, 0);
    g_Universe.dustBillboard = billboard;
    for (GameSound sound : {kSoundLaser, kSoundExplode1, kSoundExplode2, kSoundExplode3, kSoundImpact})
      MakeSound(sound, kCombatLevel);
  }
  void TearDown() override
  {
    TYN::StopSound(0);
    TYN::cCamera* camera = TYN::g_Cameras.RemoveItem(1);
    TYN::SetCurrentCamera(nullptr);
    TYN::cObjectMgr::SetCurrentCamera(nullptr);
    delete camera;
    SpaceAudioTest::TearDown();
  }

  // An entity of the kind whose engine object is a box of the side, at the
  // point with the angles.
  static int32_t Box(int32_t kind, const Vector3& at, float side, int32_t faction,
                     const Vector3& angles = Vector3())
  {
    const int32_t i = AddEntity(kind, at, side, angles);
    const uint32_t id = Entity(i).objectId;
    TYN::DeleteObject(id);
    TYN::CreateObjectBox(id, side, side, side);
    TYN::SetObjectPosition(id, at.x, at.y, at.z);
    TYN::SetObjectRotation(id, angles.x, angles.y, angles.z);
    TYN::SetObjectCollisionMode(id, 0);
    Entity(i).faction = faction;
    Entity(i).shield = 100;
    return i;
  }

  // The frames of the shots until none is left, each with the objects
  // registered in the grid afresh.
  static void FlyShots()
  {
    for (int f = 0; f < 10 && !g_Game.shots.empty(); ++f) {
      g_Game.grid = SpatialGrid();
      for (size_t i = 0; i < g_Game.entities.objects.size(); ++i)
        if (g_Game.entities.objects[i].alive) g_Game.grid.Insert(int32_t(i), 0);
      g_Game.UpdateShots();
    }
  }

  // The level of the mix now, on each channel.
  static void ExpectLevel(float level)
  {
    const std::vector<float> out = Mix(10);
    EXPECT_NEAR(out[0], level, 2e-3f);
    EXPECT_NEAR(out[1], level, 2e-3f);
  }

  tyn_test::GLRecorder recording_{tyn_test::GLRecorder::kRecordOnly};
};

TEST_F(CombatSounds, AnAIsLaserSoundsAtItsShooterAndAtThePlayerItHits)
{
  // The camera at the origin; the player's box (3 wide) 10.2 ahead, its near
  // face at 11.7; the shooter 310 ahead, facing back. Volumes: 100 less the
  // scaled distance rounded up, 310 x 0.25 and 11.7 x 2.
  struct Case {
    const char* what;
    bool shooterDead;
    int voices;
    float volume;
  } cases[] = {
      {"a live shooter", false, 2, 22 + 76},
      {"a shooter that died", true, 1, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const int32_t player = Box(kKindFighter, Vector3(0, 0, 10.2f), 3, 1);
    const int32_t shooter = Box(kKindShuttle, Vector3(0, 0, 310), 3, 2, Vector3(0, 180, 0));
    Entity(shooter).target.index = player;
    g_Game.AddShot(shooter, 0, 0, 0, 0, 0, 0, kShotLaser, 1, false);
    if (c.shooterDead) Entity(shooter).Remove(shooter);
    const int voices = standin::GetSourceVoiceCount();
    FlyShots();
    EXPECT_LT(Entity(player).shield, 100);
    EXPECT_EQ(standin::GetSourceVoiceCount(), voices + c.voices);
    ExpectLevel(kCombatLevel * c.volume / 100);
  }
}

TEST_F(CombatSounds, ThePlayersOwnLaserHitsSilently)
{
  const int32_t player = Box(kKindFighter, Vector3(), 3, 1);
  const int32_t ship = Box(kKindShuttle, Vector3(0, 0, 20), 3, 2);
  g_Game.AddShot(player, 0, 0, 0, 0, 0, 0, kShotLaser, 1, true);
  const int voices = standin::GetSourceVoiceCount();
  FlyShots();
  EXPECT_LT(Entity(ship).shield, 100);
  EXPECT_EQ(standin::GetSourceVoiceCount(), voices);
}

TEST_F(CombatSounds, AnExplosionCarriesTenTimesAsFar)
{
  Box(kKindFighter, Vector3(0, 0, -3000), 3, 1);  // the player
  const int32_t ship = Box(kKindShuttle, Vector3(0, 0, 505), 3, 2);
  const int voices = standin::GetSourceVoiceCount();
  Entity(ship).TakeDamage(ship, 200, 3);
  EXPECT_FALSE(Entity(ship).alive);
  EXPECT_EQ(standin::GetSourceVoiceCount(), voices + 1);
  // 505 x 0.1 rounded up.
  ExpectLevel(kCombatLevel * 49 / 100);
}

TEST_F(CombatSounds, ACollisionSoundsAtItsSlidePoint)
{
  // A mover of radius 3 (collision sphere 1.5) flies into a box of 20 whose
  // face is at z 30: it rests at 28.5.
  Box(kKindFighter, Vector3(0, 0, -3000), 3, 1);  // the player
  const int32_t wall = Box(kKindCruiser, Vector3(0, 0, 40), 20, 2);
  const int32_t mover = Box(kKindShuttle, Vector3(0, 0, 31), 3, 2);
  Entity(mover).enginePos = Vector3(0, 0, 20);
  g_Game.grid.pairs.push_back({wall, mover});
  const int voices = standin::GetSourceVoiceCount();
  Collisions::Resolve();
  EXPECT_NEAR(Entity(mover).position.z.Value(), 28.5f, 1e-3f);
  EXPECT_EQ(standin::GetSourceVoiceCount(), voices + 1);
  ExpectLevel(kCombatLevel * 71 / 100);
}

}  // namespace
