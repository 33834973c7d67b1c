/*
 * Wraps the C math library for degrees and radians, and adds rounding, two random generators, a
 * radix sort, and small text and colour encoders. The generators keep their state in globals, so a
 * seed call fixes the sequence that later draws take, whoever makes them. Both sort overloads run
 * one template and differ in where the second buffer comes from; the key functions turn floats and
 * signed integers into unsigned keys that this sort can order byte by byte.
 */
#include "core/base/MathCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace TYN {

namespace {

const float kPi = 3.1415927f;
const float kHalfTurn = 180.0f;

float ToRadians(float degrees) { return degrees * kPi / kHalfTurn; }
float ToDegrees(double radians) { return (float)radians * kHalfTurn / kPi; }

// A whole double as a 32-bit integer. Values the integer cannot hold (and
// NaN) give the x86 "integer indefinite" value instead of undefined
// behaviour.
int ToInt32(double whole)
{
  // Negating the test also catches NaN, for which both comparisons are false. Floor(3e9f) ends
  // here too.
  if (!(whole >= -2147483648.0 && whole <= 2147483647.0)) return INT32_MIN;
  return (int)whole;
}

uint32_t g_lcgSeed = 0;

const int kMtWords = 624;
const int kMtShift = 397;
uint32_t g_mt[kMtWords];
int g_mtPos = 0;

// Renews the words in place in ascending order: from i = 227 on, the word 397 places ahead wraps
// round to one already renewed in this pass, as the recurrence expects.
void RegenerateMT()
{
  for (int i = 0; i < kMtWords; i++) {
    uint32_t y = (g_mt[i] & 0x80000000u) | (g_mt[(i + 1) % kMtWords] & 0x7FFFFFFFu);
    uint32_t word = g_mt[(i + kMtShift) % kMtWords] ^ (y >> 1);
    if (y & 1) word ^= 0x9908B0DFu;
    g_mt[i] = word;
  }
}

// Renews the state whenever the position is back at 0, then tempers one word. A seed has to be set
// first: an all-zero state regenerates to zeros.
uint32_t NextMT()
{
  if (g_mtPos == 0) RegenerateMT();
  uint32_t y = g_mt[g_mtPos];
  g_mtPos = (g_mtPos + 1) % kMtWords;
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// The sort itself; scratch() hands out room for count entries, asked only
// when the keys are out of order.
template <class Scratch>
int SortByKeyBytes(SortEntry* entries, unsigned int count, Scratch scratch)
{
  if (!entries || count == 0) return 0;

  // One histogram per key byte, each with a leading slot so that a running
  // sum turns the counts into start offsets.
  uint32_t hist[4][257] = {};
  bool sorted = true;
  uint32_t previous = 0;
  for (unsigned int i = 0; i < count; i++) {
    uint32_t key = entries[i].key;
    if (key < previous) sorted = false;
    previous = key;
    hist[0][(key & 0xFF) + 1]++;
    hist[1][((key >> 8) & 0xFF) + 1]++;
    hist[2][((key >> 16) & 0xFF) + 1]++;
    hist[3][(key >> 24) + 1]++;
  }
  // Equal neighbours count as in order. Sorted input returns before scratch() is called, so
  // nothing is allocated or moved.
  if (sorted) return 1;

  // For byte values 2, 0, 2 the counts sit in slots 3 and 1. After the sum, slot 0 holds 0 and
  // slot 2 holds 1: the places of the 0 and of the first 2.
  for (int pass = 0; pass < 4; pass++)
    for (int b = 1; b < 257; b++) hist[pass][b] += hist[pass][b - 1];

  SortEntry* from = entries;
  SortEntry* to = scratch();
  // The lowest byte goes first. A pass keeps the order of equal bytes, so the work of earlier
  // passes survives as the tie-break.
  for (int pass = 0; pass < 4; pass++) {
    int shift = pass * 8;
    uint32_t* offsets = hist[pass];
    for (unsigned int i = 0; i < count; i++) {
      uint32_t byte = (from[i].key >> shift) & 0xFF;
      to[offsets[byte]++] = from[i];
    }
    SortEntry* swap = from;
    from = to;
    to = swap;
  }
  // Four passes: the result is back in the caller's array.
  return 1;
}

}  // namespace

float Sin(float degrees) { return (float)std::sin((double)ToRadians(degrees)); }
float Cos(float degrees) { return (float)std::cos((double)ToRadians(degrees)); }
float Tan(float degrees) { return (float)std::tan((double)ToRadians(degrees)); }
float SinRad(float radians) { return (float)std::sin((double)radians); }
float CosRad(float radians) { return (float)std::cos((double)radians); }
float ASin(float value) { return ToDegrees(std::asin((double)value)); }
float ATan(float value) { return ToDegrees(std::atan((double)value)); }
float ATan2(float y, float x) { return ToDegrees(std::atan2((double)y, (double)x)); }
float ATan2Rad(float y, float x) { return (float)std::atan2((double)y, (double)x); }

// Picks a quadrant and adds its start angle, keeping the quotient positive: (1, -1) gives 45, (1,
// 1) gives 135, (-1, 1) gives 225 and (-1, -1) gives 315.
float ATan360(float x, float y)
{
  if (x == 0) return y <= 0 ? 0.0f : 180.0f;
  if (y == 0) return x > 0 ? 90.0f : 270.0f;
  if (x > 0) return y < 0 ? ATan(-x / y) : ATan(y / x) + 90.0f;
  return y > 0 ? ATan(-x / y) + 180.0f : ATan(y / x) + 270.0f;
}

float Abs(float value) { return value < 0 ? -value : value; }
float Sqrt(float value) { return value > 0 ? (float)std::sqrt((double)value) : 0.0f; }

float FMod(float x, float y)
{
  if (y == 0) return 0.0f;
  return (float)std::fmod((double)x, (double)y);
}

int Floor(float value) { return ToInt32(std::floor((double)value)); }
int Ceil(float value) { return ToInt32(std::ceil((double)value)); }
// nearbyint rounds in the default mode, to nearest with halves to even.
int Round(float value) { return ToInt32(std::nearbyint((double)value)); }

void SetRandomSeed(unsigned int seed) { g_lcgSeed = seed; }

unsigned int Random()
{
  g_lcgSeed = g_lcgSeed * 214013u + 2531011u;
  return g_lcgSeed >> 16;
}

// The upper bound is cut to 65535 because Random() yields no more; a lower bound above it becomes
// 0, so (10, 5) draws from 0 to 5.
unsigned int RandomRange(unsigned int from, unsigned int to)
{
  unsigned int hi = to > 65535u ? 65535u : to;
  unsigned int lo = from > hi ? 0u : from;
  return lo + Random() % (hi - lo + 1);
}

void SetRandomSeedMT(unsigned int seed)
{
  g_mt[0] = seed;
  for (int i = 1; i < kMtWords; i++)
    g_mt[i] = 1812433253u * (g_mt[i - 1] ^ (g_mt[i - 1] >> 30)) + (uint32_t)i;
  g_mtPos = 0;
}

int RandomRangeMT(int a, int b)
{
  // Equal bounds return without using up a draw.
  if (a == b) return a;
  int lo = a < b ? a : b;
  int hi = a < b ? b : a;
  // Unsigned arithmetic keeps wide ranges from overflowing. For -3 to 4 the span is 8, and a draw
  // of 21 gives offset 5, so 2.
  uint32_t span = (uint32_t)hi - (uint32_t)lo + 1u;
  uint32_t r = NextMT();
  // A span of 0 means the whole 2^32 range: every output is already in it.
  uint32_t offset = span == 0 ? r : r % span;
  return (int)((uint32_t)lo + offset);
}

int RadixSort32(SortEntry* entries, unsigned int count)
{
  if (!entries || count == 0) return 0;
  std::vector<SortEntry> temp;
  return SortByKeyBytes(entries, count, [&temp, count] {
    temp.resize(count);
    return temp.data();
  });
}

int RadixSort32(SortEntry* entries, unsigned int count, SortEntry* scratch)
{
  if (!scratch) return 0;
  return SortByKeyBytes(entries, count, [scratch] { return scratch; });
}

// Negative floats grow in bit pattern as they fall in value, so all their bits are flipped; others
// just get the top bit. -1 becomes 0x407FFFFF and 1 becomes 0xBF800000.
uint32_t FloatToSortKey(float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

uint32_t IntToSortKey(int value) { return (uint32_t)value + 0x80000000u; }

char* FloatToString(float value, int decimals)
{
  if (decimals < 0 || decimals > 30) decimals = 30;
  // The largest float has 39 digits before the point, so sign, point, 30 decimals and terminator
  // fit easily.
  char* text = new char[400];
  std::snprintf(text, 400, "%.*f", decimals, (double)value);
  return text;
}

char* EncodeBase64(const char* text)
{
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t length = text ? std::strlen(text) : 0;
  char* out = new char[(length + 2) / 3 * 4 + 1];
  const unsigned char* in = (const unsigned char*)text;
  char* o = out;
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    uint32_t group = (uint32_t)in[i] << 16 | (uint32_t)in[i + 1] << 8 | in[i + 2];
    *o++ = kAlphabet[(group >> 18) & 63];
    *o++ = kAlphabet[(group >> 12) & 63];
    *o++ = kAlphabet[(group >> 6) & 63];
    *o++ = kAlphabet[group & 63];
  }
  size_t rest = length - i;
  // One or two bytes are left and are padded with zero bits: "A" becomes "QQ==".
  if (rest > 0) {
    uint32_t group = (uint32_t)in[i] << 16 | (rest == 2 ? (uint32_t)in[i + 1] << 8 : 0u);
    *o++ = kAlphabet[(group >> 18) & 63];
    *o++ = kAlphabet[(group >> 12) & 63];
    *o++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    *o++ = '=';
  }
  *o = 0;
  return out;
}

unsigned int MakeColor(unsigned int red, unsigned int green, unsigned int blue)
{
  return 0xFF000000u | (blue << 16) | (green << 8) | red;
}

unsigned int PackColorLimited(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha)
{
  return std::min(red, 255u) | std::min(green, 255u) << 8 | std::min(blue, 255u) << 16 |
         std::min(alpha, 255u) << 24;
}

}  // namespace TYN
