// 2D particle emitters: emission, the ring of slots, ageing under forces and
// key frames, and the draw, read back by pixels, with its screen-edge cut.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/run/FrameDriver.h"
#include "core/base/MathCommands.h"
#include "render/ImageCommands.h"
#include "scene2d/Particles2D.h"
#include "scene2d/Scene2DGL.h"

namespace {

using tyn_test::RGB;

// The next update emits exactly one particle, and later ones none.
void OneParticle(cParticles& emitter)
{
  emitter.m_fFrequency = 0;
  emitter.m_fEmitAccumulator = 1;
  emitter.m_fLife = 10;
}

int Alive(cParticles& emitter)
{
  int alive = 0;
  for (int i = 0; i < emitter.GetSlotCount(); ++i) alive += emitter.GetSlot(i).m_bAlive;
  return alive;
}

TEST(Particles2D, EmissionFollowsTheFrequencyAndTheLimit)
{
  struct Case {
    const char* name;
    float frequency;
    int maxEmit, emittedBefore;
    std::vector<float> updates;  // frame times
    int emitted;
  };
  const Case cases[] = {
      {"ThirtyASecondForATenth", 30, -1, 0, {0.1f}, 3},
      {"FractionsAccumulate", 1, -1, 0, std::vector<float>(19, 0.05f), 0},
      {"UntilAWholeOneIsOwed", 1, -1, 0, std::vector<float>(21, 0.05f), 1},
      {"NoTimeNoParticles", 30, -1, 0, {0.0f, -1.0f}, 0},
      {"ALimitOfNone", 30, 0, 0, {1.0f}, 0},
      // The limit is tested once an update.
      {"OneUpdateEmitsPastTheLimit", 10, 5, 4, {1.0f}, 14},
      {"AReachedLimitStopsEmission", 10, 5, 14, {1.0f}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cParticles emitter(100);
    emitter.m_fFrequency = c.frequency;
    emitter.m_iMaxEmit = c.maxEmit;
    emitter.m_iEmitted = c.emittedBefore;
    for (float dt : c.updates) emitter.Update(dt);
    EXPECT_EQ(emitter.m_iEmitted, c.emitted);
  }
}

TEST(Particles2D, MoreParticlesThanSlotsOverwriteTheOldest)
{
  cParticles emitter(3);
  emitter.m_fFrequency = 1;
  emitter.m_fDirectionX = 1;
  emitter.m_fDirectionY = 0;
  emitter.m_fLife = 100;
  emitter.Update(2);  // two particles, moved 2 each
  EXPECT_EQ(emitter.m_iNextSlot, 2);
  emitter.Update(3);  // three more: slot 2, then 0 and 1 again
  EXPECT_EQ(emitter.m_iNextSlot, 2);
  EXPECT_EQ(emitter.m_iEmitted, 5);
  EXPECT_EQ(Alive(emitter), 3);
  // The overwritten slots hold the new particles: aged 3, moved 3; slot 2
  // aged 3 too.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(emitter.GetSlot(i).m_fAge, 3);
}

TEST(Particles2D, AParticlePastItsLifeMovesOnceMoreAndThenRests)
{
  cParticles emitter(4);
  emitter.m_fFrequency = 2;  // one particle in the first half second
  emitter.m_iMaxEmit = 1;
  emitter.m_fDirectionX = 10;
  emitter.m_fDirectionY = 0;
  emitter.m_fLife = 1;
  emitter.Update(0.5f);
  const cParticle& p = emitter.GetSlot(0);
  EXPECT_FLOAT_EQ(p.m_fX, 5);
  emitter.Update(0.75f);  // age 1.25: dies, but moves
  EXPECT_EQ(p.m_bAlive, 0);
  EXPECT_FLOAT_EQ(p.m_fX, 12.5f);
  EXPECT_EQ(emitter.m_bAnyAlive, 1);
  emitter.Update(0.5f);
  EXPECT_FLOAT_EQ(p.m_fX, 12.5f);
  EXPECT_EQ(emitter.m_bAnyAlive, 0);
}

TEST(Particles2D, ColourAndScaleFollowTheirKeys)
{
  struct Case {
    const char* name;
    bool interpolate;
    float age;
    unsigned int colour;  // red in the lowest byte
    float scale;
  };
  // Red at 0, blue at 1; scale 1 at 0, 3 at 1. Each particle is emitted and
  // aged to the age in one update.
  const Case cases[] = {
      {"BlendedHalfWay", true, 0.5f, 0xFF7F007F, 2},
      // Past the last key there is nothing to blend to: the colour stays.
      {"BlendedAtTheLastKey", true, 1.0f, 0xFF0000FF, 1},
      {"SteppedHalfWay", false, 0.5f, 0xFF0000FF, 2},
      {"SteppedJustBeforeTheSecondKey", false, 0.99f, 0xFF0000FF, 2.98f},
      {"SteppedAtTheSecondKey", false, 1.0f, 0xFFFF0000, 1},
      // The key past the search limit is not taken even once a particle is
      // older than it.
      {"SteppedLongPastTheSearchLimit", false, 30000.0f, 0xFFFF0000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cParticles emitter(4);
    OneParticle(emitter);
    emitter.m_bInterpolateColour = c.interpolate ? 1 : 0;
    // Out of order, and a key past the search limit that is never used.
    emitter.m_ColourKeys = {{1, 0, 0, 255, 255}, {0, 255, 0, 0, 255}, {20000, 0, 255, 0, 255}};
    emitter.m_ScaleKeys = {{1, 3}, {0, 1}};
    emitter.Update(c.age);
    const cParticle& p = emitter.GetSlot(0);
    EXPECT_EQ(p.m_iColour, c.colour);
    EXPECT_FLOAT_EQ(p.m_fScale, c.scale);
  }
}

TEST(Particles2D, ANewParticleStartsWithTheEarliestKeys)
{
  cParticles emitter(4);
  OneParticle(emitter);
  emitter.m_ColourKeys = {{0.5f, 1, 2, 3, 4}, {0.25f, 10, 20, 30, 40}, {0.25f, 9, 9, 9, 9}};
  emitter.m_ScaleKeys = {{0.5f, 5}, {0.25f, 7}};
  emitter.Update(1e-6f);
  const cParticle& p = emitter.GetSlot(0);
  EXPECT_EQ(p.m_iColour, 0x281E140Au);  // the first of the two at 0.25
  EXPECT_FLOAT_EQ(p.m_fScale, 7);

  cParticles plain(2);
  OneParticle(plain);
  plain.Update(1e-6f);
  EXPECT_EQ(plain.GetSlot(0).m_iColour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(plain.GetSlot(0).m_fScale, 1);
}

TEST(Particles2D, ForcesActWithinTheirAgeWindow)
{
  cParticles emitter(2);
  OneParticle(emitter);
  emitter.m_fDirectionY = 0;
  emitter.m_Forces = {{0, 1, 0, 10}, {1, 2, 4, 0}};
  const cParticle& p = emitter.GetSlot(0);
  emitter.Update(0.5f);  // age 0.5: the first force
  EXPECT_FLOAT_EQ(p.m_fVY, 5);
  EXPECT_FLOAT_EQ(p.m_fVX, 0);
  emitter.Update(0.5f);  // age 1: the second, not the first (its end is open)
  EXPECT_FLOAT_EQ(p.m_fVY, 5);
  EXPECT_FLOAT_EQ(p.m_fVX, 2);
}

TEST(Particles2D, RandomPlacementSpeedAndTurnComeFromTheEngineGenerator)
{
  // Seed 1 gives the values 41, 51235, 6334, 59268.
  TYN::SetRandomSeed(1);
  cParticles emitter(2);
  emitter.m_fX = 100;
  emitter.m_fY = 200;
  emitter.m_fAreaX1 = 0;
  emitter.m_fAreaX2 = 65535;
  emitter.m_fAreaY1 = -65535;
  emitter.m_fAreaY2 = 0;
  emitter.m_fDirectionX = 10;
  emitter.m_fDirectionY = 0;
  emitter.m_fSpeedMin = 0;
  emitter.m_fSpeedMax = 65535;
  emitter.m_fAngularVelocityMin = 0;
  emitter.m_fAngularVelocityMax = 65535;
  OneParticle(emitter);
  emitter.Update(1e-30f);
  const cParticle& p = emitter.GetSlot(0);
  EXPECT_NEAR(p.m_fX, 100 + 41, 0.01);
  EXPECT_NEAR(p.m_fY, 200 - 65535 + 51235, 0.01);
  EXPECT_NEAR(p.m_fVX, 10 * 6334, 0.1);
  EXPECT_FLOAT_EQ(p.m_fVY, 0);
  EXPECT_NEAR(p.m_fAngularVelocity, 59268, 0.01);

  // Facing the direction: along the velocity, a quarter turn on once it
  // ages.
  cParticles facing(2);
  facing.m_fDirectionX = 0;
  facing.m_fDirectionY = 10;
  facing.m_bFaceDirection = 1;
  OneParticle(facing);
  facing.Update(1e-30f);
  EXPECT_FLOAT_EQ(facing.GetSlot(0).m_fAngle, 3.14159274f);
}

TEST(Particles2D, SetColorClampsAndPacksRedLowest)
{
  cParticle p;
  p.SetColor(300, 1, 2, 3);
  EXPECT_EQ(p.m_iColour, 0x030201FFu);
}

// --- drawing -----------------------------------------------------------------------

class Particles2DDraw : public tyn_test::Scene2DGLTest {
 protected:
  // A red emitter of 10-unit particles fixed to the screen.
  static void Red(cParticles& emitter)
  {
    emitter.m_bFixedToScreen = 1;
    emitter.m_iTransparency = 0;
    emitter.m_fLife = 10;
    emitter.m_ColourKeys = {{0, 255, 0, 0, 255}};
  }
};

TEST_F(Particles2DDraw, EmittedParticlesDrawWhereTheyHaveMoved)
{
  TYN::SetRandomSeed(1);  // first value 41
  cParticles emitter(8);
  Red(emitter);
  emitter.m_fX = 100;
  emitter.m_fY = 120;
  emitter.m_fAreaX1 = 0;
  emitter.m_fAreaX2 = 65535;
  emitter.m_fDirectionX = 100;
  emitter.m_fDirectionY = 0;
  emitter.m_fFrequency = 2;
  emitter.m_iMaxEmit = 1;
  emitter.Update(0.5f);  // spawned at x 141, moved 50
  TYN::particleCount = 0;
  emitter.Draw();
  EXPECT_EQ(TYN::particleCount, 1u);
  EXPECT_EQ(Pixel(191, 120), tyn_test::kRed);
  EXPECT_EQ(Pixel(187, 116), tyn_test::kRed);
  EXPECT_EQ(Pixel(197, 120), tyn_test::kBlack);
  EXPECT_EQ(Pixel(141, 120), tyn_test::kBlack);

  // Past its life it is no longer drawn.
  TYN::ClearScreen();
  emitter.m_fLife = 0.75f;
  emitter.Update(0.5f);
  emitter.Update(0.5f);
  emitter.Draw();
  EXPECT_EQ(Pixel(291, 120), tyn_test::kBlack);
  EXPECT_EQ(Pixel(241, 120), tyn_test::kBlack);
}

TEST_F(Particles2DDraw, TheImageAndTheViewApply)
{
  SolidImage(31, 4, 4, tyn_test::kGreen);
  cParticles emitter(2);
  Red(emitter);
  emitter.m_ColourKeys.clear();  // white: the image's own colour
  emitter.m_bFixedToScreen = 0;
  emitter.m_iImageID = 31;
  emitter.m_pImage = TYN::GetImagePtr(31);
  emitter.m_fX = 60;
  emitter.m_fY = 60;
  emitter.m_fDirectionY = 0;
  OneParticle(emitter);
  emitter.Update(1e-6f);
  emitter.Draw();
  EXPECT_EQ(Pixel(60, 60), tyn_test::kGreen);
  EXPECT_EQ(Pixel(67, 60), tyn_test::kBlack);

  // When the image under the ID is no longer the emitter's, both are
  // dropped: plain white.
  TYN::ClearScreen();
  emitter.m_pImage = nullptr;
  emitter.Draw();
  EXPECT_EQ(emitter.m_iImageID, 0u);
  EXPECT_EQ(Pixel(60, 60), tyn_test::kWhite);
}

TEST_F(Particles2DDraw, AParticleAtTheScreenEdgePlusItsMarginIsStillDrawn)
{
  // Half-size 50: a margin of 1.42 x 50 = 71 round the 320 x 240 screen.
  struct Case {
    const char* name;
    float x, y;
    unsigned int drawn;
  };
  const Case cases[] = {
      {"RightAtTheMargin", 391, 120, 1}, {"RightPastIt", 392, 120, 0},      {"LeftAtTheMargin", -71, 120, 1},
      {"LeftPastIt", -72, 120, 0},       {"BelowAtTheMargin", 160, 311, 1}, {"BelowPastIt", 160, 312, 0},
      {"AboveAtTheMargin", 160, -71, 1}, {"AbovePastIt", 160, -72, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cParticles emitter(1);
    Red(emitter);
    emitter.m_fSize = 100;
    emitter.m_fDirectionY = 0;
    OneParticle(emitter);
    emitter.Update(1e-6f);
    emitter.GetSlot(0).m_fX = c.x;
    emitter.GetSlot(0).m_fY = c.y;
    TYN::particleCount = 0;
    emitter.Draw();
    EXPECT_EQ(TYN::particleCount, c.drawn);
  }
}

TEST_F(Particles2DDraw, NewerParticlesDrawOverOlderOnes)
{
  cParticles emitter(3);
  Red(emitter);
  emitter.m_ColourKeys.clear();
  emitter.m_fDirectionY = 0;
  emitter.m_fFrequency = 1;
  emitter.m_fX = 100;
  emitter.m_fY = 100;
  emitter.Update(3);  // slots 0, 1, 2; next slot 0
  emitter.GetSlot(0).SetColor(255, 0, 0, 255);
  emitter.GetSlot(1).SetColor(0, 255, 0, 255);
  emitter.GetSlot(2).SetColor(0, 0, 255, 255);
  // Oldest to newest is 0, 1, 2: the newest is drawn first, so the oldest
  // ends on top with depth testing off.
  emitter.Draw();
  EXPECT_EQ(Pixel(100, 100), tyn_test::kRed);
}

TEST_F(Particles2DDraw, MoreParticlesThanSixteenBitIndicesReachStillDraw)
{
  // 16400 quads: the indices of one draw would wrap past quad 16383, and the
  // last quads would be drawn over the first ones.
  cParticles emitter(16400);
  Red(emitter);
  emitter.m_fDirectionY = 0;
  emitter.m_fX = emitter.m_fY = 10;
  OneParticle(emitter);
  emitter.m_fEmitAccumulator = 16400;
  emitter.Update(1e-6f);
  ASSERT_EQ(emitter.m_iNextSlot, 0);
  // Slot 0 holds the oldest particle, which is drawn last.
  emitter.GetSlot(0).m_fX = emitter.GetSlot(0).m_fY = 200;
  TYN::particleCount = 0;
  emitter.Draw();
  EXPECT_EQ(TYN::particleCount, 16400u);
  EXPECT_EQ(Pixel(200, 200), tyn_test::kRed);
  EXPECT_EQ(Pixel(10, 10), tyn_test::kRed);
}

}  // namespace
