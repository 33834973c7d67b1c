// The game's own text handling on byte strings: search, prefix and suffix
// tests, lower-casing, trimming of spaces and three tokenisers. Arguments are
// taken by value and results are new strings; nothing fails or reports.
//
// Comparisons are byte-exact and case-sensitive. A searched-for text ends at
// its first zero byte. A start position past the end of the text is the
// caller's error: StrFrom and StrMid then throw std::out_of_range.
#pragma once

#include <string>
#include <vector>

// True when sub occurs in text at or after byte position start.
bool StrContains(std::string text, std::string sub, int start);
// The byte position of the first occurrence of sub at or after start, or -1.
int StrIndexOf(std::string text, std::string sub, int start);
bool StrStartsWith(std::string text, std::string prefix);
bool StrEndsWith(std::string text, std::string suffix);
// Every ASCII capital letter made small; other bytes stay.
std::string StrToLower(std::string text);
// Without leading and trailing spaces (byte 32 only: tabs and line ends stay).
std::string StrTrim(std::string text);
// The bytes from pos to the end.
std::string StrFrom(std::string text, int pos);
// len bytes from pos, fewer when the text ends first.
std::string StrMid(std::string text, int pos, int len);

// Every piece between the delimiters, each trimmed; empty pieces stay, so
// "a||b" split at "|" is "a", "" and "b".
std::vector<std::string> StrSplit(std::string text, std::string delimiter);
// Split at the first delimiter only: the trimmed head and the trimmed rest,
// or the trimmed text alone when there is no delimiter.
std::vector<std::string> StrSplitFirst(std::string text, std::string delimiter);
// "head open body close" as the trimmed head and body: nothing without open,
// the head alone when close does not follow it.
std::vector<std::string> StrSplitEnclosed(std::string text, std::string open, std::string close);
