/*
 * Checks the math helpers of TYN against tables worked out by hand and against the standard
 * library, with std::mt19937 and std::stable_sort as references. Both random generators keep their
 * state between calls, so each test that draws numbers seeds its generator first and no test
 * depends on the order they run in. Functions that return text hand over an array the caller must
 * delete, which Take or the test itself does. The sort tests and the key tests belong together:
 * the keys turn floats and ints into unsigned numbers that the radix sort can order.
 */
#include "core/base/MathCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies the text before freeing it, so a result can be compared inside one expression. It takes
// ownership: the pointer must come from new[], must not be null and is dead afterwards.
std::string Take(char* text)
{
  std::string out = text;
  delete[] text;
  return out;
}

TEST(MathCommands, ScreenAngleQuadrants)
{
  struct Case {
    float x, y, angle;
  };
  // The angle is 0 towards negative y and grows through positive x, so (1, 0) is 90 and (0, 1) is
  // 180. For the last entry the tangent is 2 / (2 * sqrt 3), which gives 30. The zero vector has
  // no direction and answers 0.
  const Case cases[] = {
      {0, -1, 0},  {1, 0, 90},  {0, 1, 180},  {-1, 0, 270},  {0, 0, 0},
      {1, -1, 45}, {1, 1, 135}, {-1, 1, 225}, {-1, -1, 315}, {2, -2 * std::sqrt(3.0f), 30},
  };
  for (const Case& c : cases) EXPECT_NEAR(TYN::ATan360(c.x, c.y), c.angle, 1e-4) << c.x << ", " << c.y;
}

TEST(MathCommands, DegreeTrigonometry)
{
  EXPECT_FLOAT_EQ(TYN::Sin(90), 1.0f);
  EXPECT_FLOAT_EQ(TYN::Cos(180), -1.0f);
  EXPECT_NEAR(TYN::Sin(30), 0.5f, 1e-6);
  EXPECT_NEAR(TYN::Tan(45), 1.0f, 1e-6);
  EXPECT_NEAR(TYN::SinRad(1.0f), std::sin(1.0), 1e-7);
  EXPECT_NEAR(TYN::CosRad(1.0f), std::cos(1.0), 1e-7);
  EXPECT_FLOAT_EQ(TYN::ASin(1), 90.0f);
  EXPECT_FLOAT_EQ(TYN::ATan(1), 45.0f);
  // The first argument is y, so (0, -1) points along negative x. Results are signed, -135 for (-1,
  // -1), unlike ATan360, which stays on the positive side.
  EXPECT_FLOAT_EQ(TYN::ATan2(0, -1), 180.0f);
  EXPECT_FLOAT_EQ(TYN::ATan2(-1, -1), -135.0f);
  EXPECT_FLOAT_EQ(TYN::ATan2Rad(1, 0), 1.5707964f);
}

TEST(MathCommands, RoundingAndSmallArithmetic)
{
  struct Case {
    float value;
    int floor, ceil, round;
  };
  // Halves round to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -2.5 gives -2. Values an
  // int cannot hold, such as -1e12, answer INT_MIN from all three functions.
  const Case cases[] = {
      {0.5f, 0, 1, 0},     {1.5f, 1, 2, 2},
      {2.5f, 2, 3, 2},     {3.5f, 3, 4, 4},
      {-2.5f, -3, -2, -2}, {-1.5f, -2, -1, -2},
      {2.6f, 2, 3, 3},     {-0.4f, -1, 0, 0},
      {7.0f, 7, 7, 7},     {-1e12f, INT_MIN, INT_MIN, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TYN::Floor(c.value), c.floor) << c.value;
    EXPECT_EQ(TYN::Ceil(c.value), c.ceil) << c.value;
    EXPECT_EQ(TYN::Round(c.value), c.round) << c.value;
  }
  EXPECT_EQ(TYN::Abs(-3.5f), 3.5f);
  EXPECT_EQ(TYN::Abs(2.0f), 2.0f);
  EXPECT_EQ(TYN::Sqrt(9.0f), 3.0f);
  // A negative input answers 0 instead of the NaN of std::sqrt.
  EXPECT_EQ(TYN::Sqrt(-4.0f), 0.0f);
  EXPECT_EQ(TYN::Sqrt(0.0f), 0.0f);
  // The remainder takes the sign of the dividend: -7 is -2 * 3 - 1. A divisor of 0 answers 0,
  // where std::fmod would give NaN.
  EXPECT_EQ(TYN::FMod(-7.0f, 3.0f), -1.0f);
  EXPECT_EQ(TYN::FMod(7.5f, 2.0f), 1.5f);
  EXPECT_EQ(TYN::FMod(7.0f, 0.0f), 0.0f);
}

TEST(MathCommands, LinearCongruentialSequence)
{
  // The same recurrence as the C runtime's rand() of Windows, which keeps
  // only 15 of the 16 bits answered here: seed 1 gives 41, 18467, 6334, ...
  TYN::SetRandomSeed(1);
  const unsigned int known[] = {41, 18467, 6334, 26500, 19169, 15724, 11478};
  for (unsigned int k : known) {
    unsigned int r = TYN::Random();
    EXPECT_LE(r, 65535u);
    EXPECT_EQ(r & 0x7FFF, k);
  }
  TYN::SetRandomSeed(0);
  // From state 0 the product vanishes and only the increment 2531011 is left; its upper half, 38,
  // is the answer.
  EXPECT_EQ(TYN::Random(), 2531011u >> 16);
}

TEST(MathCommands, RandomRangeLimits)
{
  struct Case {
    unsigned int from, to, lo, hi;
  };
  const Case cases[] = {
      {3, 7, 3, 7},                  // ordinary range
      {50, 20, 0, 20},               // from above to: from 0 to to
      {65530, 70000, 65530, 65535},  // to above 65535 is cut there
      {9, 9, 9, 9},
  };
  TYN::SetRandomSeed(12345);
  for (const Case& c : cases) {
    // The start values are the wrong way round on purpose, so the first draw replaces both.
    unsigned int seenLo = UINT_MAX, seenHi = 0;
    // The widest range here has 21 values, so 3000 draws reach both ends, and the fixed seed makes
    // the outcome repeatable.
    for (int i = 0; i < 3000; i++) {
      unsigned int r = TYN::RandomRange(c.from, c.to);
      seenLo = std::min(seenLo, r);
      seenHi = std::max(seenHi, r);
    }
    EXPECT_EQ(seenLo, c.lo) << c.from << ".." << c.to;
    EXPECT_EQ(seenHi, c.hi) << c.from << ".." << c.to;
  }
}

// The full signed range holds 2^32 values: the answer is INT_MIN + the raw
// tempered output.
uint32_t NextRawMT() { return (uint32_t)TYN::RandomRangeMT(INT_MIN, INT_MAX) - 0x80000000u; }

TEST(MathCommands, MersenneTwisterMatchesReference)
{
  TYN::SetRandomSeedMT(5489);
  EXPECT_EQ(NextRawMT(), 3499211612u);

  // Across several regenerations of the state, against the standard library.
  for (unsigned int seed : {5489u, 1u, 0xDEADBEEFu}) {
    std::mt19937 reference(seed);
    TYN::SetRandomSeedMT(seed);
    // The state has 624 words, so 2000 draws pass through three refills. The assertion stops at
    // the first difference.
    for (int i = 0; i < 2000; i++) ASSERT_EQ(NextRawMT(), reference()) << seed << " #" << i;
  }
}

TEST(MathCommands, MersenneTwisterRanges)
{
  // The same seed restarts the sequence, whatever was drawn in between.
  TYN::SetRandomSeedMT(77);
  std::vector<int> first;
  // 700 draws are more than one state of 624 words, so the replay must also repeat a refill.
  for (int i = 0; i < 700; i++) first.push_back(TYN::RandomRangeMT(-1000, 1000));
  TYN::SetRandomSeedMT(77);
  for (int i = 0; i < 700; i++) EXPECT_EQ(TYN::RandomRangeMT(-1000, 1000), first[i]);

  // Equal bounds draw nothing: the next draw is still the sequence's first.
  std::mt19937 reference(5);
  TYN::SetRandomSeedMT(5);
  EXPECT_EQ(TYN::RandomRangeMT(5, 5), 5);
  // The expected value is the raw output modulo the 10 values of the range. It only matches if the
  // call with equal bounds above left the sequence untouched.
  EXPECT_EQ(TYN::RandomRangeMT(0, 9), (int)(reference() % 10));

  // Either order of bounds, both ends reachable.
  int lo = INT_MAX, hi = INT_MIN;
  for (int i = 0; i < 2000; i++) {
    int r = TYN::RandomRangeMT(10, 1);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 10);

  // Bounds at the ends of the signed range.
  for (int i = 0; i < 200; i++) {
    // The offset 0 to 2 is added to the lowest int, where a slip in signed arithmetic would land
    // far outside the range.
    int r = TYN::RandomRangeMT(INT_MIN, INT_MIN + 2);
    EXPECT_GE(r, INT_MIN);
    EXPECT_LE(r, INT_MIN + 2);
  }
}

TEST(MathCommands, RadixSortIsStableAndMatchesStableSort)
{
  std::mt19937 gen(42);
  for (unsigned int count : {1u, 2u, 17u, 1000u, 5000u}) {
    std::vector<TYN::SortEntry> entries(count);
    for (unsigned int i = 0; i < count; i++) {
      // Few distinct keys in the small cases make equal keys common; the
      // large ones spread over all four key bytes.
      uint32_t key = count < 1000 ? gen() % 5 : gen();
      // The mask clears the third byte of every key, so one of the four byte positions holds the
      // same value throughout.
      if (count == 5000) key &= 0xFF00FF0Fu;
      // The value records the original position, which is what reveals whether entries with equal
      // keys kept their order.
      entries[i] = {key, i};
    }
    std::vector<TYN::SortEntry> expected = entries;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const TYN::SortEntry& a, const TYN::SortEntry& b) { return a.key < b.key; });
    // The same with the caller's room for the passes.
    std::vector<TYN::SortEntry> withRoom = entries, room(count);
    ASSERT_EQ(TYN::RadixSort32(entries.data(), count), 1);
    ASSERT_EQ(TYN::RadixSort32(withRoom.data(), count, room.data()), 1);
    for (unsigned int i = 0; i < count; i++) {
      EXPECT_EQ(entries[i].key, expected[i].key) << count << " #" << i;
      EXPECT_EQ(entries[i].value, expected[i].value) << count << " #" << i;
      EXPECT_EQ(withRoom[i].value, expected[i].value) << count << " #" << i;
    }
  }

  // Keys already in order (equal ones included) stay exactly as they were.
  std::vector<TYN::SortEntry> ordered = {{1, 9}, {1, 3}, {2, 7}, {2, 1}, {0xFFFFFFFF, 5}};
  std::vector<TYN::SortEntry> copy = ordered;
  EXPECT_EQ(TYN::RadixSort32(ordered.data(), (unsigned int)ordered.size()), 1);
  for (size_t i = 0; i < ordered.size(); i++) EXPECT_EQ(ordered[i].value, copy[i].value);

  EXPECT_EQ(TYN::RadixSort32(nullptr, 4), 0);
  EXPECT_EQ(TYN::RadixSort32(ordered.data(), 0), 0);
  // An explicit null for the room is refused, although leaving the argument out works, as the
  // calls above show.
  EXPECT_EQ(TYN::RadixSort32(ordered.data(), 2, nullptr), 0);
}

TEST(MathCommands, SortKeysKeepTheOrderOfTheirValues)
{
  const float inf = std::numeric_limits<float>::infinity();
  // Strictly ascending keys are required, so -0.0 must sort before 0.0 even though the two compare
  // equal as floats. 1e-40 is a denormal and needs its place too.
  const float floats[] = {-inf, -1e30f, -2.5f, -1e-40f, -0.0f, 0.0f, 1e-40f, 0.5f, 3e38f, inf};
  for (size_t i = 1; i < sizeof floats / sizeof floats[0]; i++)
    EXPECT_LT(TYN::FloatToSortKey(floats[i - 1]), TYN::FloatToSortKey(floats[i])) << floats[i];

  struct Case {
    int value;
    uint32_t key;
  };
  // The key is the int with its sign bit flipped: -1 is 0xFFFFFFFF and becomes 0x7FFFFFFF, just
  // below the key of 0.
  const Case ints[] = {{INT_MIN, 0}, {-1, 0x7FFFFFFF}, {0, 0x80000000}, {INT_MAX, 0xFFFFFFFF}};
  for (const Case& c : ints) EXPECT_EQ(TYN::IntToSortKey(c.value), c.key) << c.value;

  // Sorting through the float keys orders the floats themselves.
  std::vector<float> values = {3.0f, -7.0f, 0.25f, -0.5f, 100.0f, -100.0f};
  std::vector<TYN::SortEntry> entries;
  for (size_t i = 0; i < values.size(); i++) entries.push_back({TYN::FloatToSortKey(values[i]), i});
  TYN::RadixSort32(entries.data(), (unsigned int)entries.size());
  std::vector<float> sorted;
  for (const TYN::SortEntry& e : entries) sorted.push_back(values[e.value]);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

TEST(MathCommands, Base64Vectors)
{
  struct Case {
    const char* text;
    const char* encoded;
  };
  // Three bytes become four characters and a shorter rest is padded with =. The last entry needs
  // bytes read as unsigned: FF FE FD splits into 63, 63, 59, 61, which is //79.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"user:pa ss", "dXNlcjpwYSBzcw=="},
      {"\xFF\xFE\xFD\x80", "//79gA=="},
  };
  for (const Case& c : cases) EXPECT_EQ(Take(TYN::EncodeBase64(c.text)), c.encoded) << c.text;
  EXPECT_EQ(Take(TYN::EncodeBase64(nullptr)), "");
}

TEST(MathCommands, FloatToStringDecimals)
{
  // 30 decimals is the most that is written; both 40 and -1 fall back to it, giving 1.5 and 29
  // zeros.
  const std::string thirty = "1.5" + std::string(29, '0');
  struct Case {
    float value;
    int decimals;
    std::string text;
  };
  const Case cases[] = {
      {1.5f, 40, thirty}, {1.5f, -1, thirty}, {1.5f, 30, thirty},
      {0.1f, 2, "0.10"},  {2.0f, 0, "2"},     {-3.25f, 3, "-3.250"},
  };
  for (const Case& c : cases) {
    char* text = TYN::FloatToString(c.value, c.decimals);
    EXPECT_EQ(std::string(text), c.text) << c.value << " " << c.decimals;
    delete[] text;
  }
  // The widest float with the most decimals still fits the array.
  EXPECT_LT(Take(TYN::FloatToString(-3.4e38f, 30)).size(), 400u);
}

TEST(MathCommands, MakeColorPacksRedLowest)
{
  EXPECT_EQ(TYN::MakeColor(255, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(TYN::MakeColor(0, 0, 255), 0xFFFF0000u);
  // The top byte is always FF, and the rest reads blue, green, red from high to low, so (1, 2, 3)
  // gives FF 03 02 01.
  EXPECT_EQ(TYN::MakeColor(1, 2, 3), 0xFF030201u);
  EXPECT_EQ(TYN::MakeColor(0, 0, 0), 0xFF000000u);
}

}  // namespace
