// cString: buffer policy, assignment, access, appending, formatting and
// comparison, and the UTF-8 routines the engine shares.
#include "core/base/String.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Code page 1252 for the bytes 0x80 to 0x9F; 0 marks the five bytes the code
// page leaves undefined, which become "?".
const unsigned short kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The top two bits of a continuation byte are 10, so it lies in 0x80 to 0xBF: 0xA9 & 0xC0 is 0x80,
// while the lead byte 0xC3 gives 0xC0.
inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of a bounded text: bytes before the NUL, at most limit.
unsigned int BoundedLength(const char* text, unsigned int limit)
{
  // The limit is tested before the byte is read, so a text without a NUL is not read at or beyond
  // limit.
  unsigned int n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

// The capacity that Reserve gives a buffer of capacity c for a text of n bytes.
unsigned int ReservedCapacity(unsigned int c, unsigned int n)
{
  // Each result is larger than n, which leaves room for the NUL. A buffer that is too small gets
  // one and a half times the need (c 10, n 10 gives 15), one above three times the need is halved
  // once per call (c 100, n 10 gives 50), and one in between stays (c 20, n 10). The 64-bit m
  // keeps the sums from wrapping.
  unsigned long long m = n ? n : 1;
  if (c <= m) {
    unsigned long long cap = m + m / 2;
    return cap < 4 ? 4 : (unsigned int)cap;
  }
  if (c > 3 * m) {
    unsigned int cap = c / 2;
    return cap < 4 ? 4 : cap;
  }
  return c;
}

// Hands an outside NUL-terminated text to use(bytes, length, characters) as
// UTF-8: as it stands when well-formed, else its Windows-1252 reading, made
// in a temporary buffer that is freed afterwards.
template <class Use>
void WithUtf8(const char* text, Use use)
{
  unsigned int chars = 0;
  if (Utf8IsValid(text, &chars)) {
    use(text, strlen(text), chars);
    return;
  }
  unsigned int convLen = 0;
  char* conv = Utf8FromWindows1252(text, &convLen, &chars);
  // The callback must copy the bytes it wants to keep, because conv is deleted as soon as it
  // returns.
  use(conv, convLen, chars);
  delete[] conv;
}

}  // namespace

// ---------------------------------------------------------------------------
// UTF-8 routines

bool Utf8IsValid(const char* text, unsigned int* numChars, unsigned int maxBytes, unsigned int maxChars)
{
  // Checks the shape of the sequences, that is the lead byte and the number of continuation bytes;
  // the range of the value is tested in Utf8Decode. A null text counts as valid with 0 characters,
  // and for an invalid one numChars receives the characters before the bad sequence.
  unsigned int chars = 0;
  bool valid = true;
  if (text) {
    const unsigned char* s = (const unsigned char*)text;
    unsigned int i = 0;
    while (i < maxBytes && chars < maxChars && s[i]) {
      unsigned char c = s[i];
      unsigned int extra;
      if (c < 0x80) extra = 0;
      else if ((c & 0xE0) == 0xC0) extra = 1;
      else if ((c & 0xF0) == 0xE0) extra = 2;
      else if ((c & 0xF8) == 0xF0) extra = 3;
      else {
        valid = false;
        break;
      }
      for (unsigned int k = 1; k <= extra && valid; ++k) {
        // A sequence cut off by maxBytes is invalid. A NUL inside a sequence is no continuation
        // byte, so the loop stops there and does not run past the end of the text.
        if (i + k >= maxBytes || !IsContinuation(s[i + k])) valid = false;
      }
      if (!valid) break;
      i += 1 + extra;
      ++chars;
    }
  }
  if (numChars) *numChars = chars;
  return valid;
}

// Turns each byte into one character, so outChars is simply the byte count. The result is
// NUL-terminated and belongs to the caller, who frees it with delete[].
char* Utf8FromWindows1252(const char* text, unsigned int* outLength, unsigned int* outChars,
                          unsigned int maxBytes)
{
  const unsigned char* s = (const unsigned char*)(text ? text : "");
  unsigned int count = BoundedLength(text ? text : "", maxBytes);
  size_t size = 1;
  // This is an upper bound: bytes 0x80 to 0x9F map to at most three UTF-8 bytes (0x80 becomes
  // U+20AC, written E2 82 AC), those from 0xA0 to two. The initial 1 is for the NUL.
  for (unsigned int i = 0; i < count; ++i) size += s[i] < 0x80 ? 1 : (s[i] < 0xA0 ? 3 : 2);

  char* result = new char[size];
  unsigned int len = 0;
  for (unsigned int i = 0; i < count; ++i) {
    unsigned int code = s[i];
    if (code >= 0x80 && code < 0xA0) {
      code = kWindows1252High[code - 0x80];
      if (!code) code = '?';
    }
    len += (unsigned int)Utf8Encode(code, result + len);
  }
  result[len] = 0;
  if (outLength) *outLength = len;
  if (outChars) *outChars = count;
  return result;
}

// Counts by lead bytes alone without checking the sequences, and reports the byte length from the
// same pass, which saves callers a strlen.
unsigned int Utf8CountChars(const char* text, unsigned int* outLength)
{
  unsigned int chars = 0, i = 0;
  if (text) {
    const unsigned char* s = (const unsigned char*)text;
    while (s[i]) {
      unsigned char c = s[i];
      unsigned int skip = c < 0x80 ? 1 : ((c & 0xF0) == 0xE0 ? 3 : ((c & 0xF8) == 0xF0 ? 4 : 2));
      // A truncated sequence ends at the NUL rather than past it.
      while (skip-- && s[i]) ++i;
      ++chars;
    }
  }
  if (outLength) *outLength = i;
  return chars;
}

// Returns the code point, or -1 for a malformed sequence. E2 82 AC starts with value 2, then
// becomes 0x82 and finally 0x20AC. A NUL decodes as 0 with one byte consumed.
int Utf8Decode(const char* text, int* consumed)
{
  if (!text) {
    if (consumed) *consumed = 0;
    return 0;
  }
  const unsigned char* s = (const unsigned char*)text;
  unsigned char c = s[0];
  int extra;
  unsigned int value;
  // The smallest value that needs this sequence length; anything lower is an overlong form and is
  // refused at the end, such as E0 80 80, which yields 0 but needs at least 0x800.
  unsigned int minimum;
  if (c < 0x80) {
    if (consumed) *consumed = 1;
    return c;
  } else if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
    value = c & 0x1F;
    minimum = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    value = c & 0x0F;
    minimum = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    value = c & 0x07;
    minimum = 0x10000;
  } else {
    if (consumed) *consumed = 1;
    return -1;
  }
  for (int k = 1; k <= extra; ++k) {
    if (!IsContinuation(s[k])) {
      // Only the bytes before the offending one are consumed, so a caller that goes on decoding
      // starts at that byte, which may begin a new character.
      if (consumed) *consumed = k;
      return -1;
    }
    value = (value << 6) | (s[k] & 0x3F);
  }
  if (consumed) *consumed = extra + 1;
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  return (int)value;
}

// Writes one to four bytes without a NUL and returns their number; above 0x10FFFF it writes
// nothing and returns 0. Callers must provide the room and the terminator.
int Utf8Encode(unsigned int codePoint, char* out)
{
  unsigned char* o = (unsigned char*)out;
  if (codePoint < 0x80) {
    o[0] = (unsigned char)codePoint;
    return 1;
  }
  if (codePoint < 0x800) {
    o[0] = (unsigned char)(0xC0 | (codePoint >> 6));
    o[1] = (unsigned char)(0x80 | (codePoint & 0x3F));
    return 2;
  }
  if (codePoint < 0x10000) {
    o[0] = (unsigned char)(0xE0 | (codePoint >> 12));
    o[1] = (unsigned char)(0x80 | ((codePoint >> 6) & 0x3F));
    o[2] = (unsigned char)(0x80 | (codePoint & 0x3F));
    return 3;
  }
  if (codePoint <= 0x10FFFF) {
    o[0] = (unsigned char)(0xF0 | (codePoint >> 18));
    o[1] = (unsigned char)(0x80 | ((codePoint >> 12) & 0x3F));
    o[2] = (unsigned char)(0x80 | ((codePoint >> 6) & 0x3F));
    o[3] = (unsigned char)(0x80 | (codePoint & 0x3F));
    return 4;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Construction and buffer

cString::cString() = default;

cString::cString(const char* text, unsigned int initialCapacity)
{
  unsigned int chars = 0;
  // The requested capacity is used exactly, plus one byte for the NUL, only if the text is valid
  // UTF-8 and fits. Otherwise SetStr converts the text or chooses the size itself.
  if (text && initialCapacity && initialCapacity <= kMaxLength && Utf8IsValid(text, &chars)) {
    unsigned int len = (unsigned int)strlen(text);
    if (len <= initialCapacity) {
      m_pData = new char[initialCapacity + 1];
      memcpy(m_pData, text, len + 1);
      m_iBufferSize = initialCapacity + 1;
      m_iLength = len;
      m_iNumChars = chars;
      return;
    }
  }
  SetStr(text);
}

cString::cString(const cString& other) { SetStr(other); }

cString::~cString() { Release(); }

// Leaves the string without a buffer, a state that Compare tells apart from an empty text in a
// buffer; Clear produces the latter when a buffer exists.
void cString::Release()
{
  delete[] m_pData;
  m_pData = nullptr;
  m_iNumChars = m_iLength = m_iBufferSize = 0;
  ResetCache();
}

// Afterwards a buffer exists with room for length bytes and the NUL, since ReservedCapacity
// returns at least 4 for a string that has none. It may also shrink the buffer. Without keep the
// text is emptied even when the buffer stays the same.
void cString::Reserve(unsigned int length, bool keep)
{
  // A kept text is never cut: the buffer is sized for at least its length.
  if (keep && length < m_iLength) length = m_iLength;
  unsigned int cap = ReservedCapacity(m_iBufferSize, length);
  if (cap != m_iBufferSize) {
    if (keep) {
      char* buffer = new char[cap];
      if (m_pData) memcpy(buffer, m_pData, m_iLength + 1);
      else buffer[0] = 0;
      delete[] m_pData;
      m_pData = buffer;
    } else {
      delete[] m_pData;
      // Nulled first so that an exception from new does not leave m_pData pointing at freed
      // memory.
      m_pData = nullptr;
      m_pData = new char[cap];
    }
    m_iBufferSize = cap;
  }
  if (!keep) {
    m_pData[0] = 0;
    m_iLength = m_iNumChars = 0;
    ResetCache();
  }
}

bool cString::Holds(const char* p) const
{
  // The std function objects give a defined order for pointers into unrelated memory, which the
  // plain operators do not promise. The whole buffer counts, including the unused part behind the
  // text.
  return m_pData && p && std::greater_equal<const char*>()(p, m_pData) &&
         std::less<const char*>()(p, m_pData + m_iBufferSize);
}

// Takes ownership of a buffer made with new[]; capacity includes the NUL. The old buffer dies
// here, so callers must have finished reading from it.
void cString::TakeBuffer(char* buffer, unsigned int capacity, unsigned int len, unsigned int chars)
{
  delete[] m_pData;
  m_pData = buffer;
  m_iBufferSize = capacity;
  m_iLength = len;
  m_iNumChars = chars;
  ResetCache();
}

void cString::AssignBytes(const char* text, unsigned int len, unsigned int chars)
{
  // A text that is too long leaves the string empty rather than cut. The test is repeated here
  // because the conversion from Windows-1252 can lengthen a text that passed the first one.
  if (len > kMaxLength) len = chars = 0;
  // A source inside this string's own buffer is copied out before the
  // buffer is replaced.
  char* copy = nullptr;
  if (Holds(text)) {
    copy = new char[len + 1];
    memcpy(copy, text, len);
    text = copy;
  }
  Reserve(len, false);
  memcpy(m_pData, text, len);
  m_pData[len] = 0;
  m_iLength = len;
  m_iNumChars = chars;
  delete[] copy;
}

void cString::SetStr(const cString& other)
{
  if (other.m_pData == m_pData && m_pData) return;
  if (!other.m_pData) {
    Release();
    return;
  }
  Reserve(other.m_iLength, false);
  memcpy(m_pData, other.m_pData, other.m_iLength + 1);
  m_iLength = other.m_iLength;
  m_iNumChars = other.m_iNumChars;
  // The bytes are identical, so the cached position of the other string holds here too; it must be
  // copied after Reserve, which resets the cache.
  m_iCachedByteOffset = other.m_iCachedByteOffset;
  m_iCachedCharIndex = other.m_iCachedCharIndex;
}

// Handles the cases that need no copying and returns true when the assignment is done: the
// string's own text stays, null drops the buffer, and an empty or overlong text leaves an empty
// buffer. On false, *len holds a length from 1 to kMaxLength.
bool cString::AssignSettled(const char* text, size_t* len)
{
  if (text && text == m_pData) return true;
  if (!text) {
    Release();
    return true;
  }
  *len = strlen(text);
  if (*len == 0 || *len > kMaxLength) {
    Reserve(1, false);
    return true;
  }
  return false;
}

void cString::SetStr(const char* text)
{
  size_t len = 0;
  if (AssignSettled(text, &len)) return;
  WithUtf8(text, [this](const char* bytes, size_t n, unsigned int chars) {
    AssignBytes(bytes, (unsigned int)n, chars);
  });
}

void cString::SetStrN(const char* text, unsigned int numBytes)
{
  if (text && text == m_pData) return;
  // Unlike in SetStr, an empty text drops the buffer here, just as null does.
  if (!text || !text[0] || numBytes == 0) {
    Release();
    return;
  }
  if (numBytes > kMaxLength) {
    Reserve(1, false);
    return;
  }
  unsigned int len = BoundedLength(text, numBytes);
  unsigned int chars = 0;
  // If numBytes cuts a multi-byte character, the whole piece is read as Windows-1252 instead: the
  // first byte of C3 A9 alone becomes U+00C3, stored as C3 83.
  if (Utf8IsValid(text, &chars, len)) {
    char* copy = nullptr;
    if (Holds(text)) {
      copy = new char[len];
      memcpy(copy, text, len);
      text = copy;
    }
    // Sized for numBytes rather than for len, so a shorter text still gets a buffer chosen for the
    // requested count.
    Reserve(numBytes, false);
    memcpy(m_pData, text, len);
    m_pData[len] = 0;
    m_iLength = len;
    m_iNumChars = chars;
    delete[] copy;
    return;
  }
  unsigned int convLen = 0;
  char* conv = Utf8FromWindows1252(text, &convLen, &chars, len);
  AssignBytes(conv, convLen, chars);
  delete[] conv;
}

void cString::SetStrUtf8(const char* text)
{
  size_t len = 0;
  if (AssignSettled(text, &len)) return;
  // No validation or conversion takes place: the caller vouches for well-formed UTF-8, and the
  // character count rests on the lead bytes.
  unsigned int chars = Utf8CountChars(text);
  AssignBytes(text, (unsigned int)len, chars);
}

// Keeps the buffer for reuse; a string without one stays without.
void cString::Clear()
{
  if (m_pData) m_pData[0] = 0;
  m_iLength = m_iNumChars = 0;
  ResetCache();
}

// ---------------------------------------------------------------------------
// Access

const char* cString::GetStr() const
{
  // The result is not null even without a buffer. Otherwise it points into the string's own buffer
  // and holds only until that is replaced or released.
  if (!m_pData || m_iLength == 0) return "";
  return m_pData;
}

// Gives the byte position where a character starts; an index past the end is clamped to the last
// character. With equal byte and character counts the index is the offset; otherwise the text is
// walked from a near known position, and even this const method may update the cache.
unsigned int cString::GetByteOffset(unsigned int charIndex) const
{
  if (m_iNumChars == 0) return 0;
  if (charIndex > m_iNumChars - 1) charIndex = m_iNumChars - 1;
  if (m_iNumChars == m_iLength || charIndex == 0) return charIndex;
  if (charIndex == m_iCachedCharIndex) return m_iCachedByteOffset;

  const unsigned char* s = (const unsigned char*)m_pData;
  auto forward = [&](unsigned int offset, unsigned int steps) {
    while (steps-- && offset < m_iLength) {
      unsigned char c = s[offset];
      unsigned int skip = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : (c >= 0xC0 ? 2 : 1));
      offset += skip;
    }
    return offset < m_iLength ? offset : m_iLength;
  };
  // Each step goes back one byte and then over continuation bytes until it stands on the start of
  // a character.
  auto back = [&](unsigned int offset, unsigned int steps) {
    while (steps-- && offset > 0) {
      --offset;
      while (offset > 0 && IsContinuation(s[offset])) --offset;
    }
    return offset;
  };

  unsigned int cached = m_iCachedCharIndex;
  unsigned int d = charIndex > cached ? charIndex - cached : cached - charIndex;
  unsigned int toEnd = m_iNumChars - charIndex;
  unsigned int offset;
  // The cached position is the starting point when it is nearer than at least one end of the text;
  // otherwise the walk begins at the nearer end.
  if (d < charIndex || d < toEnd) {
    offset = charIndex > cached ? forward(m_iCachedByteOffset, d) : back(m_iCachedByteOffset, d);
  } else if (charIndex < toEnd) {
    offset = forward(0, charIndex);
  } else {
    // The inner call finds the start of the last character, the outer one walks on from there. For
    // index 90 of 100 characters that is 9 further steps.
    offset = back(back(m_iLength, 1), m_iNumChars - 1 - charIndex);
  }

  // Positions close to either end are quick to reach and are not cached; the upper limits make
  // both values fit the 16-bit fields. An index above 5 implies at least 7 characters, so
  // m_iNumChars - 5 cannot wrap when it is evaluated.
  if (charIndex > 5 && charIndex < m_iNumChars - 5 && charIndex < 65535 && offset < 65536) {
    m_iCachedCharIndex = (uint16_t)charIndex;
    m_iCachedByteOffset = (uint16_t)offset;
  }
  return offset;
}

int cString::CharAt(unsigned int charIndex) const
{
  // An index past the end gives 0 here, before GetByteOffset could clamp it to the last character.
  if (!m_pData || charIndex >= m_iNumChars) return 0;
  if (m_iNumChars == m_iLength) return (unsigned char)m_pData[charIndex];
  int code = Utf8Decode(m_pData + GetByteOffset(charIndex));
  // A malformed sequence is reported as U+FFFD, the Unicode replacement character, so callers do
  // not see a negative code.
  return code < 0 ? 65533 : code;
}

int cString::ToInt() const
{
  if (!m_pData || m_iLength == 0) return 0;
  // Parsing stops at the first character that is not part of the number, so "12abc" gives 12.
  // Going through 64 bits allows clamping: "3000000000" gives INT_MAX.
  long long value = strtoll(m_pData, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return (int)value;
}

float cString::ToFloat() const
{
  if (!m_pData || m_iLength == 0) return 0;
  // As strtod does, this follows the decimal point of the current C locale and yields 0 when no
  // number is found.
  return (float)strtod(m_pData, nullptr);
}

// ---------------------------------------------------------------------------
// Appending and prepending

void cString::AppendBytes(const char* text, unsigned int len, unsigned int chars)
{
  // Added in 64 bits so the sum cannot wrap. A result above kMaxLength leaves the string as it was
  // instead of appending a part.
  unsigned long long sum = (unsigned long long)m_iLength + len;
  if (sum == 0 || sum > kMaxLength) return;
  // A source inside this string's own buffer is copied out before the
  // buffer may move.
  char* copy = nullptr;
  if (Holds(text)) {
    copy = new char[len + 1];
    memcpy(copy, text, len);
    text = copy;
  }
  Reserve((unsigned int)sum, true);
  memcpy(m_pData + m_iLength, text, len);
  m_pData[sum] = 0;
  m_iLength = (unsigned int)sum;
  // The position cache stays valid, because appending moves no existing character relative to the
  // start.
  m_iNumChars += chars;
  delete[] copy;
}

void cString::Append(const cString& other)
{
  // Appending a string to itself does nothing.
  if (!other.m_pData || other.m_pData == m_pData) return;
  AppendBytes(other.m_pData, other.m_iLength, other.m_iNumChars);
}

void cString::Append(const char* text)
{
  if (!text || text == m_pData) return;
  WithUtf8(text, [this](const char* bytes, size_t n, unsigned int chars) {
    // The length is tested as size_t, before the cast could cut it down to a small number.
    if (n <= kMaxLength) AppendBytes(bytes, (unsigned int)n, chars);
  });
}

void cString::AppendN(const char* text, unsigned int numBytes)
{
  if (!text || numBytes == 0 || text == m_pData) return;
  unsigned int len = BoundedLength(text, numBytes);
  unsigned int chars = 0;
  // As in SetStrN, a character cut by numBytes makes the whole piece count as Windows-1252.
  if (Utf8IsValid(text, &chars, len)) {
    AppendBytes(text, len, chars);
    return;
  }
  unsigned int convLen = 0;
  char* conv = Utf8FromWindows1252(text, &convLen, &chars, len);
  AppendBytes(conv, convLen, chars);
  delete[] conv;
}

void cString::AppendUtf8(const char* text)
{
  if (!text || !text[0]) return;
  unsigned int len = 0;
  unsigned int chars = Utf8CountChars(text, &len);
  AppendBytes(text, len, chars);
}

void cString::AppendChar(int c)
{
  // Only ASCII is accepted, since a larger byte is not a complete character in UTF-8; 0 would end
  // the text.
  if (c < 1 || c > 127) return;
  char byte = (char)c;
  AppendBytes(&byte, 1, 1);
}

void cString::AppendChar(char c) { AppendChar((int)(unsigned char)c); }

void cString::AppendInt(int value)
{
  // The longest value, -2147483648, takes 11 characters and the NUL.
  char digits[16];
  snprintf(digits, sizeof(digits), "%d", value);
  AppendUtf8(digits);
}

void cString::AppendUInt(unsigned int value)
{
  char digits[16];
  snprintf(digits, sizeof(digits), "%u", value);
  AppendUtf8(digits);
}

void cString::AppendUnicode(int codePoint)
{
  if (codePoint <= 0 || codePoint > 0x10FFFF) return;
  char bytes[4];
  // The range test above guarantees 1 to 4 bytes here, so the array is large enough and the
  // character count of 1 is right.
  int n = Utf8Encode((unsigned int)codePoint, bytes);
  AppendBytes(bytes, (unsigned int)n, 1);
}

// Builds the result in a new buffer, so the source may lie in this string's own text: both parts
// are copied before TakeBuffer frees the old buffer. TakeBuffer also resets the cache, as every
// old offset shifts by len.
void cString::PrependBytes(const char* text, unsigned int len, unsigned int chars)
{
  unsigned long long sum = (unsigned long long)m_iLength + len;
  if (sum == 0 || sum > kMaxLength) return;
  unsigned int cap = (unsigned int)(sum > m_iBufferSize ? sum : m_iBufferSize) + 1;
  char* buffer = new char[cap];
  memcpy(buffer, text, len);
  if (m_pData) memcpy(buffer + len, m_pData, m_iLength);
  buffer[sum] = 0;
  TakeBuffer(buffer, cap, (unsigned int)sum, m_iNumChars + chars);
}

void cString::Prepend(const cString& other)
{
  if (!other.m_pData) return;
  PrependBytes(other.m_pData, other.m_iLength, other.m_iNumChars);
}

void cString::Prepend(const char* text)
{
  if (!text || text == m_pData) return;
  WithUtf8(text, [this](const char* bytes, size_t n, unsigned int chars) {
    if (n <= kMaxLength) PrependBytes(bytes, (unsigned int)n, chars);
  });
}

// ---------------------------------------------------------------------------
// Formatting and comparison

void cString::Format(const char* format, ...)
{
  if (!format) return;
  char* conv = nullptr;
  if (!Utf8IsValid(format)) format = conv = Utf8FromWindows1252(format);

  va_list args;
  va_start(args, format);
  // vsnprintf uses up its argument list, so the second pass, which writes the text, needs a copy
  // taken before the first, which only measures.
  va_list again;
  va_copy(again, args);
  int len = vsnprintf(nullptr, 0, format, args);
  va_end(args);

  bool ok = len >= 0 && (unsigned int)len <= kMaxLength;
  if (ok) {
    // The result is written into a buffer of its own, since the format or
    // an argument may be this string's own text.
    unsigned int cap = ReservedCapacity(m_iBufferSize, (unsigned int)len);
    char* buffer = new char[cap];
    int written = vsnprintf(buffer, cap, format, again);
    if (written == len) {
      unsigned int byteLen = 0;
      // Only the format was checked and converted; inserted arguments enter byte for byte, so the
      // characters are counted on the finished text.
      unsigned int chars = Utf8CountChars(buffer, &byteLen);
      TakeBuffer(buffer, cap, byteLen, chars);
    } else {
      delete[] buffer;
      ok = false;
    }
  }
  va_end(again);
  delete[] conv;
  // A failure drops the previous text as well, whereas a null format leaves it untouched.
  if (!ok) Release();
}

namespace {

// strcmp promises only the sign of its result; this reduces it to -1, 0 or 1.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// A string without a buffer sorts before every string that has one, even an empty one, and equals
// another without a buffer. For well-formed UTF-8 the byte order of strcmp is also the code point
// order.
int cString::Compare(const cString& other) const
{
  if (!m_pData) return other.m_pData ? -1 : 0;
  if (!other.m_pData) return 1;
  return Sign(strcmp(m_pData, other.m_pData));
}

int cString::Compare(const char* text) const
{
  if (!m_pData) return text ? -1 : 0;
  if (!text) return 1;
  // The other text is converted only when this one holds multi-byte characters; a stored C3 A9
  // then equals the single Windows-1252 byte E9. Otherwise the raw bytes are compared.
  if (m_iNumChars != m_iLength && !Utf8IsValid(text)) {
    char* conv = Utf8FromWindows1252(text);
    int result = Sign(strcmp(m_pData, conv));
    delete[] conv;
    return result;
  }
  return Sign(strcmp(m_pData, text));
}

// ---------------------------------------------------------------------------
// Text commands

namespace TYN {

// Looks at the first character only and passes on -1 for a malformed sequence; there is no
// fallback to Windows-1252 here.
int CharToCode(const char* text)
{
  if (!text || !text[0]) return 0;
  return Utf8Decode(text);
}

char* CodeToChar(unsigned int codePoint)
{
  // Four bytes for the longest sequence plus the NUL; the parentheses zero them, which terminates
  // the text, as Utf8Encode does not. The caller must free the array with delete[].
  char* result = new char[5]();
  Utf8Encode(codePoint, result);
  return result;
}

int StringToInteger(const char* text)
{
  if (!text) return 0;
  // Going through cString gives the same clamping to the int range as ToInt.
  cString str(text);
  return str.ToInt();
}

}  // namespace TYN
