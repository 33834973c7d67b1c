/*
 * Checks that cString stores ill-formed input as valid UTF-8, counting bytes and characters apart,
 * and that formatted and appended numbers build up one string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/String.h"

namespace {

std::string Bytes(const cString& s) { return std::string(s.GetStr(), s.GetLength()); }

TEST(String, IllFormedTextIsReadAsWindows1252)
{
    cString s("abc\xE9");
    // 0xE9 alone is no UTF-8 sequence, so it becomes the two bytes C3 A9: five bytes, four
    // characters.
    EXPECT_EQ(Bytes(s), "abc\xC3\xA9");
    EXPECT_EQ(s.GetLength(), 5u);
    EXPECT_EQ(s.GetNumChars(), 4u);
}

TEST(String, AppendGrowsAndFormats)
{
    cString s;
    s.Format("%d-%s", 42, "x");
    EXPECT_STREQ(s.GetStr(), "42-x");
    s.AppendInt(-5);
    s.AppendUInt(4294967295u);
    EXPECT_STREQ(s.GetStr(), "42-x-54294967295");
    EXPECT_EQ(s.Compare("42-x-54294967295"), 0);
}

}  // namespace
