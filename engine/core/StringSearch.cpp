// cString: searching, splitting, tokens, replacing, trimming and case.
#include "core/String.h"

// Gives fixed answers without reading the text: positions come back as -1, comparisons and counts
// as 0, and the editing methods leave the string unchanged.
int cString::FindChar(int) const { return -1; }
int cString::FindLastChar(int) const { return -1; }
int cString::FindStr(const char*, int, int) const { return -1; }
int cString::CompareCaseless(const char*, int) const { return 0; }
int cString::CountChar(int) const { return 0; }
int cString::CountParts(int) const { return 0; }
int cString::CountTokens(const char*) const { return 0; }
int cString::GetToken(const char*, int, cString&) const { return 0; }
// The output pointer is nulled when given, so a caller never reads an uninitialised array.
int cString::Split(int, cString** parts) const { if (parts) *parts = nullptr; return 0; }
void cString::SubString(cString&, int, int) const {}
void cString::InsertUnicodeAt(int, int) {}
void cString::DeleteCharAt(int) {}
void cString::DropLastChars(int) {}
void cString::TruncateAtLast(int) {}
void cString::Trim(const char*) {}
void cString::RemoveChars(const char*) {}
void cString::StripNonAscii() {}
void cString::ReplaceChar(int, int) {}
void cString::ReplaceStr(const char*, const char*, int) {}
void cString::Lower() {}

namespace TYN {
// Returns a new empty string whatever the input, null included; the caller owns it and frees it
// with delete[].
char* Lower(const char* text) { char* r = new char[1]; r[0] = 0; (void)text; return r; }
}
