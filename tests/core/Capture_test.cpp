// The conversions of handed-over frames to RGBA: small YUY2 and BGR frames
// against pixels worked out by hand, frames whose buffer holds less than
// their size, and sizes that are refused.
#include <gtest/gtest.h>

#include <vector>

#include "core/video/Capture.h"

namespace {

typedef std::vector<unsigned char> Bytes;
typedef bool (*Conversion)(const unsigned char*, size_t, int, int, unsigned char*);

struct FrameCase {
  const char* name;
  Conversion convert;
  int width, height;
  Bytes source;
  Bytes expected;  // RGBA, rows top-down
};

// YUY2, with C = 298 Y - 4640, D = U - 128, E = V - 128:
//   Y 16, U 128, V 128: C = 128, every channel 128 >> 8 = 0.
//   Y 235, U 128, V 128: C = 65390, every channel 255.
//   Y 100, U 150, V 110: C = 25160, D = 22, E = -18: red (25160 - 7362) >> 8 = 69,
//     green (25160 - 2200 + 3744) >> 8 = 104, blue (25160 + 11352) >> 8 = 142.
//   Y 81, U 90, V 240: C = 19498, D = -38, E = 112: red 65306 >> 8 = 255, green 2 >> 8 = 0,
//     blue -110 >> 8 clamped to 0.
//   Y 145, U 54, V 34: C = 38570, D = -74, E = -94: red 124 >> 8 = 0, green 65522 >> 8 = 255,
//     blue 386 >> 8 = 1.
const FrameCase kCases[] = {
    {"Yuy2TwoRows",
     TYN::ConvertYUY2Frame,
     2,
     2,
     {16, 128, 235, 128, 100, 150, 100, 110},
     {0, 0, 0, 255, 255, 255, 255, 255, 69, 104, 142, 255, 69, 104, 142, 255}},
    {"Yuy2PairsShareTheirColour",
     TYN::ConvertYUY2Frame,
     4,
     1,
     {81, 90, 145, 240, 145, 54, 81, 34},
     // Y 145 with U 90, V 240: C = 38570: red (38570 + 45808) >> 8 = 329 -> 255,
     // green (38570 + 3800 - 23296) >> 8 = 74, blue (38570 - 19608) >> 8 = 74.
     // Y 81 with U 54, V 34: C = 19498: red (19498 - 38446) < 0 -> 0,
     // green (19498 + 7400 + 19552) >> 8 = 181, blue (19498 - 38184) < 0 -> 0.
     {255, 0, 0, 255, 255, 74, 74, 255, 0, 255, 1, 255, 0, 181, 0, 255}},
    {"Yuy2OddWidthEndsInHalfAPair",
     TYN::ConvertYUY2Frame,
     3,
     1,
     {16, 128, 235, 128, 81, 90, 0, 240},
     {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 255}},
    {"Yuy2ShortBufferLeavesTheRestBlack",
     TYN::ConvertYUY2Frame,
     2,
     2,
     {235, 128, 235, 128, 235, 128},
     {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
    {"BgrRowsAreBottomUp",
     TYN::ConvertBGRFrame,
     2,
     2,
     {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60},
     {30, 20, 10, 255, 60, 50, 40, 255, 3, 2, 1, 255, 6, 5, 4, 255}},
    {"BgrShortBufferFillsOnlyTheBottomRow",
     TYN::ConvertBGRFrame,
     2,
     2,
     {1, 2, 3, 4, 5, 6, 10, 20},
     {0, 0, 0, 255, 0, 0, 0, 255, 3, 2, 1, 255, 6, 5, 4, 255}},
    {"BgrWholePixelsOnly",
     TYN::ConvertBGRFrame,
     2,
     2,
     {1, 2, 3, 4, 5, 6, 10, 20, 30, 40},
     {30, 20, 10, 255, 0, 0, 0, 255, 3, 2, 1, 255, 6, 5, 4, 255}},
    {"BgrLongerBufferIsReadToTheFrameOnly",
     TYN::ConvertBGRFrame,
     1,
     1,
     {7, 8, 9, 99, 99, 99},
     {9, 8, 7, 255}},
};

TEST(CaptureFrames, ConvertToRgbaTopDown)
{
  for (const FrameCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes out(size_t(c.width) * c.height * 4, 7);
    EXPECT_TRUE(c.convert(c.source.data(), c.source.size(), c.width, c.height, out.data()));
    EXPECT_EQ(out, c.expected);
  }
}

TEST(CaptureFrames, WithoutASourceTheFrameIsBlack)
{
  for (Conversion convert : {TYN::ConvertBGRFrame, TYN::ConvertYUY2Frame}) {
    Bytes out(8, 7);
    EXPECT_TRUE(convert(nullptr, 100, 2, 1, out.data()));
    EXPECT_EQ(out, (Bytes{0, 0, 0, 255, 0, 0, 0, 255}));
  }
}

TEST(CaptureFrames, SizesOutsideTheLimitsAreRefused)
{
  const int sizes[][2] = {{0, 1}, {1, 0}, {-1, 4}, {4, -2}, {16385, 1}, {1, 16385}};
  const unsigned char source[12] = {};
  for (Conversion convert : {TYN::ConvertBGRFrame, TYN::ConvertYUY2Frame}) {
    for (const auto& size : sizes) {
      unsigned char out[16] = {7};
      EXPECT_FALSE(convert(source, sizeof(source), size[0], size[1], out)) << size[0] << " x " << size[1];
      EXPECT_EQ(out[0], 7);  // nothing written
    }
  }
}

}  // namespace
