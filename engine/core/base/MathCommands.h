// Arithmetic commands of the flat command layer: trigonometry in degrees and
// radians, rounding, two random generators, a stable radix sort with its key
// transforms, float formatting, base64 and colour packing.
#pragma once

#include <cstdint>

namespace TYN {

// Degree commands convert with 3.1415927 and 180 in float and evaluate the
// library function in double; arc functions answer in degrees.
float Sin(float degrees);
float Cos(float degrees);
float Tan(float degrees);
float SinRad(float radians);
float CosRad(float radians);
float ASin(float value);
float ATan(float value);
float ATan2(float y, float x);  // -180 to 180
float ATan2Rad(float y, float x);
// The angle of (x, y) on a screen whose y grows downward: 0 is straight up,
// growing clockwise to 360.
float ATan360(float x, float y);
float Abs(float value);
float Sqrt(float value);       // 0 for values of 0 and below
float FMod(float x, float y);  // sign of x; 0 when y is 0
int Floor(float value);
int Ceil(float value);
int Round(float value);  // halves go to the even neighbour

// Linear congruential generator: seed := seed * 214013 + 2531011.
void SetRandomSeed(unsigned int seed);
unsigned int Random();  // 0 to 65535
unsigned int RandomRange(unsigned int from, unsigned int to);

// Mersenne Twister (MT19937).
void SetRandomSeedMT(unsigned int seed);
// A value from the smaller to the larger of a and b, both included.
int RandomRangeMT(int a, int b);

// One entry of the radix sort: the key it is ordered by, and a payload wide
// enough to carry an index or an address.
struct SortEntry {
  uint32_t key;
  uintptr_t value;
};

// Sorts the entries by key, ascending and stable. 0 for no array or no
// entries, else 1.
int RadixSort32(SortEntry* entries, unsigned int count);
// The same with the caller's room for count entries, so that the sort
// allocates nothing; 0 as well without it.
int RadixSort32(SortEntry* entries, unsigned int count, SortEntry* scratch);
// Keys that sort like the float or the signed integer they are made from.
uint32_t FloatToSortKey(float value);
uint32_t IntToSortKey(int value);

// A new 400-byte array (delete[]) holding the value with the given number of
// decimals; a count above 30 or below 0 is taken as 30.
char* FloatToString(float value, int decimals);
// A new array (delete[]) holding the base64 form of the text's bytes.
char* EncodeBase64(const char* text);
// 0xFF000000 | blue << 16 | green << 8 | red; channels from 0 to 255.
unsigned int MakeColor(unsigned int red, unsigned int green, unsigned int blue);
// alpha << 24 | blue << 16 | green << 8 | red, each channel above 255 taken as
// 255.
unsigned int PackColorLimited(unsigned int red, unsigned int green, unsigned int blue, unsigned int alpha);

}  // namespace TYN
