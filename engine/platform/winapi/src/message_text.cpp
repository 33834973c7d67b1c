// FormatMessageA over the stand-in's message tables: the system's codes that
// its calls set, and the WinInet codes of "wininet.dll".
#include <windows.h>
#include <winsock2.h>

#include <cstring>

#include "wininet_internal.h"

namespace {

// Turns an error code into English text for the caller of FormatMessageA. When the caller names
// the WinInet module, its table is asked first; this function answers for system codes if no text
// was found there. A null from here means that the code has no text, which the caller learns as
// ERROR_MR_MID_NOT_FOUND. The texts carry no line break, since FormatMessageA adds it.
const char* SystemMessageText(DWORD code)
{
  switch (code) {
    case ERROR_SUCCESS:
      return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND:
      return "The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED:
      return "Access is denied.";
    case ERROR_INVALID_HANDLE:
      return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY:
      return "Not enough memory resources are available to process this command.";
    case ERROR_INVALID_PARAMETER:
      return "The parameter is incorrect.";
    case ERROR_INSUFFICIENT_BUFFER:
      return "The data area passed to a system call is too small.";
    case ERROR_ALREADY_EXISTS:
      return "Cannot create a file when that file already exists.";
    case WSAENOTSOCK:
      return "An operation was attempted on something that is not a socket.";
    default:
      return nullptr;
  }
}

}  // namespace

DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                            DWORD size, va_list* arguments)
{
  // The text goes into the caller's own buffer, and inserts are not expanded, so the caller has to
  // pass FORMAT_MESSAGE_IGNORE_INSERTS.
  if ((flags & (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING)) ||
      !(flags & FORMAT_MESSAGE_IGNORE_INSERTS) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* text = nullptr;
  if ((flags & FORMAT_MESSAGE_FROM_HMODULE) && source && source == GetModuleHandleA("wininet.dll"))
    text = winapi::WininetMessageText(messageId);
  if (!text && (flags & FORMAT_MESSAGE_FROM_SYSTEM)) text = SystemMessageText(messageId);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  // The length counts the line break but not the closing null: "Access is denied." has 17
  // characters, so length is 19 and the buffer needs room for 20.
  size_t length = std::strlen(text) + 2;
  if (length + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text, length - 2);
  // Three bytes: the line break and the null behind it.
  std::memcpy(buffer + length - 2, "\r\n", 3);
  return (DWORD)length;
}
