// The state handlers on a small space of entities: the reclaim step over the
// free slots, the hologram lights, the smart-pause countdown, the floating
// origin, the paused frame, and the warm-up's end and its bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input/Input.h"
#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"
#include "core/base/Error.h"
#include "support/SpaceTest.h"
#include "game/app/Game.h"
#include "game/controls/InputLayer.h"
#include "render/Shader.h"
#include "render/face/Shaders.h"
#include "scene3d/Lights.h"
#include "scene3d/face/Camera.h"
#include "scene3d/face/Lights.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::kFirstEntityObject;

class Frames : public tyn_test::SpaceFixture<tyn_test::StartedEngineTest<320, 240>> {
 protected:
  void SetUp() override
  {
    SpaceFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::SetErrorMode(1);
    tyn_test::CaptureReports(true);
    tyn_test::TakeReports();
    TYN::SetCameraPosition(1, 0, 0, 0);
    TYN::SetCameraRotation(1, 0, 0, 0);
    // The game's first shader, which the far pass gives the camera position.
    TYN::LoadShaderFromString(1,
                              "attribute vec3 position;\nuniform vec4 tyn_CameraPos;\n"
                              "void main() { gl_Position = vec4(position, 1.0) + tyn_CameraPos * 0.0; }\n",
                              "void main() { gl_FragColor = vec4(1.0); }\n");
    // The player's fighter at the origin, followed by the camera.
    AddEntity(kKindFighter, Vector3());
    g_Game.focusIndex = 0;
    g_Game.playerIndex = 0;
    g_Game.state = kStatePlaying;
  }
  void TearDown() override
  {
    if (!tyn_test::HaveDisplay()) return;
    for (unsigned int id = 1; id <= 8; ++id) TYN::DeletePointLight(id);
    cShader::ClearActive();
    delete TYN::g_Shaders.RemoveItem(1);
    TYN::ClearKeyStates();
    TYN::GetPrintBuffer().Clear();
    tyn_test::CaptureReports(false);
    SpaceFixture::TearDown();
  }

  static std::vector<std::string> Reports() { return tyn_test::TakeReports(); }
};

TEST_F(Frames, TheReclaimStepDeletesDeadObjectsAndShrinksTheListFromItsEnd)
{
  struct Case {
    const char* what;
    int32_t entities;              // the player's fighter and shuttles
    std::vector<int32_t> dead;     // dead records
    int32_t focus;                 // the camera's object
    std::vector<int32_t> slots;    // the free slots
    int32_t frames;                // playing frames run
    std::vector<int32_t> objects;  // records whose objects are left
    size_t entitiesAfter;
    std::vector<int32_t> slotsAfter;
  };
  const Case cases[] = {
      {"one frame does nothing", 3, {2}, 0, {2}, 1, {0, 1, 2}, 3, {2}},
      {"the second frame deletes the last record", 3, {2}, 0, {2}, 2, {0, 1}, 2, {}},
      {"a slot in the middle: its object goes, it stays listed", 4, {1}, 0, {1}, 6, {0, 2, 3}, 4, {1}},
      {"only the player's index: nothing deleted", 3, {}, 0, {0}, 6, {0, 1, 2}, 3, {0}},
      {"the focus object's record is kept", 3, {2}, 2, {2}, 6, {0, 1, 2}, 3, {2}},
      {"slots taken in turn, the list shrinking from its end", 4, {2, 3}, 0, {3, 2}, 6, {0, 1}, 2, {}},
      // An index listed twice, or one at or past the end, is passed over.
      {"the last index listed twice", 3, {2}, 0, {2, 2}, 6, {0, 1}, 2, {2}},
      {"an index past the end", 3, {}, 0, {7}, 6, {0, 1, 2}, 3, {7}},
      {"a listed record that lives again", 3, {}, 0, {2}, 6, {0, 1, 2}, 3, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramObjects();
    g_ScratchObject.objectId = tyn_test::kScratchObjectId;
    for (int32_t i = 0; i < c.entities; ++i)
      AddEntity(i == 0 ? kKindFighter : kKindShuttle, Vector3(0, 0, 50.0f * i));
    for (int32_t d : c.dead) Entity(d).alive = false;
    g_Game.playerIndex = 0;
    g_Game.focusIndex = c.focus;
    g_Game.state = kStatePlaying;
    g_Game.freeSlots = c.slots;

    for (int32_t f = 0; f < c.frames; ++f) g_Game.UpdatePlaying();

    std::vector<int32_t> objects;
    for (int32_t i = 0; i < c.entities; ++i) {
      if (TYN::GetObjectExists(kFirstEntityObject + uint32_t(i))) objects.push_back(i);
    }
    EXPECT_EQ(objects, c.objects);
    EXPECT_EQ(g_Game.entities.objects.size(), c.entitiesAfter);
    EXPECT_EQ(g_Game.freeSlots, c.slotsAfter);
    // A record whose object went keeps ID 0.
    for (size_t i = 0; i < g_Game.entities.objects.size(); ++i) {
      const bool kept = TYN::GetObjectExists(kFirstEntityObject + uint32_t(i));
      EXPECT_EQ(Entity(int32_t(i)).objectId != 0, kept) << "record " << i;
    }
    const std::vector<std::string> reports = Reports();
    EXPECT_TRUE(reports.empty()) << reports.front();
  }
}

TEST_F(Frames, HologramLightsFollowTheirObjectsAndALightOfZeroIsPassedOver)
{
  // A station turned 90 degrees about Y: its local Z is the world's X.
  const int32_t station = AddEntity(kKindStation, Vector3(100, 0, 0), 10, Vector3(0, 90, 0));
  TYN::CreatePointLight(3, 0, 0, 0, 300, 255, 255, 255);
  HoloLight light;
  light.entityIndex = station;
  light.offset = Vector3(0, 2, 5);
  light.lightId = 3;
  HoloLight none = light;
  none.lightId = 0;
  g_Game.holoLights = {none, light};

  g_Game.UpdatePlaying();

  const cPointLight* placed = TYN::g_PointLights.GetItem(3);
  ASSERT_NE(placed, nullptr);
  EXPECT_NEAR(placed->m_fX, 105, 1e-3f);
  EXPECT_NEAR(placed->m_fY, 2, 1e-3f);
  EXPECT_NEAR(placed->m_fZ, 0, 1e-3f);
  const std::vector<std::string> reports = Reports();
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(Frames, TheSmartPauseCountsDownThirtyPlayingFramesThenPauses)
{
  g_InputLayer.pauseCountdown = 30;
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE(frame);
    TYN::GetPrintBuffer().Clear();
    g_Game.UpdatePlaying();
    EXPECT_EQ(std::string(TYN::GetPrintBuffer().GetStr()), "Pausing ...\n");
    EXPECT_EQ(g_InputLayer.pauseCountdown, 30 - frame);
    EXPECT_EQ(g_Game.GetState(), frame < 30 ? kStatePlaying : kStatePaused);
  }
  // Paused: no countdown, no text, nothing moves.
  TYN::GetPrintBuffer().Clear();
  const uint8_t parity = g_Game.frameParity;
  g_Game.UpdatePaused();
  EXPECT_EQ(std::string(TYN::GetPrintBuffer().GetStr()), "");
  EXPECT_EQ(g_Game.frameParity, parity);
  EXPECT_TRUE(Reports().empty());
}

// The camera placed by the camera update, its local position is the offset
// of the world position from the focus object's, and it ends the frame there.
TEST_F(Frames, TheCameraWorldPositionTakesTheCameraOffsetAndTheCameraStays)
{
  struct Case {
    const char* what;
    bool paused;
  };
  for (const Case& c : {Case{"playing", false}, Case{"paused", true}}) {
    SCOPED_TRACE(c.what);
    MoveEntity(0, Vector3(10, 20, 30));
    Entity(0).speed = 0;
    TYN::SetCameraPosition(1, 3, -4, 5);
    const uint8_t parity = g_Game.frameParity;
    if (c.paused) g_Game.UpdatePaused();
    else g_Game.UpdatePlaying();
    const Vector3 offset = g_Game.cameraLocalOffset;
    EXPECT_FLOAT_EQ(g_Game.cameraWorldPos.x.Value(), Entity(0).position.x.Value() + offset.x);
    EXPECT_FLOAT_EQ(g_Game.cameraWorldPos.y.Value(), Entity(0).position.y.Value() + offset.y);
    EXPECT_FLOAT_EQ(g_Game.cameraWorldPos.z.Value(), Entity(0).position.z.Value() + offset.z);
    EXPECT_FLOAT_EQ(TYN::GetCameraX(1), offset.x);
    EXPECT_FLOAT_EQ(TYN::GetCameraY(1), offset.y);
    EXPECT_FLOAT_EQ(TYN::GetCameraZ(1), offset.z);
    EXPECT_EQ(g_Game.frameParity, c.paused ? parity : uint8_t(1 - parity));
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Frames, PausedFlashesFaceTheCamera)
{
  MakeObject(40, Vector3(0, 0, 10));
  Flash flash;
  flash.objectId = 40;
  g_Game.flashes.items = {flash};
  TYN::SetCameraRotation(1, 10, 20, 0);
  g_Game.state = kStatePaused;
  g_Game.UpdatePaused();
  EXPECT_NEAR(TYN::GetObjectAngleX(40), 10, 1e-3f);
  EXPECT_NEAR(TYN::GetObjectAngleY(40), 20, 1e-3f);
  EXPECT_NEAR(TYN::GetObjectAngleZ(40), 0, 1e-3f);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Frames, TheWarmUpEndsInThePlayingStateAndEscapeIsLookedAtAfterIt)
{
  struct Case {
    const char* what;
    bool escape;
  };
  for (const Case& c : {Case{"no key", false}, Case{"Escape held", true}}) {
    SCOPED_TRACE(c.what);
    g_Game.state = kStateWarmup;
    g_Universe.skyReady = false;
    g_Game.warmupSkyReady = false;
    if (c.escape) TYN::KeyDown(27);
    EXPECT_EQ(g_Game.UpdateWarmup(), !c.escape);
    EXPECT_EQ(g_Game.GetState(), kStatePlaying);
    EXPECT_TRUE(g_Universe.skyReady);
    EXPECT_TRUE(g_Game.warmupSkyReady);
    TYN::ClearKeyStates();
  }
  EXPECT_TRUE(Reports().empty());
}

// A sky that never finishes (a stage that does no work, short of the stage
// count) would hold the warm-up for ever: the pass limit reports it and the
// game goes on playing.
TEST_F(Frames, AWarmUpThatNeverFinishesIsReportedAndPlayingGoesOn)
{
  g_Game.state = kStateWarmup;
  g_Universe.skyReady = false;
  g_Game.warmupSkyReady = false;
  const int32_t stage = g_Universe.sky.stage, stageCount = g_Universe.sky.stageCount;
  g_Universe.sky.stage = 2;
  g_Universe.sky.stageCount = 3;
  EXPECT_TRUE(g_Game.UpdateWarmup());
  EXPECT_EQ(g_Game.GetState(), kStatePlaying);
  EXPECT_EQ(Reports(),
            std::vector<std::string>{"The world's generation did not finish; the game goes on without it."});
  // The sky generator is program-wide: the next test's warm-up finds it as it was.
  g_Universe.sky.stage = stage;
  g_Universe.sky.stageCount = stageCount;
}

}  // namespace
