// cString: encoding rules, buffer policy, access, appending, formatting,
// comparison, the UTF-8 routines and the text commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/String.h"

namespace {

std::string StringBytes(const cString& s) { return std::string(s.GetStr(), s.GetLength()); }

// Code points of a UTF-8 text, decoded independently of the string module.
std::vector<int> CodePoints(const std::string& utf8)
{
  std::vector<int> out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = (unsigned char)utf8[i];
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    int v = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) v = (v << 6) | (utf8[i + k] & 0x3F);
    out.push_back(v);
    i += n;
  }
  return out;
}

struct Conversion {
  const char* in;
  const char* out;
  unsigned int chars;
};

TEST(String, AssignmentConvertsIllFormedTextFromWindows1252)
{
  const Conversion cases[] = {
      {"abc\xE9", "abc\xC3\xA9", 4},
      {"a\x81", "a?", 2},
      {"\xC0\x80", "\xC0\x80", 1},  // structurally well-formed, kept
      {"\x80\x85\x99\x9F", "\xE2\x82\xAC\xE2\x80\xA6\xE2\x84\xA2\xC5\xB8", 4},
      {"\x81\x8D\x8F\x90\x9D", "?????", 5},
      {"\x8A\x8C\x8E\x9A\x9C\x9E", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xA1\xC5\x93\xC5\xBE", 6},
      {"\x83\x88\x98", "\xC6\x92\xCB\x86\xCB\x9C", 3},
      {"\xE2\x82", "\xC3\xA2\xE2\x80\x9A", 2},  // truncated sequence: whole text converted
      {"x\xF8y", "x\xC3\xB8y", 3},
      {"\xED\xA0\x80", "\xED\xA0\x80", 1},  // surrogate passes the structural check
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 3},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.in);
    cString s(c.in);
    EXPECT_EQ(StringBytes(s), c.out);
    EXPECT_EQ(s.GetLength(), strlen(c.out));
    EXPECT_EQ(s.GetNumChars(), c.chars);

    // Every text-taking entry makes the same choice.
    cString a("-");
    a.Append(c.in);
    EXPECT_EQ(StringBytes(a), std::string("-") + c.out);
    cString p("-");
    p.Prepend(c.in);
    EXPECT_EQ(StringBytes(p), std::string(c.out) + "-");
    cString n;
    n.SetStrN(c.in, (unsigned int)strlen(c.in));
    EXPECT_EQ(StringBytes(n), c.out);
    EXPECT_EQ(n.GetNumChars(), c.chars);
  }
}

TEST(String, Windows1252SizesAndCounts)
{
  unsigned int len = 0, chars = 0;
  char* out = Utf8FromWindows1252("a\x80\xA0\x81xyz", &len, &chars, 4);
  EXPECT_STREQ(out, "a\xE2\x82\xAC\xC2\xA0?");
  EXPECT_EQ(len, 7u);
  EXPECT_EQ(chars, 4u);
  delete[] out;

  out = Utf8FromWindows1252("ab", &len, &chars);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(chars, 2u);
  delete[] out;
}

TEST(String, Utf8IsValidLimits)
{
  struct Case {
    const char* text;
    unsigned int maxBytes, maxChars;
    bool valid;
    unsigned int chars;
  };
  const Case cases[] = {
      {"\xE2\x82\xAC", 2, 0xFFFFFFFFu, false, 0},  // sequence runs past the byte limit
      {"\xE2\x82\xAC", 3, 0xFFFFFFFFu, true, 1},   // limit reached exactly
      {"a\xE2\x82\xAC", 1, 0xFFFFFFFFu, true, 1},
      {"abc", 0xFFFFFFFFu, 2, true, 2},
      {"ab\x80", 0xFFFFFFFFu, 2, true, 2},  // stops before the bad byte
      {"ab\x80", 0xFFFFFFFFu, 0xFFFFFFFFu, false, 2},
      {"\xFF", 0xFFFFFFFFu, 0xFFFFFFFFu, false, 0},
      {"\xF4\x90\x80\x80", 0xFFFFFFFFu, 0xFFFFFFFFu, true, 1},
      {"\xC3", 0xFFFFFFFFu, 0xFFFFFFFFu, false, 0},  // NUL where a continuation belongs
      {"", 0xFFFFFFFFu, 0xFFFFFFFFu, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned int chars = 99;
    EXPECT_EQ(Utf8IsValid(c.text, &chars, c.maxBytes, c.maxChars), c.valid);
    EXPECT_EQ(chars, c.chars);
  }
}

TEST(String, Utf8DecodeAndEncode)
{
  struct Decode {
    const char* text;
    int code;
    int consumed;
  };
  const Decode decodes[] = {
      {"A", 65, 1},
      {"\xC3\xA9", 233, 2},
      {"\xE2\x82\xAC", 8364, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\x80", -1, 1},
      {"\xC1\x81", -1, 1},
      {"\xC3"
       "A",
       -1, 1},
      {"\xE0\x80\x80", -1, 3},  // overlong, complete: all bytes consumed
      {"\xED\xA0\x80", -1, 3},  // surrogate
      {"\xE2\x82", -1, 2},      // ends at the NUL
      {"\xE2"
       "A",
       -1, 1},
      {"\xF0\x8F\xBF\xBF", -1, 4},
      {"\xF4\x90\x80\x80", -1, 4},
      {"\xF0\x9F\x98"
       "A",
       -1, 3},
      {"\xF5\x80\x80\x80", -1, 1},
  };
  for (const Decode& d : decodes) {
    SCOPED_TRACE(d.text);
    int consumed = 0;
    EXPECT_EQ(Utf8Decode(d.text, &consumed), d.code);
    EXPECT_EQ(consumed, d.consumed);
  }

  struct Encode {
    unsigned int code;
    const char* bytes;
  };
  const Encode encodes[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD800, "\xED\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x110000, ""},
  };
  for (const Encode& e : encodes) {
    SCOPED_TRACE(e.code);
    char out[4] = {};
    int n = Utf8Encode(e.code, out);
    EXPECT_EQ(std::string(out, (size_t)n), e.bytes);
  }
}

TEST(String, Utf8CountCharsNeverPassesTheNul)
{
  unsigned int len = 0;
  EXPECT_EQ(Utf8CountChars("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", &len), 4u);
  EXPECT_EQ(len, 10u);
  const char truncated[] = "\xF0\x9F\0XYZ";
  EXPECT_EQ(Utf8CountChars(truncated, &len), 1u);
  EXPECT_EQ(len, 2u);

  // SetStrUtf8 takes text as given, so the count of such text stays bounded.
  cString s;
  s.SetStrUtf8(truncated);
  EXPECT_EQ(s.GetLength(), 2u);
  EXPECT_EQ(s.GetNumChars(), 1u);
}

TEST(String, CapacityGrowsByHalfAndShrinksByHalves)
{
  const unsigned int expected[] = {4, 4, 4, 6, 6, 9, 9, 9, 13, 13, 13, 13, 19, 19, 19, 19, 19, 19, 28};
  cString s;
  for (unsigned int len = 1; len <= sizeof(expected) / sizeof(expected[0]); ++len) {
    s.AppendChar('x');
    EXPECT_EQ(s.GetCapacity(), expected[len - 1]) << "length " << len;
  }

  cString big("x", 99);
  EXPECT_EQ(big.GetCapacity(), 100u);
  big.SetStr("ab");
  EXPECT_EQ(big.GetCapacity(), 50u);  // halves once per call
  big.SetStr("ab");
  EXPECT_EQ(big.GetCapacity(), 25u);
  big.SetStr("");
  EXPECT_EQ(big.GetCapacity(), 12u);
  EXPECT_STREQ(big.GetStr(), "");

  cString ill("ab\xE9", 10);  // ill-formed: sized as an assignment instead
  EXPECT_EQ(ill.GetCapacity(), 6u);
  EXPECT_EQ(StringBytes(ill), "ab\xC3\xA9");
}

TEST(String, EmptyNullAndClearedStrings)
{
  cString none;
  EXPECT_STREQ(none.GetStr(), "");
  EXPECT_EQ(none.Compare(""), -1);
  EXPECT_EQ(none.Compare((const char*)nullptr), 0);

  cString cleared("abc");
  cleared.Clear();
  EXPECT_GT(cleared.GetCapacity(), 0u);
  EXPECT_EQ(cleared.Compare(""), 0);
  EXPECT_EQ(cleared.Compare((const char*)nullptr), 1);
  EXPECT_EQ(none.Compare(cleared), -1);
  EXPECT_EQ(cleared.Compare(none), 1);
  EXPECT_EQ(none.Compare(cString()), 0);

  cString s("abc");
  s.SetStr("");
  EXPECT_GT(s.GetCapacity(), 0u);
  EXPECT_EQ(s.Compare(""), 0);
  s.SetStr((const char*)nullptr);
  EXPECT_EQ(s.GetCapacity(), 0u);
  EXPECT_EQ(s.Compare(""), -1);

  s.SetStr("abc");
  s.SetStrN("xyz", 0);
  EXPECT_EQ(s.GetCapacity(), 0u);
  s.SetStrUtf8("");
  EXPECT_GT(s.GetCapacity(), 0u);
  EXPECT_EQ(s.GetLength(), 0u);
}

TEST(String, CopiesOwnTheirBuffers)
{
  cString a("h\xC3\xA9llo w\xC3\xB6rld, a long text");
  a.CharAt(10);  // sets a cache pair
  cString b(a);
  cString c;
  c = a;
  a.SetStr("other");
  for (const cString* s : {&b, &c}) {
    EXPECT_EQ(StringBytes(*s), "h\xC3\xA9llo w\xC3\xB6rld, a long text");
    EXPECT_EQ(s->GetNumChars(), 24u);
    EXPECT_EQ(s->CharAt(10), 'd');
    EXPECT_EQ(s->CharAt(7), 0xF6);
  }
  cString none;
  b.SetStr(none);
  EXPECT_EQ(b.GetCapacity(), 0u);
}

TEST(String, AppendAndPrependToItself)
{
  cString s("ab\xE2\x82\xAC");
  s.Append(s);
  EXPECT_EQ(StringBytes(s), "ab\xE2\x82\xAC");
  s.Append(s.GetStr());
  EXPECT_EQ(StringBytes(s), "ab\xE2\x82\xAC");
  s.Prepend(s);
  EXPECT_EQ(StringBytes(s),
            "ab\xE2\x82\xAC"
            "ab\xE2\x82\xAC");
  EXPECT_EQ(s.GetNumChars(), 6u);
}

TEST(String, TextFromInsideTheOwnBufferIsCopiedFirst)
{
  cString s("prefix/and a longer tail that forces a new buffer");
  s.SetStr(s.GetStr() + 7);
  EXPECT_EQ(StringBytes(s), "and a longer tail that forces a new buffer");
  s.Append(s.GetStr() + 4);
  EXPECT_EQ(StringBytes(s),
            "and a longer tail that forces a new buffera longer tail that forces a new buffer");
  s.SetStrN(s.GetStr() + 4, 6);
  EXPECT_EQ(StringBytes(s), "a long");
  s.Format("%s+%s", s.GetStr(), s.GetStr());
  EXPECT_EQ(StringBytes(s), "a long+a long");
}

TEST(String, AppendVariants)
{
  cString s;
  s.AppendChar(233);
  s.AppendChar((char)0xE9);
  s.AppendChar(0);
  EXPECT_EQ(s.GetCapacity(), 0u);
  s.AppendUnicode(233);
  EXPECT_EQ(StringBytes(s), "\xC3\xA9");
  s.AppendUnicode(0);
  s.AppendUnicode(0x110000);
  s.AppendUnicode(-1);
  s.AppendInt(-5);
  s.AppendUInt(4294967295u);
  s.AppendChar('!');
  s.AppendUtf8("\xE2\x82\xAC");
  EXPECT_EQ(StringBytes(s), "\xC3\xA9-54294967295!\xE2\x82\xAC");
  EXPECT_EQ(s.GetNumChars(), 15u);

  cString n("x");
  n.AppendN(
      "\xE2\x82\xAC"
      "abc",
      2);  // the sequence crosses the n-th byte
  EXPECT_EQ(StringBytes(n), "x\xC3\xA2\xE2\x80\x9A");
  n.AppendN(
      "\xE2\x82\xAC"
      "abc",
      4);
  EXPECT_EQ(StringBytes(n),
            "x\xC3\xA2\xE2\x80\x9A\xE2\x82\xAC"
            "a");
  EXPECT_EQ(n.GetNumChars(), 5u);
}

TEST(String, CharAtAndByteOffset)
{
  cString s(
      "\xC0\x80"
      "a");
  EXPECT_EQ(s.GetLength(), 3u);
  EXPECT_EQ(s.GetNumChars(), 2u);
  EXPECT_EQ(s.CharAt(0), 65533);
  EXPECT_EQ(s.CharAt(1), 'a');
  EXPECT_EQ(s.CharAt(2), 0);  // index equal to the count, byte length larger
  EXPECT_EQ(cString().CharAt(0), 0);
  EXPECT_EQ(cString("abc").CharAt(2), 'c');
  EXPECT_EQ(s.GetByteOffset(99), 2u);  // clamped to the last character
}

// Walks a long mixed text by index in patterns that use every path of the
// position cache and compares with an independent decoding.
TEST(String, PositionCacheGivesTrueCharacters)
{
  std::string text;
  const char* pieces[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "bc"};
  for (int i = 0; i < 400; ++i) text += pieces[(i * 7 + i / 3) % 5];
  std::vector<int> ref = CodePoints(text);
  std::vector<unsigned int> offsets;
  for (size_t i = 0, o = 0; i < ref.size(); ++i) {
    offsets.push_back((unsigned int)o);
    o += ref[i] < 0x80 ? 1 : ref[i] < 0x800 ? 2 : ref[i] < 0x10000 ? 3 : 4;
  }

  cString s(text.c_str());
  ASSERT_EQ(s.GetNumChars(), ref.size());
  const unsigned int n = (unsigned int)ref.size();
  std::vector<unsigned int> order;
  for (unsigned int i = 0; i < n; ++i) order.push_back(i);                  // forward
  for (unsigned int i = n; i-- > 0;) order.push_back(i);                    // backward
  for (unsigned int i = 0; i < n; i += 37) order.push_back((i * 131) % n);  // jumps
  for (unsigned int i = 0; i < n / 2; ++i) {
    order.push_back(i);
    order.push_back(n - 1 - i);
  }
  for (unsigned int i : order) {
    ASSERT_EQ(s.CharAt(i), ref[i]) << "index " << i;
    ASSERT_EQ(s.GetByteOffset(i), offsets[i]) << "index " << i;
  }

  // An emptied string holds no stale pair.
  s.Clear();
  s.Append(
      "x\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9y\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9z");
  EXPECT_EQ(s.CharAt(8), 'y');
  EXPECT_EQ(s.CharAt(14), 'z');
  EXPECT_EQ(s.CharAt(7), 0xE9);
}

TEST(String, FormatResults)
{
  cString s("old");
  s.Format("%d-%s-%.2f", 42, "x\xC3\xA9", 1.5);
  EXPECT_EQ(StringBytes(s), "42-x\xC3\xA9-1.50");
  EXPECT_EQ(s.GetNumChars(), 10u);
  s.Format("%d\xE9", 5);  // an ill-formed format is converted
  EXPECT_EQ(StringBytes(s), "5\xC3\xA9");
  s.Format("%s", "");
  EXPECT_EQ(s.GetLength(), 0u);
  s.Format(nullptr);
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_GT(s.GetCapacity(), 0u);

#ifndef _WIN32
  // A wide character the C locale cannot convert makes the C library fail
  // (glibc's; the Windows runtime writes such characters as bytes instead).
  cString failed("text");
  failed.Format("%ls", L"\u00e9");
  EXPECT_EQ(failed.GetCapacity(), 0u);
  EXPECT_EQ(failed.GetLength(), 0u);
#endif
}

TEST(String, CompareBytes)
{
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  const Case cases[] = {
      {"abc", "abc", 0},
      {"abc", "abd", -1},
      {"abd", "abc", 1},
      {"ab", "abc", -1},
      {"\xC3\xA9", "z", 1},     // unsigned bytes
      {"\xC3\xA9", "\xE9", 0},  // non-ASCII string: the text is converted
      {"x?", "x\x81", -1},      // ASCII string: the bytes as they stand
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(cString(c.a).Compare(c.b), c.result);
    cString other;
    other.SetStrUtf8(c.b);
    if (Utf8IsValid(c.b)) {
      EXPECT_EQ(cString(c.a).Compare(other), c.result);
    }
  }
}

TEST(String, NumbersAndTextCommands)
{
  struct Case {
    const char* text;
    int i;
    float f;
  };
  const Case cases[] = {
      {"  42abc", 42, 42.0f}, {"-17", -17, -17.0f}, {"+3.75", 3, 3.75f},
      {"abc", 0, 0.0f},       {"", 0, 0.0f},        {"99999999999", 2147483647, 99999999999.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cString(c.text).ToInt(), c.i);
    EXPECT_FLOAT_EQ(cString(c.text).ToFloat(), c.f);
    EXPECT_EQ(TYN::StringToInteger(c.text), c.i);
  }
  EXPECT_EQ(cString().ToInt(), 0);
  EXPECT_EQ(TYN::StringToInteger(nullptr), 0);

  EXPECT_EQ(TYN::CharToCode("\xE2\x82\xAC"), 8364);
  EXPECT_EQ(TYN::CharToCode(""), 0);
  EXPECT_EQ(TYN::CharToCode(nullptr), 0);
  EXPECT_EQ(TYN::CharToCode("\x80"
                            "a"),
            -1);
  struct Code {
    unsigned int code;
    const char* bytes;
  };
  for (const Code& c :
       {Code{8364, "\xE2\x82\xAC"}, Code{65, "A"}, Code{0x1F600, "\xF0\x9F\x98\x80"}, Code{0x110000, ""}}) {
    char* out = TYN::CodeToChar(c.code);
    EXPECT_EQ(std::string(out, 5), std::string(c.bytes) + std::string(5 - strlen(c.bytes), '\0'));
    delete[] out;
  }
}

TEST(String, LimitOfOneHundredMillionBytes)
{
  std::string text(cString::kMaxLength, 'a');
  cString full(text.c_str());
  ASSERT_EQ(full.GetLength(), cString::kMaxLength);

  cString one("b");
  full.Append(one);
  full.Append("b");
  full.AppendN("b", 1);
  full.AppendUtf8("b");
  full.AppendChar('b');
  full.AppendUnicode(0xE9);
  full.AppendInt(1);
  full.Prepend("b");
  full.Prepend(one);
  EXPECT_EQ(full.GetLength(), cString::kMaxLength);
  EXPECT_EQ(full.GetNumChars(), cString::kMaxLength);
  EXPECT_EQ(full.GetStr()[0], 'a');

  text.push_back('a');
  cString s("keep");
  s.SetStr(text.c_str());
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_STREQ(s.GetStr(), "");
  s.SetStr("keep");
  s.SetStrUtf8(text.c_str());
  EXPECT_EQ(s.GetLength(), 0u);
}

}  // namespace
