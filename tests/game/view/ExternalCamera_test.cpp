// The external camera: the chase camera's yaw sectors, the cockpit and chase
// views placed on the followed ship with zoom, free look and lag, the turn
// about the camera's own axes, and the shake's range and fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/SpaceTest.h"
#include "game/view/ExternalCamera.h"
#include "scene3d/Camera.h"
#include "scene3d/face/Camera.h"

namespace {

using tyn_test::SpaceTest;

// Positions and angles are read back from this engine camera, so ExternalCamera::Update has to
// write to the same id for a test to see its result.
constexpr unsigned kCamera = 1;

// Each test starts with a fighter at (10, 20, 30) as the followed ship, and with a lag and a chase
// distance of 20 that the expected numbers below rely on.
class ExternalCameraTest : public SpaceTest {
 protected:
  void SetUp() override
  {
    SpaceTest::SetUp();
    TYN::CreateDefaultCamera();
    ship = AddEntity(kKindFighter, Vector3(10, 20, 30));
    g_CameraState.focusIndex = ship;
    g_CameraState.cameraLag = 20;
    g_CameraState.chaseDistance = 20;
  }

  static Vector3 CameraPosition()
  {
    return Vector3(TYN::GetCameraX(kCamera), TYN::GetCameraY(kCamera), TYN::GetCameraZ(kCamera));
  }

  static void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-3f)
  {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
  }

  int32_t ship = 0;
};

TEST_F(ExternalCameraTest, EachSectorHasItsYaw)
{
  // For sectors 0 to 7 the yaw is 360 - 45 * sector, wrapped to 0 for sector 0: sector 3 gives 360
  // - 135 = 225. The order matters, because the last two rows pass only while chaseYaw still holds
  // the 45 set by sector 7.
  const struct {
    int32_t sector;
    float yaw;
  } cases[] = {{0, 0}, {1, 315}, {2, 270}, {3, 225}, {4, 180}, {5, 135}, {6, 90}, {7, 45}, {8, 45}, {-1, 45}};
  // Sectors 8 and -1 leave the yaw of sector 7.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sector);
    g_CameraState.chaseYawSector = c.sector;
    g_CameraState.SetExternalCameraYawStep();
    EXPECT_EQ(g_CameraState.chaseYaw, c.yaw);
  }
}

TEST_F(ExternalCameraTest, TheCockpitViewSitsOnThePivotMovedByTheOffsets)
{
  TYN::SetObjectRotation(Entity(ship).objectId, 0, 90, 0);
  g_CameraState.viewMode = 1;
  // The offsets follow the ship's axes: at yaw 90 the -0.5 along Z becomes -0.5 along world X, so
  // 10 turns into 9.5, while Y rises from 20 to 20.2.
  g_CameraState.cockpitOffsetZ = -0.5f;
  g_CameraState.cockpitOffsetY = 0.2f;
  ExternalCamera::Update(ship);
  // The ship's nose points along +X.
  ExpectNear(CameraPosition(), Vector3(9.5f, 20.2f, 30));
  EXPECT_NEAR(TYN::GetCameraAngleY(kCamera), 90, 1e-3f);
}

TEST_F(ExternalCameraTest, TheChaseViewSitsBehindAndAboveTheShip)
{
  // With the ship at the origin, the expected positions are plain offsets from it.
  MoveEntity(ship, Vector3());
  struct Case {
    const char* what;
    int32_t sector;
    Vector3 freeLook;
    // Shortens the distance behind the ship: -20 + 5 = -15.
    float zoom;
    // A spin of 20 with a cameraLag of 20 leaves the camera 1 degree behind the turn: x = 20 *
    // sin(1) = 0.349048 and z = -20 * cos(1) = -19.99695.
    Vector3 spin;
    Vector3 at;
  } cases[] = {
      {"behind", 0, Vector3(), 0, Vector3(), Vector3(0, 1, -20)},
      {"in front, sector 4", 4, Vector3(), 0, Vector3(), Vector3(0, 1, 20)},
      {"on the right, sector 2", 2, Vector3(), 0, Vector3(), Vector3(20, 1, 0)},
      {"zoomed in by 5", 0, Vector3(), 5, Vector3(), Vector3(0, 1, -15)},
      {"looking round to the right", 0, Vector3(0, 90, 0), 0, Vector3(), Vector3(-20, 1, 0)},
      {"lagging a yaw of 20 a frame by 1 degree", 0, Vector3(), 0, Vector3(0, 20, 0),
       Vector3(0.349048f, 1, -19.99695f)},
  };
  g_CameraState.viewMode = 0;
  g_CameraState.cameraBackOffset = -20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_CameraState.chaseYawSector = c.sector;
    g_CameraState.freeLookAngles = c.freeLook;
    g_CameraState.zoomOffset = c.zoom;
    Entity(ship).spin = c.spin;
    ExternalCamera::Update(ship);
    ExpectNear(CameraPosition(), c.at);
  }
  // Looking down at the ship by 3 degrees.
  g_CameraState.chaseYawSector = 0;
  g_CameraState.freeLookAngles = Vector3();
  g_CameraState.zoomOffset = 0;
  // The last case leaves a spin of 20 behind, which would put the yaw checked below off by a
  // degree.
  Entity(ship).spin = Vector3();
  ExternalCamera::Update(ship);
  // The pitch is not an exact aim at the ship: from 20 behind and 1 above, that would be about
  // 2.86 degrees, which the tolerance tells apart from 3.
  EXPECT_NEAR(TYN::GetCameraAngleX(kCamera), 3, 1e-3f);
  EXPECT_NEAR(TYN::GetCameraAngleY(kCamera), 0, 1e-3f);
}

TEST_F(ExternalCameraTest, AnotherViewModeKeepsTheRotationAtTheShip)
{
  // A yaw set beforehand shows whether Update overwrites the rotation in this mode.
  TYN::SetCameraRotation(kCamera, 0, 45, 0);
  g_CameraState.viewMode = 2;
  ExternalCamera::Update(ship);
  ExpectNear(CameraPosition(), Vector3(10, 20, 30));
  EXPECT_NEAR(TYN::GetCameraAngleY(kCamera), 45, 1e-3f);
}

TEST_F(ExternalCameraTest, QuaternionTurnsAreAboutTheCamerasOwnAxes)
{
  TYN::SetCameraRotation(kCamera, 0, 0, 0);
  g_CameraState.RotateCameraQuat(90, 0, 1, 0);
  EXPECT_NEAR(TYN::GetCameraQuatW(kCamera), 0.707107f, 1e-5f);
  EXPECT_NEAR(TYN::GetCameraQuatY(kCamera), 0.707107f, 1e-5f);
  // Then 90 degrees about its own X axis, no longer the world's.
  g_CameraState.RotateCameraQuat(90, 1, 0, 0);
  EXPECT_NEAR(TYN::GetCameraQuatW(kCamera), 0.5f, 1e-5f);
  EXPECT_NEAR(TYN::GetCameraQuatX(kCamera), 0.5f, 1e-5f);
  EXPECT_NEAR(TYN::GetCameraQuatY(kCamera), 0.5f, 1e-5f);
  // The sign of Z tells the two orders apart: a second turn about the world's X axis would give
  // the same W, X and Y but +0.5 here.
  EXPECT_NEAR(TYN::GetCameraQuatZ(kCamera), -0.5f, 1e-5f);
}

TEST_F(ExternalCameraTest, AShakeOfNFramesMovesUpToNStepsAndFades)
{
  g_CameraState.viewMode = 1;
  std::srand(7);
  const struct {
    int32_t frames;
    int32_t low, high;
  } ranges[] = {{1, -1, 1}, {3, -3, 3}, {10, -10, 10}};
  for (const auto& range : ranges) {
    SCOPED_TRACE(range.frames);
    float low = 0, high = 0;
    // Three axes a draw make 1200 samples, plenty for both ends of the widest range, 21 whole
    // values, to turn up.
    for (int draw = 0; draw < 400; ++draw) {
      // Set again before each draw, since Update counts it down and the range would shrink with
      // it.
      g_CameraState.shakeFrames = range.frames;
      ExternalCamera::Update(ship);
      EXPECT_EQ(g_CameraState.shakeFrames, range.frames - 1);
      const Vector3 offset = g_CameraState.shakeOffset;
      for (float r : {offset.x, offset.y, offset.z}) {
        // The cast drops any fraction, so equality holds only for whole steps.
        EXPECT_EQ(r, float(int32_t(r)));
        low = std::min(low, r);
        high = std::max(high, r);
      }
      // 0.005 a step along the camera's axes, here the world's.
      ExpectNear(CameraPosition(), Vector3(10, 20, 30) + offset * 0.005f, 1e-5f);
    }
    // Exact equality asks for both ends to be reached as well as never passed.
    EXPECT_EQ(low, range.low);
    EXPECT_EQ(high, range.high);
  }
  // Without shake the offset is zero again.
  g_CameraState.shakeOffset = Vector3(1, 2, 3);
  g_CameraState.shakeFrames = 0;
  ExternalCamera::Update(ship);
  EXPECT_EQ(g_CameraState.shakeOffset, Vector3());
  // The countdown stops at zero instead of going on to -1.
  EXPECT_EQ(g_CameraState.shakeFrames, 0);
  ExpectNear(CameraPosition(), Vector3(10, 20, 30), 1e-5f);
}

}  // namespace
