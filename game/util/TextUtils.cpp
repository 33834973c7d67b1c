/*
 * Searches, tests, trims and splits byte strings without keeping any state between calls.
 * Searching goes through one helper that reads the wanted text as a C string, and the splitters
 * measure their delimiters the same way, so that they step over exactly what was matched. The two
 * whole-text splitters share their first step, which also tells them whether a delimiter exists at
 * all. Pieces pass through the trimmer before they are stored.
 */
#include "game/util/TextUtils.h"

#include <cstring>

namespace {

// Searches take the searched-for text up to its first zero byte.
size_t Find(const std::string& text, const std::string& sub, size_t start)
{
  return text.find(sub.c_str(), start);
}

// Has to agree with Find: with size(), a delimiter holding a zero byte would make the splitters
// skip text that was never matched.
size_t SearchLength(const std::string& sub) { return std::strlen(sub.c_str()); }

// Appends the trimmed text before the first delimiter, or the whole trimmed
// text when there is none; answers the delimiter's position.
size_t AppendHead(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces)
{
  size_t at = Find(text, delimiter, 0);
  pieces.push_back(StrTrim(at == std::string::npos ? text : text.substr(0, at)));
  return at;
}

// A negative start searches from a position past every text.
size_t StartPosition(int start) { return start < 0 ? std::string::npos : size_t(start); }

}  // namespace

bool StrContains(std::string text, std::string sub, int start)
{
  // A negative start becomes npos, where find fails even for an empty sub.
  return Find(text, sub, StartPosition(start)) != std::string::npos;
}

int StrIndexOf(std::string text, std::string sub, int start)
{
  size_t at = Find(text, sub, StartPosition(start));
  return at == std::string::npos ? -1 : int(at);
}

bool StrStartsWith(std::string text, std::string prefix)
{
  if (text.size() < prefix.size()) return false;
  // Compares the full prefix, zero bytes included, unlike the searches. An empty prefix matches
  // every text.
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool StrEndsWith(std::string text, std::string suffix)
{
  // Without this test the subtraction below would wrap round for a suffix longer than the text.
  if (text.size() < suffix.size()) return false;
  return text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string StrToLower(std::string text)
{
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return text;
}

std::string StrTrim(std::string text)
{
  size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  size_t end = text.size();
  while (end > first && text[end - 1] == ' ') --end;
  // For a text of spaces only, first and end both equal the size, and substr there gives an empty
  // string without throwing.
  return text.substr(first, end - first);
}

std::string StrFrom(std::string text, int pos) { return text.substr(size_t(pos)); }

// A negative len converts to a huge count, so the result runs to the end of the text.
std::string StrMid(std::string text, int pos, int len) { return text.substr(size_t(pos), size_t(len)); }

std::vector<std::string> StrSplit(std::string text, std::string delimiter)
{
  std::vector<std::string> pieces;
  size_t at = AppendHead(text, delimiter, pieces);
  if (at == std::string::npos) return pieces;
  size_t step = SearchLength(delimiter);
  // An empty delimiter is found at 0 and ends the split after one piece.
  size_t from = at + step;
  // With a non-empty delimiter from is at least 1, so the loop ends at the break. A text ending in
  // the delimiter, such as "a|", searches from its very end and adds a last empty piece.
  while (from >= 1) {
    at = Find(text, delimiter, from);
    if (at == std::string::npos) {
      pieces.push_back(StrTrim(text.substr(from)));
      break;
    }
    pieces.push_back(StrTrim(text.substr(from, at - from)));
    from = at + step;
  }
  return pieces;
}

std::vector<std::string> StrSplitFirst(std::string text, std::string delimiter)
{
  std::vector<std::string> pieces;
  size_t at = AppendHead(text, delimiter, pieces);
  // Later delimiters stay in the rest: "k = a = b" split at "=" gives "k" and "a = b".
  if (at != std::string::npos) pieces.push_back(StrTrim(text.substr(at + SearchLength(delimiter))));
  return pieces;
}

std::vector<std::string> StrSplitEnclosed(std::string text, std::string open, std::string close)
{
  std::vector<std::string> pieces;
  size_t at = Find(text, open, 0);
  if (at == std::string::npos) return pieces;
  pieces.push_back(StrTrim(text.substr(0, at)));
  size_t body = at + SearchLength(open);
  // The search starts behind open, so both marks may be the same text. The first close ends the
  // body, without nesting: "f(a(b)c)" gives "f" and "a(b", and what follows is dropped.
  size_t end = Find(text, close, body);
  if (end != std::string::npos) pieces.push_back(StrTrim(text.substr(body, end - body)));
  return pieces;
}
