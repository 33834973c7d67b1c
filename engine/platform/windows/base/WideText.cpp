/*
 * Converts between UTF-8 and UTF-16 in two passes, one that measures and one that fills, and gives
 * an empty string when the input is empty or cannot be measured.
 */
#include "platform/windows/base/WideText.h"

#include <windows.h>

namespace TYN {

std::wstring WideFromUtf8(const char* text)
{
  if (!text || !*text) return std::wstring();
  int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide((size_t)length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &wide[0], length);
  // The measured length counts the closing zero, so "ab" measures 3 and is cut to 2.
  wide.resize((size_t)length - 1);
  return wide;
}

std::string Utf8FromWide(const wchar_t* text)
{
  if (!text || !*text) return std::string();
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string utf8((size_t)length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], length, nullptr, nullptr);
  utf8.resize((size_t)length - 1);
  return utf8;
}

}  // namespace TYN
