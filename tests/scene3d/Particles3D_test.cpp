// 3D particle emitters: emission into the ring with its accumulator and
// limit, ageing with forces and keyframes, the spread of new particles
// (without GL); and their quads drawn through camera 1 and read back,
// textured, untextured once the image is gone, and beyond 16384 quads.
#include <cmath>
#include <memory>

#include "Scene3DGL.h"
#include "core/run/FrameDriver.h"
#include "render/ImageCommands.h"
#include "scene3d/Particles3D.h"

namespace {

using Emitter = c3DParticles;

void ExpectParticleVec(const Vector3& expected, const Vector3& v)
{
  EXPECT_NEAR(expected.x, v.x, 1e-4f);
  EXPECT_NEAR(expected.y, v.y, 1e-4f);
  EXPECT_NEAR(expected.z, v.z, 1e-4f);
}

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

int Alive(const Emitter& e)
{
  int n = 0;
  for (uint32_t s = 0; s < e.GetCapacity(); ++s) n += e.GetParticle(s).m_bAlive;
  return n;
}

}  // namespace

TEST(Particles3DTest, TheAccumulatorEmitsWholeParticlesUpToTheLimit)
{
  struct Case {
    float frequency;
    int maxCount;
    std::vector<float> dts;
    int emitted;
    float left;
  };
  const Case cases[] = {
      {30, -1, {0.05f}, 1, 0.5f},      // 1.5: one out, half carried
      {30, -1, {0.05f, 0.05f}, 3, 0},  // then 2 more
      {30, 3, {0.1f, 0.1f}, 3, 0},     // no growth once 3 are out
      {30, 2, {0.1f, 0.1f}, 3, 0},     // a frame below the limit empties its accumulator
      {30, -1, {0, -1}, 0, 0},         // no time, no emission
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxCount);
    Emitter e(8);
    e.m_fFrequency = c.frequency;
    e.m_iMaxCount = c.maxCount;
    for (float dt : c.dts) e.Update(dt);
    EXPECT_EQ(c.emitted, e.m_iEmitted);
    EXPECT_NEAR(c.left, e.m_fAccumulator, 1e-5f);
    EXPECT_EQ((uint32_t)c.emitted % 8, e.m_iNextSlot);
  }
  // An emitter that is not active does nothing.
  Emitter idle(8);
  idle.m_iFlags &= ~Emitter::kActive;
  idle.Update(1);
  EXPECT_EQ(0, idle.m_iEmitted);
}

TEST(Particles3DTest, ParticlesAgeMoveAndTakeTheirKeyframes)
{
  Emitter e(2);
  e.m_Position.Set(1, 2, 3);
  e.m_StartMin.Set(0, 1, 0);
  e.m_StartMax.Set(0, 1, 0);  // one point: no random offset
  e.m_Direction.Set(0, 0, 2);
  e.m_fMinSpeed = e.m_fMaxSpeed = 1.5f;
  e.m_fLife = 2.5f;
  e.m_fFrequency = 1;
  e.m_iFlags |= Emitter::kInterpolate;
  e.m_ColorKeys = {{2, 0, 0, 255, 255}, {0, 255, 0, 0, 255}, {10000, 9, 9, 9, 9}};
  e.m_SizeKeys = {{0, 1}, {2, 3}};
  e.m_Forces = {{0.5f, 1.5f, Vector3(0, -2, 0)}};
  e.Update(1);  // emitted and aged by the same second
  const c3DParticle& p = e.GetParticle(0);
  ASSERT_TRUE(p.m_bAlive);
  EXPECT_FLOAT_EQ(1, p.m_fAge);
  // Half red, half blue, each channel's whole part.
  EXPECT_EQ(Rgba(127, 0, 127, 255), p.m_iColor);
  EXPECT_FLOAT_EQ(2, p.m_fSize);
  // Velocity (0, 0, 3); at age 1 the force of ages 0.5 to 1.5 acts for the
  // whole second.
  ExpectParticleVec(Vector3(0, -2, 3), p.m_Velocity);
  ExpectParticleVec(Vector3(1, 1, 6), p.m_Position);

  // Without interpolation the colour holds until the next keyframe's age.
  e.m_iFlags &= ~Emitter::kInterpolate;
  e.m_fFrequency = 0;
  e.Update(0.5f);
  EXPECT_EQ(Rgba(255, 0, 0, 255), p.m_iColor);
  e.Update(0.5f);
  EXPECT_EQ(Rgba(0, 0, 255, 255), p.m_iColor);
  EXPECT_FLOAT_EQ(2.5f, p.m_fSize);  // from the last size key on it stays

  // Past its life it still moves this frame, and lives no more.
  const Vector3 before = p.m_Position;
  e.Update(1);
  EXPECT_FALSE(p.m_bAlive);
  EXPECT_TRUE(e.AnyAlive());
  ExpectParticleVec(before + p.m_Velocity, p.m_Position);
  e.Update(1);
  EXPECT_FALSE(e.AnyAlive());

  // Without keyframes: opaque white and size 1. Slots are reused in ring
  // order, alive or not.
  Emitter plain(2);
  plain.m_fFrequency = 3;
  plain.Update(1);
  EXPECT_EQ(3, plain.m_iEmitted);
  EXPECT_EQ(1u, plain.m_iNextSlot);
  EXPECT_EQ(0xFFFFFFFFu, plain.GetParticle(0).m_iColor);
  EXPECT_FLOAT_EQ(1, plain.GetParticle(1).m_fSize);
  EXPECT_EQ(2, Alive(plain));
}

TEST(Particles3DTest, NewParticlesSpreadWithinTheAnglesAtTheDirectionsSpeed)
{
  Emitter e(64);
  e.m_Direction.Set(0, 0, 5);
  e.m_fSpread1 = 60;
  e.m_fFrequency = 64;
  e.m_StartMin.Set(-1, 0, 0);
  e.m_StartMax.Set(1, 0, 0);
  e.Update(1);
  ASSERT_EQ(64, e.m_iEmitted);
  float lowest = 1, highest = -1;
  for (uint32_t s = 0; s < 64; ++s) {
    const c3DParticle& p = e.GetParticle(s);
    const Vector3& v = p.m_Velocity;
    EXPECT_NEAR(5, v.Length(), 1e-3f);
    EXPECT_NEAR(0, v.y, 1e-3f);  // no second spread: level
    EXPECT_GE(v.z, 5 * std::cos(30.5f * 3.1415927f / 180));
    lowest = std::min(lowest, v.x);
    highest = std::max(highest, v.x);
    // Started from the box, and moved one second along the velocity.
    EXPECT_LE(std::fabs(p.m_Position.x - v.x), 1.0001f);
  }
  // Both sides are reached.
  EXPECT_LT(lowest, -1);
  EXPECT_GT(highest, 1);
}

namespace {

class Particles3DDrawTest : public tyn_test::Scene3DGLTest {
 protected:
  void SetUp() override
  {
    Scene3DGLTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    cShader::CreateDefaultShaders();
    TYN::particleCount = 0;
  }
  void TearDown() override
  {
    TYN::DeleteImage(kImage);
    Scene3DGLTest::TearDown();
  }
  // One particle alive at a place, facing camera 1, without motion.
  static void Place(Emitter& e, uint32_t slot, const Vector3& where, float size)
  {
    c3DParticle& p = e.GetParticle(slot);
    p.m_Position = where;
    p.m_fSize = size;
    p.m_bAlive = 1;
    p.m_fAge = 0;
  }
  static void Settle(Emitter& e)
  {
    e.m_fFrequency = 0;
    e.m_fLife = 100;
    e.Update(0.001f);  // ages them: some particle is alive
  }

  static const unsigned int kImage = 40;
};

}  // namespace

TEST_F(Particles3DDrawTest, QuadsFaceTheCameraTexturedUntilTheImageGoes)
{
  cImage* red = new cImage();
  const unsigned char pixels[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  red->LoadFromData(2, 2, pixels, cImage::FORMAT_RGBA);
  TYN::g_Images.AddItem(red, kImage);

  Emitter e(4);
  e.m_fSize = 2;
  e.m_iTransparency = 0;
  Place(e, 0, Vector3(0, 0, 0), 2);
  Settle(e);
  e.SetImage(kImage, red);
  e.Draw();
  EXPECT_EQ(1u, TYN::particleCount);
  // A quad of side 4 at the origin: red in the middle, black at the edge.
  ExpectPixel(32, 32, {255, 0, 0});
  ExpectPixel(4, 32, {0, 0, 0});

  TYN::DeleteImage(kImage);
  Clear();
  e.Draw();
  EXPECT_EQ(nullptr, e.GetImage());
  EXPECT_EQ(0u, e.GetImageID());
  ExpectPixel(32, 32, {255, 255, 255});

  // Behind the camera: not sent.
  Clear();
  Place(e, 0, Vector3(0, 20, -40), 2);
  e.Draw();
  EXPECT_EQ(2u, TYN::particleCount);
  ExpectPixel(32, 32, {0, 0, 0});
}

TEST_F(Particles3DDrawTest, MoreThan16384QuadsAreAllDrawnWhereTheyAre)
{
  // 16385 particles: the last one drawn (the oldest, slot 0) on the right,
  // the others on the left. Its vertices are numbered past 65535.
  Emitter e(16385);
  e.m_iTransparency = 0;
  for (uint32_t s = 1; s < e.GetCapacity(); ++s) Place(e, s, Vector3(-4, 0, 0), 3);
  Place(e, 0, Vector3(4, 0, 0), 3);
  Settle(e);
  e.Draw();
  EXPECT_EQ(16385u, TYN::particleCount);
  int left = 0, right = 0;
  for (int x = 0; x < 64; ++x) (x < 32 ? left : right) += Pixel(x, 32)[0] == 255;
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}
