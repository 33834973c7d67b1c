// Positional sound and the engine hum, on the mixed samples: a sound's volume
// and balance by where it lies from the camera, the hum of ships near the
// player started, followed and stopped by the radar, and the hum's rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/SpaceAudioTest.h"
#include "scene3d/Camera.h"
#include "scene3d/ObjectMgr.h"
#include "scene3d/face/Camera.h"

namespace {

using tyn_test::SpaceAudioTest;

constexpr float kLevel = 0.5f;  // the level of the test sounds at full volume

// Each test starts with camera 1 at the origin and unturned, so that +Z is ahead and +X is to the
// right; the expected balances rest on this. Results are read from the mixed samples and the count
// of voices, so a sound has to pass through the whole audio path to be seen.
class PositionalSound : public SpaceAudioTest {
 protected:
  void SetUp() override
  {
    SpaceAudioTest::SetUp();
    TYN::CreateDefaultCamera();
    PlaceCamera(Vector3(), Vector3());
  }
  void TearDown() override
  {
    // The camera leaves the list and both current-camera pointers are cleared before it is
    // deleted; otherwise they would point at freed memory. The base teardown comes last, the
    // reverse of SetUp.
    TYN::cCamera* camera = TYN::g_Cameras.RemoveItem(1);
    TYN::SetCurrentCamera(nullptr);
    TYN::cObjectMgr::SetCurrentCamera(nullptr);
    delete camera;
    SpaceAudioTest::TearDown();
  }

  static void PlaceCamera(const Vector3& at, const Vector3& angles)
  {
    TYN::SetCameraPosition(1, at.x, at.y, at.z);
    TYN::SetCameraRotation(1, angles.x, angles.y, angles.z);
  }

  // The left and right levels of the mix now.
  static std::vector<float> Levels()
  {
    // Samples are interleaved, left then right, so the first two make up one frame, and that frame
    // is taken as the level.
    const std::vector<float> out = Mix(10);
    return {out[0], out[1]};
  }

  static void ExpectLevels(float left, float right)
  {
    const std::vector<float> levels = Levels();
    EXPECT_NEAR(levels[0], left, 1e-3f);
    EXPECT_NEAR(levels[1], right, 1e-3f);
  }

  // Rising zero crossings of the left channel in the next frames.
  static int Crossings(unsigned frames)
  {
    // Stepping by two keeps to the left channel, and starting at 2 leaves an earlier frame to
    // compare with. A sample of exactly 0 counts as risen, so a wave passing through 0 is counted
    // once.
    const std::vector<float> out = Mix(frames);
    int count = 0;
    for (size_t i = 2; i < out.size(); i += 2)
      if (out[i - 2] < 0 && out[i] >= 0) ++count;
    return count;
  }
};

// Volume is 100 less the scaled distance, and balance is the scaled offset along the camera's
// right over 100. At (-30, 0, 40) the distance is 50, so the volume is 50 and the balance -0.3:
// left 0.5 x 0.5 = 0.25, right 0.25 x 0.7 = 0.175. At 99.9 a voice still starts, though at volume
// 0; at 100 none does.
TEST_F(PositionalSound, VolumeFallsWithDistanceAndBalanceFollowsTheCamerasRight)
{
  struct Case {
    const char* what;
    Vector3 camera, cameraAngles, at;
    float scale;
    bool plays;
    float volume, balance;  // 0..100, -1 left .. 1 right
  } cases[] = {
      {"at the camera", Vector3(), Vector3(), Vector3(), 1, true, 100, 0},
      {"50 to the right", Vector3(), Vector3(), Vector3(50, 0, 0), 1, true, 50, 0.5f},
      {"50 ahead to the left", Vector3(), Vector3(), Vector3(-30, 0, 40), 1, true, 50, -0.3f},
      {"50 above", Vector3(), Vector3(), Vector3(0, 50, 0), 1, true, 50, 0},
      // Facing +X, the camera has -Z on its right.
      {"to the right of a turned camera", Vector3(), Vector3(0, 90, 0), Vector3(0, 0, -50), 1, true, 50,
       0.5f},
      {"25 from a moved camera", Vector3(100, 0, 0), Vector3(), Vector3(100, 0, 25), 1, true, 75, 0},
      {"99.9 away", Vector3(), Vector3(), Vector3(0, 0, 99.9f), 1, true, 0, 0},
      {"100 away", Vector3(), Vector3(), Vector3(0, 0, 100), 1, false, 0, 0},
      // An explosion's scale of 0.1 carries it ten times as far.
      {"an explosion 500 to the right", Vector3(), Vector3(), Vector3(500, 0, 0), 0.1f, true, 50, 0.5f},
      {"an explosion 999 ahead", Vector3(), Vector3(), Vector3(0, 0, 999), 0.1f, true, 0, 0},
      {"an explosion 1000 ahead", Vector3(), Vector3(), Vector3(0, 0, 1000), 0.1f, false, 0, 0},
  };
  MakeSound(kSoundImpact, kLevel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceCamera(c.camera, c.cameraAngles);
    // Counted anew for each case, so that the check sees just the voice this one sound adds.
    const int voices = standin::GetSourceVoiceCount();
    PlaySoundAt(SoundId(kSoundImpact), c.at.x, c.at.y, c.at.z, c.scale, 1);
    EXPECT_EQ(standin::GetSourceVoiceCount(), voices + (c.plays ? 1 : 0));
    const float level = kLevel * c.volume / 100;
    // Balance only lowers the far side: a positive one cuts the left channel, a negative one the
    // right, and the near side keeps the full level.
    ExpectLevels(level * (1 - std::max(c.balance, 0.0f)), level * (1 + std::min(c.balance, 0.0f)));
    // Silenced so that this sound does not add to the level measured in the next case.
    TYN::StopSound(0);
  }
}

// The offsets give whole distances: (3, 4, 0) is 5 long and (0, -12, -5) is 13. The camera is
// turned by 45 degrees because its rotation must have no part in the result.
TEST_F(PositionalSound, TheCameraDistanceIsFromTheGamesCamera)
{
  PlaceCamera(Vector3(10, 20, 30), Vector3(0, 45, 0));
  EXPECT_FLOAT_EQ(CameraDistanceToPoint(13, 24, 30), 5);
  EXPECT_FLOAT_EQ(CameraDistanceToPoint(10, 20, 30), 0);
  EXPECT_FLOAT_EQ(CameraDistanceToPoint(10, 8, 25), 13);
}

// The hum has full volume up to 100 away, then loses 1 a unit until it ends at 200: 150 ahead
// gives 200 - 150 = 50. Balance is still the offset over 100, so 80 to the right gives left 0.5 x
// 0.2 = 0.1 and right 0.5. A ship at rest is silent however near it is.
TEST_F(PositionalSound, AMovingShipNearThePlayerHums)
{
  MakeSound(kSoundEngine, kLevel);
  struct Case {
    const char* what;
    Vector3 at;
    float speed;
    bool hums;
    float volume, balance;
  } cases[] = {
      {"at rest", Vector3(0, 0, 50), 0, false, 0, 0},
      {"50 ahead", Vector3(0, 0, 50), 1, true, 100, 0},
      {"150 ahead", Vector3(0, 0, 150), 1, true, 50, 0},
      {"80 to the right", Vector3(80, 0, 0), 1, true, 100, 0.8f},
      {"199.9 behind", Vector3(0, 0, -199.9f), 1, true, 0, 0},
      {"200 ahead", Vector3(0, 0, 200), 1, false, 0, 0},
      {"1200 ahead", Vector3(0, 0, 1200), 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Game = Game();
    // The player's ship comes first and stands where the camera is, so a case's point is the other
    // ship's offset from both.
    AddEntity(kKindFighter, Vector3());
    const int32_t ship = AddEntity(kKindFighter, c.at);
    Entity(ship).speed = c.speed;
    g_SpaceState.radar.UpdateContact(ship);
    EXPECT_EQ(Entity(ship).engineSound != 0, c.hums);
    const float level = kLevel * c.volume / 100;
    ExpectLevels(level * (1 - std::max(c.balance, 0.0f)), level * (1 + std::min(c.balance, 0.0f)));
    TYN::StopSound(0);
  }
}

TEST_F(PositionalSound, TheHumStopsWhenTheShipStopsOrLeaves)
{
  MakeSound(kSoundEngine, kLevel);
  AddEntity(kKindFighter, Vector3());
  const int32_t ship = AddEntity(kKindFighter, Vector3(0, 0, 50));
  Radar& radar = g_SpaceState.radar;
  Entity(ship).speed = 1;
  radar.UpdateContact(ship);
  const uint32_t hum = Entity(ship).engineSound;
  ASSERT_NE(hum, 0u);
  radar.UpdateContact(ship);
  EXPECT_EQ(Entity(ship).engineSound, hum);  // one hum, followed
  Entity(ship).speed = 0;
  radar.UpdateContact(ship);
  EXPECT_EQ(Entity(ship).engineSound, 0u);
  EXPECT_EQ(TYN::GetSoundInstancePlaying(hum), 0);
  ExpectLevels(0, 0);

  // Both points lie beyond the hum's reach of 200 while the speed stays 1, so distance alone has
  // to stop it.
  for (const Vector3& away : {Vector3(0, 0, 300), Vector3(0, 0, 1500)}) {
    Entity(ship).speed = 1;
    // Each pass first brings the ship back into reach, since the hum was stopped before and a new
    // one must start.
    MoveEntity(ship, Vector3(0, 0, 50));
    radar.UpdateContact(ship);
    const uint32_t again = Entity(ship).engineSound;
    ASSERT_NE(again, 0u);
    MoveEntity(ship, away);
    radar.UpdateContact(ship);
    EXPECT_EQ(Entity(ship).engineSound, 0u);
    EXPECT_EQ(TYN::GetSoundInstancePlaying(again), 0);
  }
}

TEST_F(PositionalSound, TheHumsRateFollowsSpeedAndWithTheDriveTheThrottle)
{
  // A 441 Hz hum: 44.1 rising crossings in 0.1 s at rate 1.
  MakeSound(kSoundEngine, kLevel, 441);
  AddEntity(kKindFighter, Vector3());
  const int32_t ship = AddEntity(kKindFighter, Vector3(0, 0, 50));
  struct Case {
    const char* what;
    int32_t driveState;
    float throttle, speed;
    int crossings;  // rate x 44.1
  } cases[] = {
      {"the drive off: 0.75 x speed", 0, 100, 1, 33},
      {"the drive off, faster", 0, 100, 2, 66},
      {"the drive on at half throttle: 0.5 + 0.15", 1, 50, 1.5f, 29},
      {"the drive on at full throttle: 1 + 0.15", 1, 100, 1.5f, 51},
  };
  // The ship is kept from case to case, so after the first one the rate of a hum already playing
  // has to change.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpaceObject& object = Entity(ship);
    object.driveState = c.driveState;
    object.throttle = c.throttle;
    object.speed = c.speed;
    g_SpaceState.radar.UpdateEngineHum(ship, 0, 0);
    ASSERT_NE(object.engineSound, 0u);
    // One crossing either way is allowed, because the count depends on where in its wave the hum
    // is when the mix begins.
    EXPECT_NEAR(Crossings(4410), c.crossings, 1);
  }
}

}  // namespace
