// The Unicode case tables of cString: sorted code-point ranges, each with one
// 32-bit value per code point. The data is generated into UnicodeTables.cpp by
// tools/unicode_tables/make_unicode_tables.py.
#pragma once

#include <cstdint>

struct UnicodeRange {
  uint32_t first;
  uint32_t last;
  const uint32_t* values;  // indexed by code point - first
};

// Simple lower-case mapping, 0 when a character has none.
constexpr int kUnicodeLowerRangeCount = 14;
extern const UnicodeRange kUnicodeLowerRanges[kUnicodeLowerRangeCount];

// Full case folding packed by its top two bits: 00 one code point in the low
// 30 bits; 01 two code points of 15 bits, low half first; 10 three code points
// of 10 bits, lowest first; 0 or top bits 11 leave the character unchanged.
constexpr int kUnicodeFoldRangeCount = 17;
extern const UnicodeRange kUnicodeFoldRanges[kUnicodeFoldRangeCount];

// The table value of a code point, 0 when it lies outside every range.
uint32_t UnicodeTableLookup(const UnicodeRange* ranges, int count, uint32_t codePoint);

// Writes the case folding of a code point (1 to 3 code points) into out and
// returns how many; code points below 128 fold A-Z to a-z.
int UnicodeCaseFold(uint32_t codePoint, uint32_t out[3]);
