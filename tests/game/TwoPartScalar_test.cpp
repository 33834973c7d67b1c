// Two-part world coordinates: the carry between the parts at the edges of
// the remainder, the conversions to floats, and differences far from the
// origin.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/app/Game.h"
#include "game/world/TwoPartScalar.h"

namespace {

TwoPartScalar Make(double high, float low)
{
  TwoPartScalar s;
  s.high = high;
  s.low = low;
  return s;
}

void ExpectParts(const TwoPartScalar& s, double high, float low)
{
  EXPECT_EQ(s.high, high);
  EXPECT_FLOAT_EQ(s.low, low);
}

TEST(TwoPartScalar, NormaliseCarriesTheRemainder)
{
  struct Case {
    float low;
    double high;
    float normalLow;
  };
  const Case cases[] = {
      {2500, 12, 500},        {-1, 9, 999},  {-2500, 7, 500},    {1000, 11, 0},      {0, 10, 0},
      {999.75f, 10, 999.75f}, {-1000, 9, 0}, {-0.00001f, 10, 0}, {2e9f, 2000010, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    TwoPartScalar s = Make(10, c.low);
    s.Normalise();
    ExpectParts(s, c.high, c.normalLow);
  }

  // A remainder that is not a number ends the carry and stays.
  TwoPartScalar bad = Make(3, std::numeric_limits<float>::quiet_NaN());
  bad.Normalise();
  EXPECT_EQ(bad.high, 3);
  EXPECT_TRUE(std::isnan(bad.low));
}

TEST(TwoPartScalar, ConstructionThousandsAndConversions)
{
  TwoPartScalar s(1234.5f);
  ExpectParts(s, 1, 234.5f);
  EXPECT_FLOAT_EQ(s.Value(), 1234.5f);
  ExpectParts(TwoPartScalar(-0.5f), -1, 999.5f);

  TwoPartScalar t;
  t.SetThousands(2.5);
  ExpectParts(t, 2, 500);
  t.SetThousands(-2.5);
  ExpectParts(t, -3, 500);
  // A fraction just below 1 rounds to 1000 as a float and is carried.
  t.SetThousands(2.9999999999);
  ExpectParts(t, 3, 0);

  EXPECT_FLOAT_EQ(Make(12, 500).ScaledValue(), 1.25f);
  EXPECT_FLOAT_EQ(Make(-3, 500).ScaledValue(), -0.25f);
  EXPECT_FLOAT_EQ(Make(-1, 990).Value(), -10);
}

TEST(TwoPartScalar, ArithmeticNormalisesEachResult)
{
  ExpectParts(Make(0, 0.75f) + 999.5f, 1, 0.25f);
  ExpectParts(Make(5, 0) - Make(5, 10), -1, 990);
  EXPECT_FLOAT_EQ((Make(5, 0) - Make(5, 10)).Value(), -10);
  ExpectParts(Make(2, 1) - 2.0f, 1, 999);

  TwoPartScalar a = Make(1, 600);
  ExpectParts(a += Make(2, 700), 4, 300);
  ExpectParts(a, 4, 300);
  ExpectParts(a -= Make(1, 400), 2, 900);
  ExpectParts(a += 150.0f, 3, 50);
  a.Add(-2051);
  ExpectParts(a, 0, 999);

  // A distance goes into the remainder only: the operands stay as they were.
  TwoPartScalar b = Make(7, 10);
  TwoPartScalar c = b + 5000;
  ExpectParts(b, 7, 10);
  ExpectParts(c, 12, 10);
}

TEST(TwoPartScalar, DifferencesFarFromTheOriginKeepTheMetre)
{
  // Two points 1.5 x 10^11 units out, 12.25 units apart along x.
  TwoPartScalar far;
  far.SetThousands(150000000.0);
  TwoPartScalar near = far + 12.25f;
  EXPECT_FLOAT_EQ((near - far).Value(), 12.25f);
  EXPECT_FLOAT_EQ((far - near).Value(), -12.25f);
  // Converted whole, the position has lost the metre.
  EXPECT_NE(near.Value() - far.Value(), 12.25f);

  // 2 x 10^8 kilometres: a float cannot hold the whole value to the metre.
  TwoPartScalar distant = Make(200000000.0, 123.5f);
  EXPECT_NE(double(distant.Value()), 200000000123.5);

  BigPosition camera;
  camera.x = far;
  camera.y = Make(-4, 999.5f);
  camera.z = Make(3, 0);
  BigPosition ship;
  ship.x = near;
  ship.y = Make(-3, 0.5f);
  ship.z = Make(2, 999);
  g_Game.cameraWorldPos = camera;
  Vector3 relative = ship.ToCameraRelative();
  g_Game.cameraWorldPos = BigPosition();
  EXPECT_FLOAT_EQ(relative.x, 12.25f);
  EXPECT_FLOAT_EQ(relative.y, 1.0f);
  EXPECT_FLOAT_EQ(relative.z, -1.0f);
}

}  // namespace
