// cString: searching, splitting, tokens, replacing, trimming and case.
#include "core/base/String.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/base/UnicodeTables.h"

// ---------------------------------------------------------------------------
// Case tables

uint32_t UnicodeTableLookup(const UnicodeRange* ranges, int count, uint32_t codePoint)
{
  // The ranges must be sorted by code point and must not overlap, or the binary search misses
  // entries. An answer of 0 means that the table holds nothing for this code point, so callers
  // keep the character as it is.
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (codePoint < ranges[mid].first) hi = mid - 1;
    else if (codePoint > ranges[mid].last) lo = mid + 1;
    else return ranges[mid].values[codePoint - ranges[mid].first];
  }
  return 0;
}

// Writes the folding into out and returns how many code points it has, 1 to 3. The top two bits of
// a table value tell how the rest is packed: 0 for one code point, 1 for two of 15 bits each, 2
// for three of 10 bits each, lowest bits first.
int UnicodeCaseFold(uint32_t codePoint, uint32_t out[3])
{
  if (codePoint < 128) {
    out[0] = (codePoint >= 'A' && codePoint <= 'Z') ? codePoint + 32 : codePoint;
    return 1;
  }
  uint32_t v = UnicodeTableLookup(kUnicodeFoldRanges, kUnicodeFoldRangeCount, codePoint);
  switch (v >> 30) {
    case 0:
      // A value of 0 stands for no entry, so the character folds to itself.
      out[0] = v ? v : codePoint;
      return 1;
    case 1:
      out[0] = v & 0x7FFF;
      out[1] = (v >> 15) & 0x7FFF;
      return 2;
    case 2:
      out[0] = v & 0x3FF;
      out[1] = (v >> 10) & 0x3FF;
      out[2] = (v >> 20) & 0x3FF;
      return 3;
    default:
      out[0] = codePoint;
      return 1;
  }
}

namespace {

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the character that starts with this lead byte.
inline unsigned int CharLen(unsigned char lead)
{
  // A stray continuation byte counts as one byte, like ASCII, so a walk that steps by this length
  // moves forward on every byte value.
  return lead >= 0xF0 ? 4 : (lead >= 0xE0 ? 3 : (lead >= 0xC0 ? 2 : 1));
}

// Encoded length of a code point by its value.
inline unsigned int EncodedLen(unsigned int codePoint)
{
  return codePoint > 0xFFFF ? 4 : (codePoint > 0x7FF ? 3 : (codePoint > 0x7F ? 2 : 1));
}

// Moves the written part of a work buffer into a new buffer of newSize bytes.
void GrowBuffer(char*& buffer, unsigned long long& size, unsigned long long written,
                unsigned long long newSize)
{
  // newSize must be at least written. The old buffer is freed here, so a pointer the caller took
  // into it earlier is dead afterwards.
  char* bigger = new char[newSize];
  memcpy(bigger, buffer, written);
  delete[] buffer;
  buffer = bigger;
  size = newSize;
}

// Copies the character at src + read to dst, or the replacement bytes when it
// is the old code point; advances read and returns the bytes written. dst may
// overlap the source when the replacement is not longer.
unsigned int CopyReplacing(char* dst, const char* src, unsigned int& read, int oldCodePoint,
                           const char* newBytes, unsigned int newLen)
{
  int consumed = 1;
  int code = Utf8Decode(src + read, &consumed);
  read += (unsigned int)consumed;
  // A refused sequence decodes to -1, which cannot equal an old code point above 0, so its bytes
  // are copied through unchanged.
  if (code == oldCodePoint) {
    memcpy(dst, newBytes, newLen);
    return newLen;
  }
  // read has already moved past the character, hence the step back by consumed. memmove is needed
  // because source and target overlap when the text is rewritten in place.
  memmove(dst, src + read - consumed, (unsigned int)consumed);
  return (unsigned int)consumed;
}

// A text taken as given when well-formed, else its Windows-1252 reading, which
// this object owns for its lifetime.
struct WellFormed {
  const char* text;
  unsigned int length = 0;
  unsigned int chars = 0;
  char* converted = nullptr;

  // With own set, a text inside that string's buffer is copied, since the
  // operation rewrites the buffer while it reads the text.
  explicit WellFormed(const char* t, const cString* own = nullptr) : text(t)
  {
    if (Utf8IsValid(t, &chars)) {
      length = (unsigned int)strlen(t);
      if (own && own->Holds(t)) {
        text = converted = new char[length + 1];
        memcpy(converted, t, length + 1);
      }
    } else {
      // The converted text is a fresh array, so it needs no second copy even when t lies inside
      // the string's buffer. Each source byte becomes one character, which is why the number of
      // bytes read serves as chars.
      text = converted = Utf8FromWindows1252(t, &length, &chars);
    }
  }
  ~WellFormed() { delete[] converted; }
  // A copy would delete the same converted array a second time.
  WellFormed(const WellFormed&) = delete;
  WellFormed& operator=(const WellFormed&) = delete;
};

// A character set given as a text, as code points.
std::vector<int> DecodeSet(const char* set)
{
  // The codes are copied out, so the result stays usable after the set's text is changed or freed.
  std::vector<int> codes;
  WellFormed s(set);
  const char* p = s.text;
  while (*p) {
    int consumed = 1;
    codes.push_back(Utf8Decode(p, &consumed));
    p += consumed;
  }
  return codes;
}

inline bool InSet(const std::vector<int>& set, int code)
{
  for (int c : set)
    if (c == code) return true;
  return false;
}

// Boyer-Moore-Horspool search for a byte pattern.
class ByteSearch {
 public:
  // Keeps only the pointer, so the pattern's bytes must outlive the search object.
  ByteSearch(const char* pattern, unsigned int length)
      : m_pattern((const unsigned char*)pattern), m_length(length)
  {
    // Each entry is the distance from a byte's last place in the pattern, its final byte left out,
    // to the pattern's end. For "abcab" that gives a = 1, b = 3, c = 2 and 5 for all other bytes.
    // Leaving out the final byte keeps every entry of a non-empty pattern at 1 or more.
    for (unsigned int& s : m_skip) s = length;
    for (unsigned int k = 0; k + 1 < length; ++k) m_skip[m_pattern[k]] = length - 1 - k;
  }

  // Offset of the first occurrence at or after from, or -1.
  long long Find(const char* text, unsigned int textLength, unsigned int from) const
  {
    const unsigned char* t = (const unsigned char*)text;
    const unsigned int m = m_length;
    unsigned long long pos = from;
    while (pos + m <= textLength) {
      int i = (int)m - 1;
      while (i >= 0 && t[pos + i] == m_pattern[i]) --i;
      if (i < 0) return (long long)pos;
      long long byLast = m_skip[t[pos + m - 1]];
      // Shift that brings the pattern's last earlier copy of the mismatched byte under it. With
      // length 5, a mismatch at i = 3 and a table entry of 4, it is 4 + 3 + 1 - 5 = 3. It can be
      // zero or negative when that copy lies at or behind i; byLast is at least 1, so taking the
      // larger always advances.
      long long byMismatch = (long long)m_skip[t[pos + i]] + i + 1 - (long long)m;
      pos += (unsigned long long)(byLast > byMismatch ? byLast : byMismatch);
    }
    return -1;
  }

 private:
  const unsigned char* m_pattern;
  unsigned int m_length;
  unsigned int m_skip[256];
};

}  // namespace

// ---------------------------------------------------------------------------
// Searching and counting

int cString::FindChar(int codePoint) const
{
  // Refusing values below 1 also keeps a -1 from matching sequences that Utf8Decode refuses.
  if (m_iLength == 0 || codePoint <= 0) return -1;
  // With as many characters as bytes, the text is all ASCII and a byte offset is already the
  // character index.
  if (m_iNumChars == m_iLength) {
    if (codePoint > 127) return -1;
    const void* hit = memchr(m_pData, codePoint, m_iLength);
    return hit ? (int)((const char*)hit - m_pData) : -1;
  }
  unsigned int offset = 0;
  for (int index = 0; offset < m_iLength; ++index) {
    if (Utf8Decode(m_pData + offset) == codePoint) return index;
    offset += CharLen((unsigned char)m_pData[offset]);
  }
  return -1;
}

// Returns a character index. Non-ASCII text is walked from the front and the latest match
// remembered, so this always costs a pass over the whole text.
int cString::FindLastChar(int codePoint) const
{
  if (m_iLength == 0 || codePoint <= 0) return -1;
  if (m_iNumChars == m_iLength) {
    if (codePoint > 127) return -1;
    for (unsigned int i = m_iLength; i-- > 0;)
      if ((unsigned char)m_pData[i] == codePoint) return (int)i;
    return -1;
  }
  int found = -1;
  unsigned int offset = 0;
  for (int index = 0; offset < m_iLength; ++index) {
    if (Utf8Decode(m_pData + offset) == codePoint) found = index;
    offset += CharLen((unsigned char)m_pData[offset]);
  }
  return found;
}

// Returns the character index of the first match at or after startIndex, or -1. A negative
// startIndex counts as 0, and an empty search text is never found.
int cString::FindStr(const char* text, int ignoreCase, int startIndex) const
{
  if (m_iLength == 0 || !text || !text[0]) return -1;
  if (startIndex < 0) startIndex = 0;
  if ((unsigned int)startIndex >= m_iNumChars) return -1;
  unsigned int start = GetByteOffset((unsigned int)startIndex);

  if (!ignoreCase) {
    WellFormed needle(text);
    if (needle.length > m_iLength - start) return -1;
    ByteSearch search(needle.text, needle.length);
    long long hit = search.Find(m_pData, m_iLength, start);
    if (hit < 0) return -1;
    // The hit is a byte offset, so the characters between start and hit are counted by skipping
    // continuation bytes. In "añb" a search for "b" hits byte 3, and bytes 0 and 1 start
    // characters, giving index 2.
    int index = startIndex;
    for (unsigned int i = start; i < (unsigned int)hit; ++i)
      if (!IsContinuation((unsigned char)m_pData[i])) ++index;
    return index;
  }

  // The needle is the side whose characters are counted, so a result of 0 means all of it matched
  // at this offset, whatever text follows. Each try checks at most three text characters per
  // needle character, not the whole remainder.
  cString needle(text);
  int n = (int)needle.GetNumChars();
  int index = startIndex;
  for (unsigned int offset = start; offset < m_iLength; ++index) {
    if (needle.CompareCaseless(m_pData + offset, n) == 0) return index;
    // Steps to the next lead byte, so a try never begins in the middle of a character.
    ++offset;
    while (offset < m_iLength && IsContinuation((unsigned char)m_pData[offset])) ++offset;
  }
  return -1;
}

// Compares whole folded characters: the answer is 0 only when this string's
// first n characters fold to exactly the folding of a run of whole characters
// at the start of the text, so a character whose folding is several code
// points never matches only a part of the other side.
int cString::CompareCaseless(const char* text, int numChars) const
{
  if (numChars <= 0) return 0;
  if (!m_pData) return text ? -1 : 0;
  if (!text) return 1;

  // The text may need up to three characters per character of this string
  // (a folding is at most three code points long).
  unsigned long long want = 3ull * (unsigned int)numChars;
  // The product is formed in 64 bits and capped: 2,000,000,000 characters would ask for
  // 6,000,000,000, which does not fit the 32-bit limit.
  unsigned int limit = want > 0xFFFFFFFFull ? 0xFFFFFFFFu : (unsigned int)want;
  char* converted = nullptr;
  if (!Utf8IsValid(text, nullptr, 0xFFFFFFFFu, limit))
    text = converted = Utf8FromWindows1252(text, nullptr, nullptr, limit);

  // One side of the comparison: the read position and the folding of its current character. pos ==
  // count means that folding is used up and the next character is due.
  struct Side {
    const char* p = nullptr;
    uint32_t fold[3] = {0, 0, 0};
    int count = 0, pos = 0;
    bool end = false;
    // Folds the next character; false for a refused sequence.
    bool Next()
    {
      pos = count = 0;
      if (!*p) {
        end = true;
        return true;
      }
      int consumed = 1;
      int code = Utf8Decode(p, &consumed);
      if (code < 0) return false;
      p += consumed;
      count = UnicodeCaseFold((uint32_t)code, fold);
      return true;
    }
  };
  Side a, b;
  a.p = m_pData;
  b.p = text;
  int consumed = 0;  // characters of this string compared whole
  int result = 0;
  for (;;) {
    if (a.pos == a.count) {
      // Checked before the next character is fetched, so nothing beyond numChars is read. If "s"
      // is compared with a character folding to "ss", the first "s" matches but the text still has
      // one code point pending, so the result is -1.
      if (consumed == numChars) {
        // This string is done; the text must be at a character boundary.
        result = b.pos == b.count ? 0 : -1;
        break;
      }
      if (!a.end && !a.Next()) {
        result = -1;
        break;
      }
    }
    if (b.pos == b.count && !b.end && !b.Next()) {
      result = 1;
      break;
    }
    if (a.end || b.end) {
      // Reached when a side has run out of text: both at once are equal, otherwise the shorter
      // side is the smaller.
      result = (a.end && b.end) ? 0 : (a.end ? -1 : 1);
      break;
    }
    // One code point is taken from each side per turn, so one character folding to two can match
    // two separate characters on the other side.
    uint32_t ca = a.fold[a.pos++], cb = b.fold[b.pos++];
    if (ca != cb) {
      result = ca < cb ? -1 : 1;
      break;
    }
    // A character counts only once its entire folding has matched.
    if (a.pos == a.count) ++consumed;
  }
  delete[] converted;
  return result;
}

// Returns 0 for code points below 1. The ASCII path compares bytes; other text is decoded
// character by character.
int cString::CountChar(int codePoint) const
{
  if (m_iLength == 0 || codePoint <= 0) return 0;
  int count = 0;
  if (m_iNumChars == m_iLength) {
    if (codePoint > 127) return 0;
    for (unsigned int i = 0; i < m_iLength; ++i)
      if ((unsigned char)m_pData[i] == codePoint) ++count;
    return count;
  }
  for (unsigned int offset = 0; offset < m_iLength; offset += CharLen((unsigned char)m_pData[offset]))
    if (Utf8Decode(m_pData + offset) == codePoint) ++count;
  return count;
}

// Neighbouring delimiters enclose an empty part that counts too: "a,,b" has 3 parts. Split sizes
// its array by this number, so both must keep the same idea of a delimiter.
int cString::CountParts(int delimiter) const
{
  if (m_iLength == 0) return 0;
  if (delimiter <= 0) return 1;
  return 1 + CountChar(delimiter);
}

namespace {

// Calls visit(startByte, endByte) for each maximal run of characters of the
// text that are not in the set; stops when visit returns false.
template <typename Visit>
void ForEachToken(const char* text, unsigned int length, const std::vector<int>& set, Visit visit)
{
  unsigned int offset = 0;
  // -1 means that no token is open. Runs of delimiters therefore yield no empty tokens: ",,a,b"
  // visits only "a" and "b".
  long long runStart = -1;
  while (offset < length) {
    unsigned int len = CharLen((unsigned char)text[offset]);
    bool delimiter = InSet(set, Utf8Decode(text + offset));
    if (delimiter && runStart >= 0) {
      if (!visit((unsigned int)runStart, offset)) return;
      runStart = -1;
    } else if (!delimiter && runStart < 0) {
      runStart = offset;
    }
    offset += len;
  }
  // Closes a token that reaches the end of the text. The end is capped because the length promised
  // by a last lead byte may step past the text.
  if (runStart >= 0) visit((unsigned int)runStart, length < offset ? length : offset);
}

}  // namespace

// Unlike CountParts, this takes a set of delimiters and counts no empty pieces. Without delimiters
// the whole non-empty text is one token.
int cString::CountTokens(const char* delimiters) const
{
  if (m_iLength == 0) return 0;
  if (!delimiters || !delimiters[0]) return 1;
  int count = 0;
  ForEachToken(m_pData, m_iLength, DecodeSet(delimiters), [&](unsigned int, unsigned int) {
    ++count;
    return true;
  });
  return count;
}

// Tokens are numbered from 1, and lower numbers mean the first. Returns the token's length in
// bytes, or 0 when there is no such token, in which case out is left as it was. Without delimiters
// out receives the whole text whatever the number.
int cString::GetToken(const char* delimiters, int tokenNumber, cString& out) const
{
  if (m_iLength == 0) return 0;
  // Writing the token straight into this string would overwrite the text it is read from, so it
  // goes through a temporary.
  if (&out == this) {
    cString token;
    int result = GetToken(delimiters, tokenNumber, token);
    if (result) out.SetStr(token);
    return result;
  }
  if (!delimiters || !delimiters[0]) {
    out.SetStrN(m_pData, m_iLength);
    return (int)out.GetLength();
  }
  if (tokenNumber < 1) tokenNumber = 1;
  int number = 0;
  bool found = false;
  ForEachToken(m_pData, m_iLength, DecodeSet(delimiters), [&](unsigned int from, unsigned int to) {
    if (++number < tokenNumber) return true;
    out.SetStrN(m_pData + from, to - from);
    found = true;
    return false;
  });
  return found ? (int)out.GetLength() : 0;
}

// Keeps empty parts, including one after a final delimiter: "a,b," gives "a", "b" and "". The
// caller owns the array; for an empty string it gets a null pointer and 0.
int cString::Split(int delimiter, cString** parts) const
{
  int count = CountParts(delimiter);
  if (count == 0) {
    if (parts) *parts = nullptr;
    return 0;
  }
  cString* result = new cString[count];
  if (count == 1) {
    result[0].SetStr(*this);
  } else {
    int part = 0;
    unsigned int partStart = 0, offset = 0;
    while (offset < m_iLength) {
      unsigned int len = CharLen((unsigned char)m_pData[offset]);
      if (Utf8Decode(m_pData + offset) == delimiter) {
        // Empty parts need no work, since the array's elements start out empty.
        if (offset > partStart) result[part].SetStrN(m_pData + partStart, offset - partStart);
        ++part;
        partStart = offset + len;
      }
      offset += len;
    }
    if (m_iLength > partStart) result[part].SetStrN(m_pData + partStart, m_iLength - partStart);
  }
  // Without a place to store the array, only the count is wanted and the array is freed.
  if (parts) *parts = result;
  else delete[] result;
  return count;
}

// A negative numChars takes everything up to the end. When the string is empty, numChars is 0 or
// the start lies past the end, out keeps its old contents.
void cString::SubString(cString& out, int startIndex, int numChars) const
{
  if (m_iLength == 0 || numChars == 0) return;
  if (startIndex < 0) startIndex = 0;
  if ((unsigned int)startIndex >= m_iNumChars) return;
  if (&out == this) {
    cString part;
    SubString(part, startIndex, numChars);
    out.SetStr(part);
    return;
  }
  unsigned int from = GetByteOffset((unsigned int)startIndex);
  unsigned int to = m_iLength;
  // Added in 64 bits so that a huge numChars cannot wrap. For "héllo" with start 1 and 3
  // characters, the bytes run from 1 to 5, the 4 bytes of "éll".
  if (numChars > 0 && (unsigned long long)startIndex + (unsigned int)numChars < m_iNumChars)
    to = GetByteOffset((unsigned int)(startIndex + numChars));
  out.SetStrN(m_pData + from, to - from);
}

// ---------------------------------------------------------------------------
// Editing

void cString::InsertUnicodeAt(int charIndex, int codePoint)
{
  if (codePoint <= 0 || codePoint > 0x10FFFF) return;
  // An index outside the text appends instead of failing.
  if (charIndex < 0 || (unsigned int)charIndex >= m_iNumChars) {
    AppendUnicode(codePoint);
    return;
  }
  char bytes[4];
  unsigned int n = (unsigned int)Utf8Encode((unsigned int)codePoint, bytes);
  if ((unsigned long long)m_iLength + n > kMaxLength) return;
  // Kept as an offset, not a pointer, because Reserve may move the buffer.
  unsigned int offset = GetByteOffset((unsigned int)charIndex);
  Reserve(m_iLength + n, true);
  // The extra byte carries the closing NUL along.
  memmove(m_pData + offset + n, m_pData + offset, m_iLength - offset + 1);
  memcpy(m_pData + offset, bytes, n);
  m_iLength += n;
  m_iNumChars += 1;
  ResetCache();
  // The text before the insertion has not moved, so this pair still holds, now naming the new
  // character. It is stored only when both numbers fit the 16-bit cache fields.
  if (charIndex < 65535 && offset < 65536) {
    m_iCachedCharIndex = (uint16_t)charIndex;
    m_iCachedByteOffset = (uint16_t)offset;
  }
}

void cString::DeleteCharAt(int charIndex)
{
  if (charIndex < 0 || (unsigned int)charIndex >= m_iNumChars) return;
  unsigned int offset = GetByteOffset((unsigned int)charIndex);
  unsigned int n = CharLen((unsigned char)m_pData[offset]);
  // Keeps the length of a cut-off last character from reaching past the end, which would make the
  // move below wrap around.
  if (n > m_iLength - offset) n = m_iLength - offset;
  memmove(m_pData + offset, m_pData + offset + n, m_iLength - offset - n + 1);
  m_iLength -= n;
  m_iNumChars -= 1;
  ResetCache();
  if (charIndex < 65535 && offset < 65536) {
    m_iCachedCharIndex = (uint16_t)charIndex;
    m_iCachedByteOffset = (uint16_t)offset;
  }
}

// Dropping at least as many characters as there are clears the string; a count below 1 does
// nothing.
void cString::DropLastChars(int numChars)
{
  if (numChars < 1 || m_iLength == 0) return;
  if ((unsigned int)numChars >= m_iNumChars) {
    Clear();
    return;
  }
  unsigned int keep = m_iNumChars - (unsigned int)numChars;
  unsigned int offset = GetByteOffset(keep);
  m_pData[offset] = 0;
  m_iLength = offset;
  m_iNumChars = keep;
  // A cached pair past the new end would no longer be true once text is
  // appended again.
  if (m_iCachedCharIndex >= keep) ResetCache();
}

// The found character goes too: "a/b/c" cut at "/" has index 3 of 5, so 2 characters are dropped
// and "a/b" remains. Without a match nothing changes.
void cString::TruncateAtLast(int codePoint)
{
  int index = FindLastChar(codePoint);
  if (index >= 0) DropLastChars((int)m_iNumChars - index);
}

// Removes characters of the set: everywhere, or (trimOnly) from both ends.
static void RemoveSetChars(char* data, unsigned int& length, unsigned int& chars, const char* set,
                           bool trimOnly)
{
  const bool ascii = chars == length;
  // Decoded for ASCII text too: a set that is not UTF-8 may read as ASCII.
  const std::vector<int> codes = DecodeSet(set);
  auto inSet = [&](unsigned int offset) {
    return InSet(codes, ascii ? (unsigned char)data[offset] : Utf8Decode(data + offset));
  };

  // Kept characters slide down from read to write, and write never passes read, so one buffer is
  // enough.
  unsigned int read = 0, write = 0, kept = 0;
  unsigned int lastKeptEnd = 0, lastKeptChars = 0;
  bool front = true;
  while (read < length) {
    unsigned int n = ascii ? 1 : CharLen((unsigned char)data[read]);
    if (n > length - read) n = length - read;
    // Tested before the move, which may overwrite the bytes at read.
    const bool member = inSet(read);
    // When trimming, set members after the first kept character are copied as well, because it is
    // not yet known whether more text follows them.
    if (!member || (trimOnly && !front)) {
      front = false;
      memmove(data + write, data + read, n);
      write += n;
      ++kept;
      // Marks the end of the last character outside the set. Trimming " a b " by a space copies "a
      // b " but the mark stays at 3, leaving "a b". A text made only of set members leaves the
      // mark at 0, so the result is empty.
      if (!trimOnly || !member) {
        lastKeptEnd = write;
        lastKeptChars = kept;
      }
    }
    read += n;
  }
  if (trimOnly) {
    write = lastKeptEnd;
    kept = lastKeptChars;
  }
  data[write] = 0;
  length = write;
  chars = kept;
}

void cString::Trim(const char* set)
{
  if (!set || m_iLength == 0) return;
  // A set inside this string's own buffer is copied, since the buffer is
  // rewritten while the set is read.
  std::string own;
  if (Holds(set)) set = (own = set).c_str();
  RemoveSetChars(m_pData, m_iLength, m_iNumChars, set, true);
  // Characters have moved, so a remembered byte offset may no longer be true.
  ResetCache();
}

void cString::RemoveChars(const char* set)
{
  if (!set || m_iLength == 0) return;
  std::string own;
  if (Holds(set)) set = (own = set).c_str();
  RemoveSetChars(m_pData, m_iLength, m_iNumChars, set, false);
  ResetCache();
  Reserve(m_iLength, true);
}

void cString::StripNonAscii()
{
  if (m_iLength == 0) return;
  // Every byte of a multi-byte character is 0x80 or above, so whole characters disappear: the 6
  // bytes of "naïve" become the 4 of "nave". What is left is ASCII, so both counts equal write.
  unsigned int write = 0;
  for (unsigned int read = 0; read < m_iLength; ++read)
    if ((unsigned char)m_pData[read] < 0x80) m_pData[write++] = m_pData[read];
  m_pData[write] = 0;
  m_iLength = m_iNumChars = write;
  ResetCache();
  Reserve(m_iLength, true);
}

// Replaces every occurrence. A new code point of 0 cuts the text at the first occurrence, since a
// NUL ends it.
void cString::ReplaceChar(int oldCodePoint, int newCodePoint)
{
  if (m_iLength == 0 || oldCodePoint <= 0 || newCodePoint < 0 || newCodePoint > 0x10FFFF) return;

  if (m_iNumChars == m_iLength) {
    // All-ASCII text cannot contain such a character.
    if (oldCodePoint >= 128) return;
    if (newCodePoint < 128) {
      for (unsigned int i = 0; i < m_iLength; ++i) {
        if ((unsigned char)m_pData[i] != oldCodePoint) continue;
        if (newCodePoint == 0) {
          m_pData[i] = 0;
          m_iLength = m_iNumChars = i;
          ResetCache();
          return;
        }
        m_pData[i] = (char)newCodePoint;
      }
      return;
    }
  }

  const unsigned int oldLen = EncodedLen((unsigned int)oldCodePoint);
  const unsigned int newLen = EncodedLen((unsigned int)newCodePoint);
  char newBytes[4];
  Utf8Encode((unsigned int)newCodePoint, newBytes);

  // Writing in place is possible because a replacement no longer than the old character never lets
  // write overtake read. The character count stays the same, as each is exchanged for one.
  if (newLen <= oldLen) {
    if (newCodePoint == 0) {
      int index = FindChar(oldCodePoint);
      if (index < 0) return;
      unsigned int offset = GetByteOffset((unsigned int)index);
      m_pData[offset] = 0;
      m_iNumChars = Utf8CountChars(m_pData, &m_iLength);
      ResetCache();
      return;
    }
    unsigned int read = 0, write = 0;
    while (read < m_iLength)
      write += CopyReplacing(m_pData + write, m_pData, read, oldCodePoint, newBytes, newLen);
    m_pData[write] = 0;
    // An unchanged length means that no character moved, so the cached pair still holds.
    if (write != m_iLength) {
      m_iLength = write;
      ResetCache();
    }
    return;
  }

  // Looked for first, so a text without the character costs no allocation.
  if (FindChar(oldCodePoint) < 0) return;
  unsigned long long size = m_iLength + m_iLength / 2;
  char* buffer = new char[size];
  unsigned long long write = 0;
  unsigned int read = 0;
  while (read < m_iLength) {
    if (write > kMaxLength) {  // the result would pass the limit
      delete[] buffer;
      return;
    }
    // Room for the longest character, 4 bytes, plus the closing NUL. For 3 bytes of text the size
    // starts at 4, grows to 6 on the first turn, and to 9 once 3 bytes are written.
    if (size - write < 5) {
      unsigned long long grown = size + size / 2;
      GrowBuffer(buffer, size, write, grown < write + 5 ? write + 5 : grown);
    }
    write += CopyReplacing(buffer + write, m_pData, read, oldCodePoint, newBytes, newLen);
  }
  if (write > kMaxLength) {
    delete[] buffer;
    return;
  }
  buffer[write] = 0;
  TakeBuffer(buffer, (unsigned int)size, (unsigned int)write, m_iNumChars);
}

// Replaces matches from the front, at most limit of them; a negative limit means no bound.
// Replaced text is not searched again and matches do not overlap: "aaa" with "aa" replaced by "b"
// becomes "ba".
void cString::ReplaceStr(const char* find, const char* replacement, int limit)
{
  if (m_iLength == 0 || !find || !find[0] || !replacement || limit == 0) return;
  WellFormed what(find, this);
  WellFormed with(replacement, this);
  if (m_iLength < what.length) return;
  ByteSearch search(what.text, what.length);
  long long hit = search.Find(m_pData, m_iLength, 0);
  if (hit < 0) return;

  const unsigned int findLen = what.length, replLen = with.length;
  // Signed, since a replacement may have fewer characters than the text it replaces.
  const long long charDelta = (long long)with.chars - (long long)what.chars;
  unsigned int replaced = 0;
  auto more = [&]() { return hit >= 0 && (limit < 0 || replaced < (unsigned int)limit); };

  // A replacement that is not longer rewrites the text in place; a longer
  // one writes a new buffer with headroom.
  const bool inPlace = replLen <= findLen;
  unsigned long long size = m_iBufferSize;
  char* out = m_pData;
  if (!inPlace) {
    size = m_iLength + m_iLength / 2;
    if (size < (unsigned long long)m_iLength + replLen + 1)
      size = (unsigned long long)m_iLength + replLen + 1;
    out = new char[size];
  }
  unsigned long long write = 0;
  unsigned int read = 0;
  // Makes room for needed bytes, the closing NUL included. On false the work buffer is already
  // freed and the caller must simply return; the string itself has not been touched, since this
  // happens only when a separate buffer is used.
  auto ensure = [&](unsigned long long needed, bool exact) {
    if (inPlace || needed <= size) return true;
    if (needed - 1 > kMaxLength) {  // the result would pass the limit
      delete[] out;
      return false;
    }
    unsigned long long grown = needed;
    if (!exact) {
      // Grows by half, or by one replacement and a byte if that is more: from 12 bytes with a
      // 20-byte replacement, 18 loses to 33.
      grown = size;
      while (grown < needed) {
        unsigned long long next = grown + grown / 2;
        grown = next > grown + replLen + 1 ? next : grown + replLen + 1;
      }
    }
    GrowBuffer(out, size, write, grown);
    return true;
  };
  while (more()) {
    unsigned int at = (unsigned int)hit;
    if (!ensure(write + (at - read) + replLen + 1, false)) return;
    memmove(out + write, m_pData + read, at - read);
    write += at - read;
    memcpy(out + write, with.text, replLen);
    write += replLen;
    read = at + findLen;
    ++replaced;
    // Still searches the original text. In place too, the bytes from read onward are intact,
    // because write has not passed read.
    hit = search.Find(m_pData, m_iLength, read);
  }
  if (!ensure(write + (m_iLength - read) + 1, true)) return;
  memmove(out + write, m_pData + read, m_iLength - read);
  write += m_iLength - read;
  out[write] = 0;
  // Derived without a recount: "a-b-c" with "-" replaced by ", " has 5 + 1 * 2 = 7 characters.
  unsigned int chars = (unsigned int)((long long)m_iNumChars + charDelta * replaced);
  if (inPlace) {
    m_iLength = (unsigned int)write;
    m_iNumChars = chars;
    ResetCache();
  } else {
    TakeBuffer(out, (unsigned int)size, (unsigned int)write, chars);
  }
}

// Maps one code point to one. Non-ASCII text goes into a new buffer because the lower-case form
// may take more bytes than the original.
void cString::Lower()
{
  if (m_iLength == 0) return;
  if (m_iNumChars == m_iLength) {
    for (unsigned int i = 0; i < m_iLength; ++i)
      if (m_pData[i] >= 'A' && m_pData[i] <= 'Z') m_pData[i] = (char)(m_pData[i] + 32);
    return;
  }
  // Never less than 5, the longest character plus the NUL, so a single growth is always enough for
  // the next write. A text of 8 bytes starts with 13.
  auto headroom = [](unsigned long long n) { return n / 4 > 5 ? n / 4 : 5; };
  unsigned long long size = m_iLength + headroom(m_iLength);
  char* buffer = new char[size];
  unsigned long long write = 0;
  unsigned int chars = 0, read = 0;
  while (read < m_iLength) {
    int consumed = 1;
    int code = Utf8Decode(m_pData + read, &consumed);
    read += (unsigned int)consumed;
    if (code < 0) continue;  // a refused sequence is dropped
    if (code >= 'A' && code <= 'Z') {
      code += 32;
    } else if (code >= 128) {
      uint32_t lower = UnicodeTableLookup(kUnicodeLowerRanges, kUnicodeLowerRangeCount, (uint32_t)code);
      if (lower) code = (int)lower;
    }
    if (size - write < 5) GrowBuffer(buffer, size, write, size + headroom(size));
    write += (unsigned int)Utf8Encode((unsigned int)code, buffer + write);
    // Counted anew, because dropped sequences make the old number wrong.
    ++chars;
  }
  if (write > kMaxLength) {  // lower-casing may lengthen a few characters
    delete[] buffer;
    return;
  }
  buffer[write] = 0;
  TakeBuffer(buffer, (unsigned int)size, (unsigned int)write, chars);
}

namespace TYN {

// Works on a copy, so the argument stays unchanged; the result is a separate array that outlives
// the local string.
char* Lower(const char* text)
{
  cString str(text);
  str.Lower();
  char* result = new char[str.GetLength() + 1];
  memcpy(result, str.GetStr(), str.GetLength() + 1);
  return result;
}

}  // namespace TYN
