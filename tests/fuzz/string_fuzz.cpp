// Strings fed outside text: decoding (UTF-8, or Windows-1252 when it is not
// well-formed) and a random run of edits, after each of which the string must
// still be well-formed UTF-8 whose counts and character look-ups agree with
// a fresh reading of its bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/String.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Edits stop growing a string past this, so a run stays quick.
constexpr unsigned int kGrowthLimit = 4096;

// The decoded characters of a string's bytes, one for each character it
// counts: a lead byte and its continuation bytes make one (-1 when refused).
std::vector<int> Codes(const cString& s)
{
  std::vector<int> codes;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.GetStr());
  for (size_t at = 0, length = s.GetLength(); at < length;) {
    codes.push_back(Utf8Decode(reinterpret_cast<const char*>(p + at)));
    size_t n = p[at] >= 0xF0 ? 4 : p[at] >= 0xE0 ? 3 : p[at] >= 0xC0 ? 2 : 1;
    at += n < length - at ? n : length - at;
  }
  return codes;
}

// The characters of a set, decoded one sequence after another.
std::vector<int> SetCodes(const cString& set)
{
  std::vector<int> codes;
  for (const char* p = set.GetStr(); *p;) {
    int consumed = 1;
    codes.push_back(Utf8Decode(p, &consumed));
    p += consumed;
  }
  return codes;
}

// CharAt answers U+FFFD for a refused sequence.
int Shown(int code) { return code < 0 ? 0xFFFD : code; }

void CheckConsistent(const cString& s, FuzzedDataProvider& in)
{
  FUZZ_CHECK(s.GetLength() == std::strlen(s.GetStr()));
  unsigned int chars = 0;
  FUZZ_CHECK(Utf8IsValid(s.GetStr(), &chars));
  FUZZ_CHECK(chars == s.GetNumChars());
  FUZZ_CHECK(Utf8CountChars(s.GetStr()) == s.GetNumChars());
  std::vector<int> codes = Codes(s);
  FUZZ_CHECK(codes.size() == s.GetNumChars());
  // Look-ups in a random order, since the string remembers the last one.
  for (int n = 0; n < 8 && !codes.empty(); ++n) {
    unsigned int i = in.ConsumeIntegralInRange<unsigned int>(0, unsigned(codes.size() - 1));
    FUZZ_CHECK(s.CharAt(i) == Shown(codes[i]));
  }
  // Every one in order while that stays quick.
  if (codes.size() <= 1024)
    for (unsigned int i = 0; i < codes.size(); ++i) FUZZ_CHECK(s.CharAt(i) == Shown(codes[i]));
}

bool InSet(const std::vector<int>& set, int code)
{
  for (int c : set)
    if (c == code) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider in(data, size);
  std::string first = in.ConsumeRandomLengthString(256);
  std::string other = in.ConsumeRandomLengthString(64);
  std::string third = in.ConsumeRandomLengthString(64);

  cString s(first.c_str());
  CheckConsistent(s, in);
  cString set(other.c_str());  // the set as strings read it
  const std::vector<int> setCodes = SetCodes(set);

  for (int step = 0; step < 24 && in.remaining_bytes() > 0; ++step) {
    const bool small = s.GetLength() < kGrowthLimit;
    const int code = in.ConsumeIntegralInRange<int>(-2, 0x110001);
    const int index = in.ConsumeIntegralInRange<int>(-2, int(s.GetNumChars()) + 2);
    switch (in.ConsumeIntegralInRange(0, 19)) {
      case 0:
        s.SetStr(other.c_str());
        break;
      case 1:
        if (small) s.Append(other.c_str());
        break;
      case 2:
        if (small) s.Prepend(third.c_str());
        break;
      case 3:
        s.Trim(other.c_str());
        if (s.GetNumChars() > 0) {
          std::vector<int> codes = Codes(s);
          FUZZ_CHECK(!InSet(setCodes, codes.front()));
          FUZZ_CHECK(!InSet(setCodes, codes.back()));
        }
        break;
      case 4: {
        s.RemoveChars(other.c_str());
        for (int c : Codes(s)) FUZZ_CHECK(!InSet(setCodes, c));
        break;
      }
      case 5:
        if (small) s.ReplaceStr(other.c_str(), third.c_str(), in.ConsumeIntegralInRange(-1, 4));
        break;
      case 6:
        s.ReplaceChar(code, in.ConsumeIntegralInRange<int>(-2, 0x110001));
        break;
      case 7:
        if (small) s.InsertUnicodeAt(index, code);
        break;
      case 8:
        s.DeleteCharAt(index);
        break;
      case 9:
        s.DropLastChars(index);
        break;
      case 10:
        s.TruncateAtLast(code);
        break;
      case 11:
        s.StripNonAscii();
        FUZZ_CHECK(s.GetNumChars() == s.GetLength());
        break;
      case 12:
        s.Lower();
        break;
      case 13: {
        cString part;
        s.SubString(part, index, in.ConsumeIntegralInRange(-1, 8));
        CheckConsistent(part, in);
        FUZZ_CHECK(part.GetLength() <= s.GetLength());
        break;
      }
      case 14: {
        cString* parts = nullptr;
        int count = s.Split(code, &parts);
        FUZZ_CHECK(count == s.CountParts(code));
        for (int i = 0; i < count; ++i) CheckConsistent(parts[i], in);
        delete[] parts;
        break;
      }
      case 15: {
        cString token;
        int length = s.GetToken(other.c_str(), index, token);
        FUZZ_CHECK(length == int(token.GetLength()) || length == 0);
        CheckConsistent(token, in);
        FUZZ_CHECK(s.CountTokens(other.c_str()) >= 0);
        break;
      }
      case 16: {
        int found = s.FindStr(other.c_str(), in.ConsumeBool(), index);
        FUZZ_CHECK(found >= -1 && found < int(s.GetNumChars()) + 1);
        FUZZ_CHECK(s.FindChar(code) < int(s.GetNumChars()));
        FUZZ_CHECK(s.FindLastChar(code) < int(s.GetNumChars()));
        FUZZ_CHECK(s.CountChar(code) <= int(s.GetNumChars()));
        s.CompareCaseless(other.c_str(), index);
        break;
      }
      case 17:
        if (small) s.AppendUnicode(code);
        break;
      case 18:
        s.ToInt();
        s.ToFloat();
        s.Compare(other.c_str());
        break;
      default: {
        // The free routines on the raw bytes.
        char* lower = TYN::Lower(third.c_str());
        delete[] lower;
        unsigned int length = 0, read = 0;
        char* converted = Utf8FromWindows1252(third.c_str(), &length, &read, unsigned(index));
        FUZZ_CHECK(std::strlen(converted) == length);
        FUZZ_CHECK(Utf8IsValid(converted));
        delete[] converted;
        TYN::CharToCode(third.c_str());
        char* character = TYN::CodeToChar(unsigned(code));
        delete[] character;
        TYN::StringToInteger(third.c_str());
        break;
      }
    }
    CheckConsistent(s, in);
  }
  return 0;
}
