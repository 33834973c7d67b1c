// Queued lines, boxes and ellipses: the segments they queue on the device
// pixel grid, the queue's growth, and the pixels they light.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Scene2DGL.h"
#include "core/display/Display.h"
#include "core/base/MathCommands.h"
#include "scene2d/Lines2D.h"

namespace {

using tyn_test::kBlack;
using tyn_test::RGB;

struct Segment {
  float x1, y1, x2, y2;
  bool operator==(const Segment& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
};

std::vector<Segment> Queued()
{
  unsigned int count = 0;
  const float* v = TYN::GetQueuedLines(&count);
  std::vector<Segment> segments;
  for (unsigned int i = 0; i < count; ++i, v += 6) segments.push_back({v[0], v[1], v[3], v[4]});
  return segments;
}

// 640 x 480 virtual units on 320 x 240 pixels: two units per pixel.
class LineQueue : public ::testing::Test {
 protected:
  void SetUp() override
  {
    TYN::SetDeviceSize(320, 240);
    TYN::SetVirtualResolution(640, 480);
    TYN::ClearQueuedLines();
  }
  void TearDown() override { TYN::ClearQueuedLines(); }
};

TEST_F(LineQueue, GrowsByHalfFromAHundred)
{
  // The storage only grows: it is 100 lines from the first line on until
  // more are queued at once.
  const unsigned int before = TYN::GetQueuedLineCapacity();
  TYN::QueueLine(0, 0, 10, 0, 1, 1);
  const unsigned int capacity = TYN::GetQueuedLineCapacity();
  if (before <= 100) {
    EXPECT_EQ(capacity, 100u);
  }
  for (unsigned int i = 1; i < capacity; ++i) TYN::QueueLine(0, (float)i, 10, (float)i, 1, 1);
  EXPECT_EQ(TYN::GetQueuedLineCapacity(), capacity);
  TYN::QueueLine(0, (float)capacity, 10, (float)capacity, 1, 1);
  EXPECT_EQ(TYN::GetQueuedLineCapacity(), capacity * 3 / 2);  // 150 after 100
  const std::vector<Segment> lines = Queued();
  ASSERT_EQ(lines.size(), capacity + 1);
  EXPECT_EQ(lines[0], (Segment{0, 0, 10, 0}));  // kept across the growth
  EXPECT_EQ(lines[capacity], (Segment{0, (float)capacity, 10, (float)capacity}));
}

TEST_F(LineQueue, Lines)
{
  struct Case {
    const char* what;
    float x1, y1, x2, y2;
    Segment want;
  } cases[] = {
      // Pixel (5, 5) from the left edge of its centre row to its right edge.
      {"a point", 10, 10, 10, 10, {10, 11, 12, 11}},
      {"a point off the grid", 10.9f, 9.2f, 10.9f, 9.2f, {10, 11, 12, 11}},
      // Pixel centres 5.5 and 15.5, half a pixel further out at each end.
      {"across", 10, 10, 30, 10, {10, 11, 32, 11}},
      {"down", 10, 30, 10, 10, {11, 32, 11, 10}},
  };
  for (const Case& c : cases) {
    TYN::ClearQueuedLines();
    TYN::DrawLine(c.x1, c.y1, c.x2, c.y2, 10, 20, 30);
    ASSERT_EQ(Queued().size(), 1u) << c.what;
    EXPECT_EQ(Queued()[0], c.want) << c.what;
  }
  // Opaque, red in the lowest byte.
  const float* v = TYN::GetQueuedLines(nullptr);
  unsigned int colour1, colour2;
  std::memcpy(&colour1, &v[2], 4);
  std::memcpy(&colour2, &v[5], 4);
  EXPECT_EQ(colour1, 0xFF1E140Au);
  EXPECT_EQ(colour2, 0xFF1E140Au);
}

TEST_F(LineQueue, ShortLinesBecomeOnePixelAcross)
{
  TYN::QueueLine(7, 9, 8, 10, 1, 2);  // shorter than the pixel's diagonal
  TYN::QueueLine(7, 9, 7, 12, 1, 2);
  EXPECT_EQ(Queued(), (std::vector<Segment>{{7, 9, 9, 9}, {7, 9, 7, 12}}));
}

TEST_F(LineQueue, Boxes)
{
  const unsigned int c = TYN::MakeColor(255, 255, 255);
  TYN::DrawBox(10, 20, 10, 40, c, c, c, c, 0);
  TYN::DrawBox(10, 20, 30, 20, c, c, c, c, 1);
  EXPECT_TRUE(Queued().empty());

  // Given either way round, the same box.
  TYN::DrawBox(10, 20, 30, 40, c, c, c, c, 0);
  const std::vector<Segment> forward = Queued();
  TYN::ClearQueuedLines();
  TYN::DrawBox(30, 40, 10, 20, c, c, c, c, 0);
  EXPECT_EQ(Queued(), forward);
  TYN::ClearQueuedLines();
  TYN::DrawBox(10, 40, 30, 20, c, c, c, c, 0);
  EXPECT_EQ(Queued(), forward);
  ASSERT_EQ(forward.size(), 4u);
  // Pixel edges 5..15 across and 10..20 down, through the pixel centres.
  EXPECT_FLOAT_EQ(forward[0].y1, 21);
  EXPECT_FLOAT_EQ(forward[1].x1, 31);

  // Two y values on the same device row: one row.
  TYN::ClearQueuedLines();
  TYN::DrawBox(10, 20.2f, 30, 20.6f, c, c, c, c, 1);
  EXPECT_EQ(Queued().size(), 1u);
  TYN::ClearQueuedLines();
  TYN::DrawBox(10, 20, 30, 30, c, c, c, c, 1);  // rows 10 to 15
  EXPECT_EQ(Queued().size(), 6u);
}

TEST_F(LineQueue, EllipsesNeedBothRadii)
{
  TYN::DrawEllipse(100, 100, 10, 0, 1, 1, 1);
  TYN::DrawEllipse(100, 100, -1, 10, 1, 1, 0);
  EXPECT_TRUE(Queued().empty());
}

TEST_F(LineQueue, AFilledCircleOfRadiusThreePixels)
{
  TYN::SetVirtualResolution(320, 240);  // one unit per pixel
  TYN::DrawEllipse(100, 100, 3, 3, 7, 7, 1);
  // Centre pixel 100: spans across run from the centre of pixel 100 - c to
  // the centre of pixel 101 + c, spans down likewise, each pair mirrored
  // about the centre.
  const std::vector<Segment> want = {
      {97.5f, 100.5f, 104.5f, 100.5f}, {97.5f, 100.5f, 104.5f, 100.5f},  // row 0, half-width 3
      {97.5f, 101.5f, 104.5f, 101.5f}, {97.5f, 99.5f, 104.5f, 99.5f},    // row 1, 3
      {98.5f, 102.5f, 103.5f, 102.5f}, {98.5f, 98.5f, 103.5f, 98.5f},    // row 2, 2
      {100.5f, 97.5f, 100.5f, 104.5f}, {100.5f, 97.5f, 100.5f, 104.5f},  // column 0, half-height 3
      {101.5f, 97.5f, 101.5f, 104.5f}, {99.5f, 97.5f, 99.5f, 104.5f},    // column 1, 3
      {102.5f, 98.5f, 102.5f, 103.5f}, {98.5f, 98.5f, 98.5f, 103.5f},    // column 2, 2
  };
  EXPECT_EQ(Queued(), want);

  // The outline: the same rim as single pixels, four per step.
  TYN::ClearQueuedLines();
  TYN::DrawEllipse(100, 100, 3, 3, 7, 7, 0);
  const std::vector<Segment> rim = Queued();
  ASSERT_EQ(rim.size(), 24u);
  EXPECT_EQ(rim[0], (Segment{103.5f, 100.5f, 104.5f, 100.5f}));
  EXPECT_EQ(rim[9], (Segment{98.5f, 102.5f, 99.5f, 102.5f}));
}

TEST_F(LineQueue, EllipseColoursBlendFromTopToBottom)
{
  TYN::SetVirtualResolution(320, 240);
  TYN::DrawEllipse(100, 100, 2, 2, TYN::MakeColor(200, 0, 0), TYN::MakeColor(0, 0, 200), 1);
  unsigned int count = 0;
  const float* v = TYN::GetQueuedLines(&count);
  ASSERT_GT(count, 2u);
  // The first step's two spans: row 0 below (lower colour, halfway) and
  // above (upper colour, halfway); then row 1: 0.5 - 1/4 and 0.5 + 1/4.
  auto colour = [&](unsigned int line) {
    unsigned int word;
    std::memcpy(&word, &v[6 * line + 2], 4);
    return word;
  };
  EXPECT_EQ(colour(0), TYN::MakeColor(100, 0, 100));
  EXPECT_EQ(colour(1), TYN::MakeColor(100, 0, 100));
  EXPECT_EQ(colour(2), TYN::MakeColor(50, 0, 150));  // below the centre
  EXPECT_EQ(colour(3), TYN::MakeColor(150, 0, 50));  // above it
}

// --- pixels ---

class LinePixels : public tyn_test::Scene2DGLTest {
 protected:
  static bool Lit(int x, int y) { return Pixel(x, y) != kBlack; }
};

TEST_F(LinePixels, ALineCoversItsEndPixels)
{
  TYN::DrawLine(10, 10, 20, 10, 255, 255, 255);
  TYN::DrawLine(40, 40, 40, 40, 255, 0, 0);
  TYN::DrawQueuedLines();
  unsigned int count = 1;
  TYN::GetQueuedLines(&count);
  EXPECT_EQ(count, 0u);
  for (int x = 10; x <= 20; ++x) EXPECT_TRUE(Lit(x, 10)) << x;
  EXPECT_FALSE(Lit(9, 10));
  EXPECT_FALSE(Lit(21, 10));
  EXPECT_FALSE(Lit(15, 9));
  EXPECT_FALSE(Lit(15, 11));
  // A point is one pixel.
  EXPECT_EQ(Pixel(40, 40), tyn_test::kRed);
  EXPECT_FALSE(Lit(39, 40));
  EXPECT_FALSE(Lit(41, 40));
  EXPECT_FALSE(Lit(40, 41));
}

TEST_F(LinePixels, ABoxOutlineAndAFill)
{
  const unsigned int white = TYN::MakeColor(255, 255, 255);
  TYN::DrawBox(30, 30, 40, 35, white, white, white, white, 0);
  const unsigned int red = TYN::MakeColor(255, 0, 0), blue = TYN::MakeColor(0, 0, 255);
  TYN::DrawBox(50, 50, 59, 54, red, red, blue, blue, 1);
  TYN::DrawQueuedLines();

  for (int x = 30; x <= 40; ++x) {
    EXPECT_TRUE(Lit(x, 30)) << x;
    EXPECT_TRUE(Lit(x, 35)) << x;
  }
  for (int y = 30; y <= 35; ++y) {
    EXPECT_TRUE(Lit(30, y)) << y;
    EXPECT_TRUE(Lit(40, y)) << y;
  }
  EXPECT_FALSE(Lit(35, 32));
  EXPECT_FALSE(Lit(29, 30));
  EXPECT_FALSE(Lit(41, 35));
  EXPECT_FALSE(Lit(35, 36));

  // Top row red, bottom row blue, halfway between them in the middle.
  EXPECT_EQ(Pixel(55, 50), tyn_test::kRed);
  EXPECT_EQ(Pixel(55, 54), tyn_test::kBlue);
  EXPECT_EQ(Pixel(55, 52), (RGB{127, 0, 127}));
  EXPECT_EQ(Pixel(50, 52), (RGB{127, 0, 127}));
  EXPECT_EQ(Pixel(59, 52), (RGB{127, 0, 127}));
  EXPECT_FALSE(Lit(49, 52));
  EXPECT_FALSE(Lit(60, 52));
  EXPECT_FALSE(Lit(55, 55));
}

}  // namespace
