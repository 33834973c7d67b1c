// The game's icon file as the icon tool draws it: 32-bit images of 16 x 16
// and larger, round on transparency, that the window's icon loader takes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tools/ContentFiles.h"

namespace {

using tyn_test::Bytes;

int U16(const Bytes& d, size_t at) { return d[at] | (d[at + 1] << 8); }

TEST(ContentIcon, HoldsThirtyTwoBitImagesFromSixteenPixelsUp)
{
  Bytes ico = tyn_test::ReadWhole(tyn_test::ProgramPath("Icon.ico"));
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(U16(ico, 0), 0);
  EXPECT_EQ(U16(ico, 2), 1);  // an icon, not a cursor
  const int count = U16(ico, 4);
  std::vector<int> sizes;
  for (int i = 0; i < count; ++i) {
    const size_t e = 6 + size_t(i) * 16;
    const int side = ico[e] ? ico[e] : 256;
    sizes.push_back(side);
    SCOPED_TRACE(side);
    EXPECT_EQ(ico[e + 1] ? ico[e + 1] : 256, side);
    const size_t length = size_t(tyn_test::Int32At(ico, e + 8)),
                 offset = size_t(tyn_test::Int32At(ico, e + 12));
    ASSERT_LE(offset + length, ico.size());
    // A bitmap of the colour rows (bottom up) and the mask's.
    EXPECT_EQ(tyn_test::Int32At(ico, offset), 40);
    EXPECT_EQ(tyn_test::Int32At(ico, offset + 4), side);
    EXPECT_EQ(tyn_test::Int32At(ico, offset + 8), 2 * side);
    EXPECT_EQ(U16(ico, offset + 14), 32);
    EXPECT_EQ(length, 40 + size_t(side) * side * 4 + size_t(side) * ((side + 31) / 32 * 4));
    // Round: the corners are transparent, the middle is not.
    const size_t pixels = offset + 40;
    auto alpha = [&](int x, int y) { return ico[pixels + (size_t(side - 1 - y) * side + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(side - 1, side - 1), 0);
    EXPECT_EQ(alpha(side / 2, side / 2), 255);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 256}));
}

TEST(ContentIcon, TheWindowsIconLoaderTakesIt)
{
  HANDLE icon =
      LoadImageA(nullptr, tyn_test::ProgramPath("Icon.ico").c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(DestroyIcon(static_cast<HICON>(icon)));
}

}  // namespace
