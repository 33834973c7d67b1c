// cString: searching, splitting, tokens, replacing, trimming and case.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/String.h"
#include "core/base/UnicodeTables.h"

namespace {

// Copies GetLength() bytes instead of stopping at the first zero, so a wrong length shows up in
// the comparison.
std::string Bytes(const cString& s) { return std::string(s.GetStr(), s.GetLength()); }

// The invariants every edit keeps: the counts are true and CharAt agrees with
// a fresh copy of the bytes (which has no cache pair).
void ExpectConsistent(const cString& s)
{
  // The copy counts its characters anew from the bytes, which makes it an independent witness for
  // counts that edits only adjust. A failed assertion here leaves this helper only; the calling
  // test goes on.
  cString fresh;
  fresh.SetStrUtf8(Bytes(s).c_str());
  ASSERT_EQ(s.GetNumChars(), fresh.GetNumChars()) << Bytes(s);
  ASSERT_EQ(s.GetLength(), strlen(s.GetStr()));
  for (unsigned int i = 0; i < s.GetNumChars(); ++i) ASSERT_EQ(s.CharAt(i), fresh.CharAt(i)) << i;
}

const char* const kSharpS = "\xC3\x9F";      // U+00DF
const char* const kKelvin = "\xE2\x84\xAA";  // U+212A
const char* const kEuro = "\xE2\x82\xAC";

TEST(StringSearch, FindStr)
{
  struct Case {
    std::string hay, needle;
    int ignoreCase, start, result;
  };
  // A negative start counts as 0, and a start at the end or an empty needle finds nothing. With
  // folding, the result is still an index into the unfolded text: ASSE is found at 3 in "Straße",
  // where the sharp s is one character but matches two of the needle.
  const Case cases[] = {
      {"ab", "../", 0, 0, -1},
      {"a/../", "../", 0, 0, 2},
      {"x\xC3\xA9/../", "../", 0, 0, 3},  // a character index, not a byte offset
      {"abcabc", "abc", 0, 1, 3},
      {"abcabc", "abc", 0, -4, 0},
      {"abcabc", "abc", 0, 6, -1},
      {"abcabc", "", 0, 0, -1},
      {"", "a", 0, 0, -1},
      {"abc", "abcd", 0, 0, -1},
      {"ab\xE9", "\xE9", 0, 0, 2},  // both sides converted from Windows-1252
      {"Stra" + std::string(kSharpS) + "e", "SS", 1, 0, 4},
      {"Stra" + std::string(kSharpS) + "e", "ASSE", 1, 0, 3},
      {std::string(kKelvin) + "m", "K", 1, 0, 0},
      {"mk", kKelvin, 1, 0, 1},
      {kSharpS, "SS", 1, 0, 0},  // a needle longer than the rest can still match folded
      {"k", kKelvin, 1, 0, 0},
      {"HELLO hello", "hello", 1, 1, 6},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", 1, 0, 0},
      // Whole folded characters only: a sharp s never matches one s.
      {"as", "a" + std::string(kSharpS), 1, 0, -1},
      {"xas", "A" + std::string(kSharpS), 1, 0, -1},
      {"sx", kSharpS, 1, 0, -1},
      {"xss", kSharpS, 1, 0, 1},
      {"xs", kSharpS, 1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hay + " / " + c.needle);
    EXPECT_EQ(cString(c.hay.c_str()).FindStr(c.needle.c_str(), c.ignoreCase, c.start), c.result);
  }
  // A null needle is treated like an empty one: not found.
  EXPECT_EQ(cString("abc").FindStr(nullptr), -1);
}

// The skip-table search against the standard library over every needle of
// a set of texts with repeats.
TEST(StringSearch, ByteSearchAgreesWithStdFind)
{
  // Periodic texts have many partial matches, the place where a skip that is one step too long
  // would jump over a hit.
  const char* texts[] = {"abracadabra", "aaaaabaaaabaaab", "the cat and the hat", "xyxyxyzxyxyxyz",
                         "mississippi"};
  for (const char* t : texts) {
    std::string text = t;
    cString s(t);
    for (size_t from = 0; from < text.size(); ++from)
      for (size_t len = 1; from + len <= text.size(); ++len) {
        // The needle is cut from the text, so it occurs at least once; -1 is expected only when
        // the start lies behind its last occurrence.
        std::string needle = text.substr(from, len);
        for (int start = 0; start < (int)text.size(); start += 3) {
          // The texts are plain ASCII, so the byte offset from std::string equals the character
          // index from FindStr.
          size_t want = text.find(needle, (size_t)start);
          ASSERT_EQ(s.FindStr(needle.c_str(), 0, start), want == std::string::npos ? -1 : (int)want)
              << text << " / " << needle << " from " << start;
        }
      }
  }
}

TEST(StringSearch, CompareCaseless)
{
  struct Case {
    std::string a, b;
    // n counts characters of this string before folding. A sharp s with n = 1 therefore compares
    // both letters of "ss", while "SS" needs n = 2 to cover a sharp s in the text.
    int n, result;
  };
  const Case cases[] = {
      {"ABC", "abd", 2, 0},
      {"ABC", "abd", 3, -1},
      {"abd", "ABC", 3, 1},
      {"ab", "AB", 5, 0},    // both end together
      {"ab", "abc", 5, -1},  // this string ends first
      {"abc", "ab", 5, 1},   // the text ends first
      {"abc", "xyz", 0, 0},
      {"SS", kSharpS, 2, 0},
      {kSharpS, "ss", 1, 0},
      {kSharpS, "sx", 1, -1},
      {"a" + std::string(kSharpS), "as", 2, 1},        // the text ends inside the sharp s
      {"s", kSharpS, 1, -1},                           // stops inside the text's folding
      {"\xC3\xA9", "\xC9", 1, 0},                      // ill-formed text converted: U+00C9
      {"\xEF\xAC\x83", "FFI", 1, 0},                   // U+FB03 folds to three code points
      {"\xCE\x90", "\xCE\xB9\xCC\x88\xCC\x81", 1, 0},  // U+0390
      {"\xC0\x80", "a", 1, -1},                        // refused in this string
      {"a", "\xC0\x80", 1, 1},                         // refused in the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(cString(c.a.c_str()).CompareCaseless(c.b.c_str(), c.n), c.result);
  }
  // An empty string sorts before any text, and a null text behaves like an empty one: equal to an
  // empty string, smaller than "a".
  EXPECT_EQ(cString().CompareCaseless("a", 1), -1);
  EXPECT_EQ(cString().CompareCaseless(nullptr, 1), 0);
  EXPECT_EQ(cString("a").CompareCaseless(nullptr, 1), 1);
}

TEST(StringSearch, CaseFoldingTable)
{
  struct Case {
    uint32_t code;
    std::vector<uint32_t> fold;
  };
  // Folding is not the same as lowercasing: the small Cherokee letter U+AB70 folds to the capital
  // U+13A0. A code without a folding comes back as itself with a count of 1.
  const Case cases[] = {
      {'A', {'a'}},
      {'z', {'z'}},
      {0xDF, {'s', 's'}},
      {0x1E9E, {'s', 's'}},
      {0x130, {'i', 0x307}},
      {0x390, {0x3B9, 0x308, 0x301}},
      {0xFB03, {'f', 'f', 'i'}},
      {0x1F80, {0x1F00, 0x3B9}},
      {0x212A, {'k'}},
      {0x13F8, {0x13F0}},
      {0xAB70, {0x13A0}},
      {0x1C80, {0x432}},
      {0x10400, {0x10428}},
      {0x1E900, {0x1E922}},
      {0xA7AE, {0x26A}},   // added in 9.0: folded
      {0x2C2F, {0x2C2F}},  // added after 9.0: left as it is
      {0x4E00, {0x4E00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Three slots are needed for the longest foldings, such as U+0390 and U+FB03.
    uint32_t out[3] = {};
    int n = UnicodeCaseFold(c.code, out);
    // Only the first n slots are compared, so this checks the returned count together with the
    // contents.
    EXPECT_EQ(std::vector<uint32_t>(out, out + n), c.fold);
  }
}

TEST(StringSearch, FindAndCountCharacters)
{
  struct Case {
    const char* text;
    int code, first, last, count;
  };
  // Results are character indexes. In the last entry the second U+1F600 is at index 2, though it
  // starts at byte 5. Code 0 is never found, not even at the terminator.
  const Case cases[] = {
      {"ABA", 'A', 0, 2, 2},
      {"ABA", 321, -1, -1, 0},  // low byte 'A', but ASCII text only holds 1 to 127
      {"ABA", 0, -1, -1, 0},
      {"", 'A', -1, -1, 0},
      {"a\xC3\xA9"
       "a\xC3\xA9",
       0xE9, 1, 3, 2},
      {"a\xC3\xA9"
       "a\xC3\xA9",
       'a', 0, 2, 2},
      {"\xF0\x9F\x98\x80x\xF0\x9F\x98\x80", 0x1F600, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cString s(c.text);
    EXPECT_EQ(s.FindChar(c.code), c.first);
    EXPECT_EQ(s.FindLastChar(c.code), c.last);
    EXPECT_EQ(s.CountChar(c.code), c.count);
  }
  // The count agrees with Split: one more than the delimiters found, one part when the delimiter
  // is 0, and none for an empty text.
  EXPECT_EQ(cString("a,b").CountParts(','), 2);
  EXPECT_EQ(cString("a,b").CountParts(0), 1);
  EXPECT_EQ(cString("").CountParts(','), 0);
}

TEST(StringSearch, Split)
{
  struct Case {
    const char* text;
    int delimiter;
    std::vector<std::string> parts;
  };
  // Empty parts are kept at the start, in the middle and at the end, so n delimiters give n + 1
  // parts. Delimiter 0 never matches and returns the whole text as one part.
  const Case cases[] = {
      {"a,,b", ',', {"a", "", "b"}},
      {",a", ',', {"", "a"}},
      {"a,", ',', {"a", ""}},
      {"ab", ',', {"ab"}},
      {"a,b", 0, {"a,b"}},
      {"\xC3\xA9\xE2\x82\xAC"
       "x\xE2\x82\xAC",
       0x20AC,
       {"\xC3\xA9", "x", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cString* parts = nullptr;
    // The string being split is a temporary that is gone after this statement, so the parts must
    // hold their own text.
    int n = cString(c.text).Split(c.delimiter, &parts);
    // This must stop the test on a mismatch, since the loop below indexes both lists with n.
    ASSERT_EQ(n, (int)c.parts.size());
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(Bytes(parts[i]), c.parts[i]);
      ExpectConsistent(parts[i]);
      if (c.parts[i].empty()) {
        // An empty part has no buffer at all.
        EXPECT_EQ(parts[i].GetCapacity(), 0u);
      }
    }
    // The array from Split belongs to the caller.
    delete[] parts;
  }
  // The pointer starts as a non-null dummy that is never read through, so the check below proves
  // that Split itself stores null for an empty text.
  cString* parts = reinterpret_cast<cString*>(1);
  EXPECT_EQ(cString("").Split(',', &parts), 0);
  EXPECT_EQ(parts, nullptr);
}

TEST(StringSearch, Tokens)
{
  // Runs of separators count as one, and those at the ends produce no empty tokens. This is the
  // difference from Split.
  const cString text("  a  b ");
  EXPECT_EQ(text.CountTokens(" "), 2);
  struct Case {
    cString source;
    const char* set;
    int number;
    int result;
    const char* out;
  };
  // Token numbers start at 1, and 0 is taken as 1. The result is the token's length in characters,
  // or 0 when there is no such token. An empty set makes the whole text the answer whatever the
  // number, hence 7 for the third argument 2.
  const Case cases[] = {
      {text, " ", 2, 1, "b"},
      {text, " ", 1, 1, "a"},
      {text, " ", 0, 1, "a"},
      {text, " ", 3, 0, "unchanged"},
      {text, "", 2, 7, "  a  b "},
      {cString("x\xE2\x82\xAC\xE2\x82\xAC"
               "yz\xE2\x82\xAC"),
       kEuro, 2, 2, "yz"},
      {cString("k=v;w"), "=;", 3, 1, "w"},
      {cString(""), " ", 1, 0, "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // The preset text shows whether a call without a result left the output alone.
    cString out("unchanged");
    EXPECT_EQ(c.source.GetToken(c.set, c.number, out), c.result);
    EXPECT_EQ(Bytes(out), c.out);
  }
  EXPECT_EQ(cString("x\xE2\x82\xAC\xE2\x82\xAC"
                    "yz\xE2\x82\xAC")
                .CountTokens(kEuro),
            2);
  // Without a set nothing separates, so the text is a single token; an empty text still has none.
  EXPECT_EQ(cString("abc").CountTokens(nullptr), 1);
  EXPECT_EQ(cString("").CountTokens(" "), 0);
  EXPECT_EQ(cString("   ").CountTokens(" "), 0);
}

TEST(StringSearch, SubString)
{
  struct Case {
    const char* text;
    int start, count;
    const char* out;
  };
  // A negative start moves to 0 without shortening the count, so -3 with 2 gives "ab" and not an
  // empty result. A count of -1 means up to the end, and a count that is too large is cut there.
  // When nothing is selected the output keeps its old text.
  const Case cases[] = {
      {"abcdef", 2, 100, "cdef"},
      {"abcdef", 2, 2, "cd"},
      {"abcdef", -3, 2, "ab"},
      {"abcdef", 1, -1, "bcdef"},
      {"abcdef", 6, 1, "unchanged"},
      {"abcdef", 0, 0, "unchanged"},
      {"", 0, 1, "unchanged"},
      {"\xC3\xA9\xE2\x82\xAC"
       "ab\xF0\x9F\x98\x80",
       1, 3,
       "\xE2\x82\xAC"
       "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cString out("unchanged");
    cString(c.text).SubString(out, c.start, c.count);
    EXPECT_EQ(Bytes(out), c.out);
    ExpectConsistent(out);
  }
}

TEST(StringSearch, InsertDeleteDropAndTruncate)
{
  cString s(
      "a\xC3\xA9"
      "b");
  s.InsertUnicodeAt(1, 0x20AC);
  EXPECT_EQ(Bytes(s),
            "a\xE2\x82\xAC\xC3\xA9"
            "b");
  // Positions outside the text, 99 and -1, both append. Code 0 and 0x110000, one past the last
  // Unicode code point, insert nothing.
  s.InsertUnicodeAt(99, 'z');
  s.InsertUnicodeAt(-1, '!');
  s.InsertUnicodeAt(0, 0);
  s.InsertUnicodeAt(0, 0x110000);
  EXPECT_EQ(Bytes(s),
            "a\xE2\x82\xAC\xC3\xA9"
            "bz!");
  ExpectConsistent(s);
  s.DeleteCharAt(1);
  // After the first deletion five characters remain, so 5 is one past the end. Unlike insertion,
  // deletion ignores such a position, and -1 as well.
  s.DeleteCharAt(5);
  s.DeleteCharAt(-1);
  EXPECT_EQ(Bytes(s),
            "a\xC3\xA9"
            "bz!");
  ExpectConsistent(s);
  s.DropLastChars(2);
  EXPECT_EQ(Bytes(s),
            "a\xC3\xA9"
            "b");
  ExpectConsistent(s);
  s.DropLastChars(0);
  EXPECT_EQ(s.GetNumChars(), 3u);
  s.DropLastChars(3);
  EXPECT_EQ(s.GetLength(), 0u);
  EXPECT_EQ(s.GetNumChars(), 0u);
  // Dropping every character empties the text but keeps the buffer.
  EXPECT_GT(s.GetCapacity(), 0u);

  cString path("dir/sub/file.txt");
  // The found character goes too, along with all that follows it. A character that does not occur
  // changes nothing, and one found at index 0 leaves an empty string.
  path.TruncateAtLast('/');
  EXPECT_EQ(Bytes(path), "dir/sub");
  path.TruncateAtLast('#');
  EXPECT_EQ(Bytes(path), "dir/sub");
  path.TruncateAtLast('d');
  EXPECT_EQ(Bytes(path), "");
}

// Edits on a long non-ASCII text, each followed by reads that set cache
// pairs, must keep every character where it belongs.
TEST(StringSearch, EditsKeepThePositionCacheTrue)
{
  std::string text;
  for (int i = 0; i < 60; ++i) text += (i % 3) ? "\xC3\xA9" : "x";
  cString s(text.c_str());
  for (int step = 0; step < 40; ++step) {
    // These two reads come before each edit so that remembered positions exist which the edit can
    // make stale. Insertions move from index 10 up to 45 and deletions from 40 down to 22, so they
    // fall on both sides of index 30.
    s.CharAt(30);
    s.CharAt(45);
    switch (step % 5) {
      case 0:
        s.InsertUnicodeAt(10 + step, 0x1F600);
        break;
      case 1:
        s.DeleteCharAt(40 - step / 2);
        break;
      case 2:
        s.DropLastChars(3);
        s.Append(
            "\xE2\x82\xAC\xE2\x82\xAC"
            "abc\xC3\xA9");
        break;
      case 3:
        // One byte becomes three, so byte offsets move while character indexes stay the same; a
        // cache that only watches the character count would go wrong here.
        s.ReplaceChar('x', 0x20AC);
        break;
      case 4:
        s.ReplaceStr("\xC3\xA9\xC3\xA9", "y");
        // Puts x characters back, because the step before turned every one into a euro sign and
        // the next round needs some to replace.
        s.Append("x\xC3\xA9x\xC3\xA9x\xC3\xA9x");
        break;
    }
    ExpectConsistent(s);
  }
}

TEST(StringSearch, TrimRemoveAndStrip)
{
  struct Case {
    const char* text;
    const char* set;
    const char* trimmed;
    const char* removed;
  };
  // Trim works on the ends only and RemoveChars everywhere, hence "a b" against "ab". Both treat
  // the set as whole characters: a euro sign in it is one entry of three bytes, not three separate
  // bytes.
  const Case cases[] = {
      {"   ", " ", "", ""},
      {"  a b  ", " ", "a b", "ab"},
      {"\t x\t", " \t", "x", "x"},
      {"\xE2\x82\xAC"
       "a\xE2\x82\xAC"
       "b\xE2\x82\xAC",
       kEuro,
       "a\xE2\x82\xAC"
       "b",
       "ab"},
      {"\xC3\xA9 a \xC3\xA9", "\xC3\xA9 ", "a", "a"},
      // A multi-byte set character at the end, after a shorter one was dropped.
      {" a\xC2\xA0", " \xC2\xA0", "a", "a"},
      {"\xC2\xA0x \xE2\x82\xAC", " \xC2\xA0\xE2\x82\xAC", "x", "x"},
      // A set that is not UTF-8 is read as Windows-1252, where 0x81 is "?",
      // whether the text is ASCII or not.
      {"?a?", "\x81", "a", "a"},
      {"?\xC3\xA9?", "\x81", "\xC3\xA9", "\xC3\xA9"},
      {"abc", "", "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cString t(c.text);
    t.Trim(c.set);
    EXPECT_EQ(Bytes(t), c.trimmed);
    ExpectConsistent(t);
    cString r(c.text);
    r.RemoveChars(c.set);
    EXPECT_EQ(Bytes(r), c.removed);
    ExpectConsistent(r);
  }

  cString s(
      "a\xC3\xA9"
      "b\xE2\x82\xAC"
      "c\xF0\x9F\x98\x80");
  // Each multi-byte character goes as a whole, so the character count must drop to 3 with the
  // bytes.
  s.StripNonAscii();
  EXPECT_EQ(Bytes(s), "abc");
  EXPECT_EQ(s.GetNumChars(), 3u);

  std::string many(300, 'x');
  // Removing 300 of 302 characters leaves far less than half the buffer in use, enough to trigger
  // shrinking.
  cString big((many + "yz").c_str());
  unsigned int before = big.GetCapacity();
  big.RemoveChars("x");
  EXPECT_EQ(Bytes(big), "yz");
  EXPECT_EQ(big.GetCapacity(), before / 2);  // shrinks by one half per call
}

TEST(StringSearch, ReplaceChar)
{
  struct Case {
    const char* text;
    int from, to;
    const char* out;
  };
  // Replacing with 0 cuts the text at the first match, so "abcab" becomes "a". A source of 0 or a
  // target above 0x10FFFF leaves it unchanged. The other entries cover targets that are longer,
  // shorter and equally long in bytes.
  const Case cases[] = {
      {"C:\\d\xC3\xA9j\xC3\xA0\\f\xE2\x82\xAC.txt", '\\', '/', "C:/d\xC3\xA9j\xC3\xA0/f\xE2\x82\xAC.txt"},
      {"a", 'a', 0xE9, "\xC3\xA9"},
      {"abcab", 'b', 0x1F600,
       "a\xF0\x9F\x98\x80"
       "ca\xF0\x9F\x98\x80"},
      {"a\xC3\xA9"
       "a",
       0xE9, 'x', "axa"},
      {"\xE2\x82\xAC"
       "a\xE2\x82\xAC",
       0x20AC, 0xE9,
       "\xC3\xA9"
       "a\xC3\xA9"},
      {"\xC3\xA9\xC3\xA0", 0xE9, 0xE8, "\xC3\xA8\xC3\xA0"},
      {"abcab", 'b', 0, "a"},
      {"\xC3\xA9"
       "a\xC3\xA9"
       "a",
       'a', 0, "\xC3\xA9"},
      {"\xC3\xA9"
       "a\xC3\xA9",
       0xE9, 0, ""},
      {"abc", 0xE9, 'x', "abc"},
      {"abc", 'b', 0x110000, "abc"},
      {"abc", 0, 'x', "abc"},
      {"\xC0\x80"
       "a\xC3\xA9",
       0xE9, 0x20AC,
       "\xC0\x80"
       "a\xE2\x82\xAC"},  // refused bytes kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cString s(c.text);
    s.ReplaceChar(c.from, c.to);
    EXPECT_EQ(Bytes(s), c.out);
    ExpectConsistent(s);
  }

  // Growing replacement over a long text.
  std::string text(1000, 'a');
  cString s(text.c_str());
  // U+10348 takes four bytes, so the text grows from 1000 to 4000 bytes with the same number of
  // characters. The capacity must exceed 4000 to leave room for the terminator.
  s.ReplaceChar('a', 0x10348);
  EXPECT_EQ(s.GetLength(), 4000u);
  EXPECT_EQ(s.GetNumChars(), 1000u);
  EXPECT_GT(s.GetCapacity(), 4000u);
  EXPECT_EQ(s.CharAt(999), 0x10348);
}

TEST(StringSearch, ReplaceStr)
{
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    int limit;
    const char* out;
  };
  // Matches are taken from left to right without overlap, so "aaa" gives "ba". Inserted text is
  // not searched again; otherwise replacing "ab" with "abab" would never end. A limit of -1 means
  // no limit, and 0 replaces nothing.
  const Case cases[] = {
      {"aaa", "aa", "b", -1, "ba"},
      {"x.x.x", ".", "--", 1, "x--x.x"},
      {"x.x.x", ".", "--", -1, "x--x--x"},
      {"x.x.x", ".", "--", 0, "x.x.x"},
      {"x.x.x", ".", "", -1, "xxx"},
      {"a\xE2\x82\xAC"
       "b\xE2\x82\xAC",
       kEuro, "EUR", -1, "aEURbEUR"},
      {"aEURbEUR", "EUR", kEuro, -1,
       "a\xE2\x82\xAC"
       "b\xE2\x82\xAC"},
      {"abc", "abcd", "x", -1, "abc"},
      {"abc", "", "x", -1, "abc"},
      {"abc", "q", "x", -1, "abc"},
      {"caf\xC3\xA9", "\xE9", "e", -1, "cafe"},  // the find text converted from Windows-1252
      {"abab", "ab", "abab", -1, "abababab"},
      {"ab", "ab", "x", 5, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.find);
    cString s(c.text);
    s.ReplaceStr(c.find, c.with, c.limit);
    EXPECT_EQ(Bytes(s), c.out);
    ExpectConsistent(s);
  }
  cString s("abc");
  // A null replacement changes nothing, whereas an empty one deletes the matches.
  s.ReplaceStr("b", nullptr);
  EXPECT_EQ(Bytes(s), "abc");

  // Many growing replacements, and a limit that leaves a long rest.
  std::string text;
  for (int i = 0; i < 500; ++i) text += "ab,";
  cString grow(text.c_str());
  grow.ReplaceStr(",", "<sep>");
  // Each "ab," of 3 bytes becomes "ab<sep>" of 7.
  EXPECT_EQ(grow.GetLength(), 500u * 7);
  EXPECT_EQ(grow.FindStr("ab<sep>ab<sep>"), 0);
  cString limited(text.c_str());
  limited.ReplaceStr("ab", "\xE2\x82\xAC\xE2\x82\xAC", 3);
  // Each of the three replacements swaps 2 bytes for 6, so the text grows by 12. The first "ab"
  // left stands at character 9, after three groups of two euro signs and a comma.
  EXPECT_EQ(limited.GetLength(), text.size() + 3 * 4);
  EXPECT_EQ(limited.FindStr("ab"), 9);
  ExpectConsistent(limited);
}

// Arguments that are this string's own text or this string itself.
TEST(StringSearch, OwnTextAsArgument)
{
  cString s("abcabc");
  // The search text "abc" lies in the buffer that is being rewritten and outgrown, so it has to
  // survive until the last match is replaced. The next call does the same with the second copy, 11
  // bytes in, while the text shrinks.
  s.ReplaceStr(s.GetStr() + 3, "longer text");
  EXPECT_EQ(Bytes(s), "longer textlonger text");
  s.ReplaceStr(s.GetStr() + 11, "x");
  EXPECT_EQ(Bytes(s), "xx");

  cString t("ba..ab");
  t.Trim(t.GetStr() + 4);  // the set "ab"
  EXPECT_EQ(Bytes(t), "..");
  cString r("xyxzy");
  r.RemoveChars(r.GetStr() + 3);  // the set "zy"
  EXPECT_EQ(Bytes(r), "xx");

  cString tok("first second");
  // Source and output are the same object; the token must be taken out before the old text is
  // overwritten.
  EXPECT_EQ(tok.GetToken(" ", 1, tok), 5);
  EXPECT_EQ(Bytes(tok), "first");
  cString sub("\xC3\xA9tude");
  sub.SubString(sub, 0, 2);
  EXPECT_EQ(Bytes(sub), "\xC3\xA9t");
}

TEST(StringSearch, Lower)
{
  struct Case {
    const char* text;
    const char* out;
  };
  // A character may change its byte length in either direction: the Kelvin sign shrinks from three
  // bytes to one, and U+023A grows from two to three. U+0130 becomes a plain "i" here, whereas its
  // case folding adds U+0307.
  const Case cases[] = {
      {"ABC xyz", "abc xyz"},
      {"\xC4\xB0", "i"},  // U+0130
      {"\xC3\x80\xC3\x89 \xC3\x9F", "\xC3\xA0\xC3\xA9 \xC3\x9F"},
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},  // Greek
      {"\xD0\x96", "\xD0\xB6"},                  // Cyrillic
      {kKelvin, "k"},
      {"\xE2\x84\xA6", "\xCF\x89"},              // Ohm sign
      {"\xC8\xBA", "\xE2\xB1\xA5"},              // U+023A grows to three bytes
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // Deseret
      {"\xEA\x9E\xAE", "\xC9\xAA"},              // U+A7AE, added in 9.0
      {"\xE2\xB0\xAF", "\xE2\xB0\xAF"},          // U+2C2F, added after 9.0
      {"A\xC0\x80\xC3\x89", "a\xC3\xA9"},        // refused sequence dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cString s(c.text);
    s.Lower();
    EXPECT_EQ(Bytes(s), c.out);
    ExpectConsistent(s);
    // The free function must give the same result as the method, but in a new array that the
    // caller deletes.
    char* lowered = TYN::Lower(c.text);
    EXPECT_STREQ(lowered, c.out);
    delete[] lowered;
  }
  // A lone C9 byte is not UTF-8, so it is read as Windows-1252 and comes back as a lowercase
  // letter in two UTF-8 bytes.
  char* ext = TYN::Lower(".PNG\xC9");
  EXPECT_STREQ(ext, ".png\xC3\xA9");
  delete[] ext;
}

}  // namespace
