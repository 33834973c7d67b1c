// UTF-8 to wide text and back, for the Windows calls that take wide texts.
#pragma once

#include <string>

namespace TYN {

// The wide form of a UTF-8 text; empty for a null text.
std::wstring WideFromUtf8(const char* text);
// The UTF-8 form of a wide text; empty for a null text.
std::string Utf8FromWide(const wchar_t* text);

}  // namespace TYN
