// The game's text utilities on byte strings.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/util/TextUtils.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(TextUtils, SearchesAndAffixes)
{
  struct Case {
    const char* text;
    const char* sub;
    int start;
    // Counted from the beginning of the text, not from start: "=" in "a=b=c" searched from 2 gives
    // 3. -1 means not found.
    int index;
  };
  // A start equal to the length is still valid: the empty text is found at 3 in "abc".
  const Case cases[] = {
      {"a=b=c", "=", 0, 1}, {"a=b=c", "=", 2, 3}, {"a=b=c", "=", 4, -1}, {"a=b=c", "b=c", 1, 2},
      {"abc", "", 3, 3},    {"abc", "C", 0, -1},  {"", "a", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.sub + " from " + std::to_string(c.start));
    EXPECT_EQ(StrIndexOf(c.text, c.sub, c.start), c.index);
    // Both functions must agree for the same arguments; an index of 0 would count as found, hence
    // >= 0.
    EXPECT_EQ(StrContains(c.text, c.sub, c.start), c.index >= 0);
  }
  // The searched-for text ends at its first zero byte.
  EXPECT_EQ(StrIndexOf("xab", std::string("ab\0z", 4), 0), 1);

  EXPECT_FALSE(StrStartsWith("ab", "abc"));
  EXPECT_TRUE(StrStartsWith("abc", "ab"));
  EXPECT_TRUE(StrStartsWith("abc", ""));
  EXPECT_FALSE(StrStartsWith("abc", "AB"));
  EXPECT_TRUE(StrEndsWith("abc", ""));
  EXPECT_TRUE(StrEndsWith("config.txt", ".txt"));
  // An affix longer than the text is no match, even where the characters they share agree.
  EXPECT_FALSE(StrEndsWith("txt", ".txt"));
  EXPECT_FALSE(StrEndsWith("config.TXT", ".txt"));
}

TEST(TextUtils, LowerCaseTrimAndPieces)
{
  // Only ASCII letters change: the last two bytes, a capital A with diaeresis in UTF-8, stay as
  // they are.
  EXPECT_EQ(StrToLower("FullScreen=YES 1\xC3\x84"), "fullscreen=yes 1\xC3\x84");

  EXPECT_EQ(StrTrim(""), "");
  EXPECT_EQ(StrTrim("   "), "");
  EXPECT_EQ(StrTrim(" a b "), "a b");
  EXPECT_EQ(StrTrim("\tx \r"), "\tx \r");  // tabs and line ends stay

  EXPECT_EQ(StrFrom("abcdef", 2), "cdef");
  EXPECT_EQ(StrFrom("abc", 3), "");
  EXPECT_EQ(StrMid("abcdef", 1, 3), "bcd");
  // The count is cut at the end of the text: from 4, only two of the ten characters asked for
  // exist.
  EXPECT_EQ(StrMid("abcdef", 4, 10), "ef");
  // A start at the length gives an empty string, as above; one past it throws.
  EXPECT_THROW(StrFrom("abc", 4), std::out_of_range);
}

TEST(TextUtils, Tokenisers)
{
  struct Case {
    const char* text;
    const char* delimiter;
    Pieces pieces;
  };
  // Each piece loses its outer spaces and empty pieces are kept, so n delimiters give n + 1
  // pieces: "a||b" has two and gives three.
  const Case splits[] = {
      {"x", "|", {"x"}},
      {"|", "|", {"", ""}},
      {"a||b", "|", {"a", "", "b"}},
      {" ctl : pad | cat:axis |", "|", {"ctl : pad", "cat:axis", ""}},
      {"|a", "|", {"", "a"}},
      {"a::b::", "::", {"a", "b", ""}},
      {"  ", "|", {""}},
  };
  for (const Case& c : splits) {
    SCOPED_TRACE(std::string(c.text) + " at " + c.delimiter);
    EXPECT_EQ(StrSplit(c.text, c.delimiter), c.pieces);
  }

  // Only the first delimiter cuts, so a value may contain it. Without one there is a single piece,
  // so the size must be checked before reading a second.
  const Case firsts[] = {
      {"key = a=b", "=", {"key", "a=b"}},
      {"=", "=", {"", ""}},
      {" no delimiter ", "=", {"no delimiter"}},
      {"Volume=", "=", {"Volume", ""}},
  };
  for (const Case& c : firsts) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrSplitFirst(c.text, c.delimiter), c.pieces);
  }

  struct Enclosed {
    const char* text;
    Pieces pieces;
  };
  // The number of pieces tells what was found: none without an opening mark, one if it is never
  // closed, two for a full pair. A closing mark before the opening one is plain text.
  const Enclosed enclosed[] = {
      {"Mouse [ Left ]", {"Mouse", "Left"}}, {"Mouse [Left", {"Mouse"}}, {"[x]", {"", "x"}}, {"Mouse", {}},
      {"a ] b [ c ]", {"a ] b", "c"}},       {"[]", {"", ""}},
  };
  for (const Enclosed& c : enclosed) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrSplitEnclosed(c.text, "[", "]"), c.pieces);
  }
}

}  // namespace
