// The engine's text type and the UTF-8 routines shared by the whole engine.
//
// A cString holds UTF-8 text in a heap buffer it owns. It keeps the number of
// characters beside the number of bytes, so all-ASCII text (both equal) takes
// byte paths, and remembers one (character index, byte offset) pair so that
// walking a long non-ASCII text by index does not restart from the front.
// Outside text that is not well-formed UTF-8 is read as Windows-1252.
// No operation reports an error: one whose result would pass kMaxLength bytes
// does nothing (assignments empty the string instead).
#pragma once

#include <cstddef>

#include <cstdint>

class cString {
 public:
  // The longest text a string holds, in bytes.
  static constexpr unsigned int kMaxLength = 100000000;

  cString();
  // With a capacity above 0 and a well-formed text of at most that many
  // bytes, the buffer is made capacity + 1 bytes; otherwise as SetStr.
  cString(const char* text, unsigned int initialCapacity = 0);
  cString(const cString& other);
  ~cString();

  // Assignment copies like SetStr; no buffer is ever shared.
  cString& operator=(const cString& other)
  {
    SetStr(other);
    return *this;
  }
  cString& operator=(const char* text)
  {
    SetStr(text);
    return *this;
  }

  // Assignment and buffer.
  void SetStr(const cString& other);
  void SetStr(const char* text);
  void SetStrN(const char* text, unsigned int numBytes);
  void SetStrUtf8(const char* text);  // text taken as UTF-8 without a check
  void Clear();                       // keeps the buffer
  void Reserve(unsigned int length, bool keep);

  // Access.
  const char* GetStr() const;
  unsigned int GetLength() const { return m_iLength; }
  unsigned int GetNumChars() const { return m_iNumChars; }
  unsigned int GetCapacity() const { return m_iBufferSize; }
  unsigned int GetByteOffset(unsigned int charIndex) const;
  int CharAt(unsigned int charIndex) const;
  int ToInt() const;
  float ToFloat() const;

  // Appending and prepending: each completes or leaves the string unchanged.
  void Append(const cString& other);
  void Append(const char* text);
  void AppendN(const char* text, unsigned int numBytes);
  void AppendUtf8(const char* text);  // text taken as UTF-8 without a check
  void AppendChar(int c);             // 1 to 127 only
  void AppendChar(char c);
  void AppendInt(int value);
  void AppendUInt(unsigned int value);
  void AppendUnicode(int codePoint);
  void Prepend(const cString& other);
  void Prepend(const char* text);

  // printf-style formatting; the arguments are not checked.
#if defined(__GNUC__)
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
#else
  void Format(const char* format, ...);
#endif

  // Byte-wise comparison: -1, 0 or 1.
  int Compare(const cString& other) const;
  int Compare(const char* text) const;

  // Searching and counting.
  int FindChar(int codePoint) const;
  int FindLastChar(int codePoint) const;
  int FindStr(const char* text, int ignoreCase = 0, int startIndex = 0) const;
  int CompareCaseless(const char* text, int numChars) const;
  int CountChar(int codePoint) const;
  int CountParts(int delimiter) const;
  int CountTokens(const char* delimiters) const;
  int GetToken(const char* delimiters, int tokenNumber, cString& out) const;
  // Stores a new array (delete[]) of the parts in *parts; returns their number.
  int Split(int delimiter, cString** parts) const;
  void SubString(cString& out, int startIndex, int numChars = -1) const;

  // Editing in place.
  void InsertUnicodeAt(int charIndex, int codePoint);
  void DeleteCharAt(int charIndex);
  void DropLastChars(int numChars);
  void TruncateAtLast(int codePoint);
  void Trim(const char* set);
  void RemoveChars(const char* set);
  void StripNonAscii();
  void ReplaceChar(int oldCodePoint, int newCodePoint);
  void ReplaceStr(const char* find, const char* replacement, int limit = -1);
  void Lower();

  // True when the pointer lies inside this string's buffer.
  bool Holds(const char* p) const;

 private:
  void Release();  // gives back the buffer, all numbers 0
  void ResetCache() const
  {
    m_iCachedByteOffset = 0;
    m_iCachedCharIndex = 0;
  }
  // Replaces the contents with len bytes of text known to be UTF-8.
  void AssignBytes(const char* text, unsigned int len, unsigned int chars);
  // The cases every whole-text assignment shares: its own buffer (nothing),
  // a null text (buffer released), an empty or over-long text (emptied).
  // True when one of them settled the assignment; else *len is the length.
  bool AssignSettled(const char* text, size_t* len);
  void AppendBytes(const char* text, unsigned int len, unsigned int chars);
  void PrependBytes(const char* text, unsigned int len, unsigned int chars);
  void TakeBuffer(char* buffer, unsigned int capacity, unsigned int len, unsigned int chars);

  char* m_pData = nullptr;
  uint32_t m_iNumChars = 0;
  uint32_t m_iLength = 0;
  uint32_t m_iBufferSize = 0;
  mutable uint16_t m_iCachedByteOffset = 0;
  mutable uint16_t m_iCachedCharIndex = 0;
};

// True when the text is well-formed as far as lead and continuation bytes go
// (overlong forms, surrogates and values above 0x10FFFF pass). The check stops
// at the NUL, after maxBytes bytes or after maxChars characters; a sequence
// running past maxBytes makes the text ill-formed. numChars receives the
// number of characters passed.
bool Utf8IsValid(const char* text, unsigned int* numChars = nullptr, unsigned int maxBytes = 0xFFFFFFFFu,
                 unsigned int maxChars = 0xFFFFFFFFu);

// Reads up to maxBytes bytes (stopping at the NUL) as Windows-1252 and returns
// a new array (delete[]) of its UTF-8 form. outLength receives the byte length
// of the result, outChars the number of source bytes read.
char* Utf8FromWindows1252(const char* text, unsigned int* outLength = nullptr,
                          unsigned int* outChars = nullptr, unsigned int maxBytes = 0xFFFFFFFFu);

// Counts the characters of text known to be UTF-8; outLength receives its byte
// length. Never reads past the NUL.
unsigned int Utf8CountChars(const char* text, unsigned int* outLength = nullptr);

// Decodes one character: its code point, or -1 for a refused sequence.
// consumed receives the number of bytes used.
int Utf8Decode(const char* text, int* consumed = nullptr);

// Writes the UTF-8 form of a code point into out (4 bytes); returns the
// number of bytes written, 0 above 0x10FFFF.
int Utf8Encode(unsigned int codePoint, char* out);

namespace TYN {

// Code point of the first character; 0 for a null or empty text, -1 when the
// first sequence is refused.
int CharToCode(const char* text);
// A new 5-byte array (delete[]) holding the character of a code point.
char* CodeToChar(unsigned int codePoint);
int StringToInteger(const char* text);
// A new array (delete[]) holding the lower-cased text.
char* Lower(const char* text);

}  // namespace TYN
