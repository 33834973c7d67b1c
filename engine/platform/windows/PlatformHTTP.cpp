// The WinInet half of the HTTP client: one internet handle for the process,
// a connection per HTTP connection, and the requests that its worker thread
// makes, sends and reads. Closing the connection from the main thread makes
// the worker's blocked WinInet call fail at once.
#include <winsock2.h>
#include <windows.h>
#include <wininet.h>

#include <cstring>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "platform/seam/Net.h"

namespace TYN {

namespace {

// Never closed: it serves the whole process.
HINTERNET g_internet = nullptr;

void Warn(const char* text) { ReportWarning(cString(text)); }

// "Failed to send request with error " + the code, and its text when the
// system has one.
void WarnSendError(DWORD code)
{
  // An unknown code still gives a full warning: the number goes in first, and the text is added
  // only when a lookup finds one.
  cString warning;
  warning.Format("Failed to send request with error %u", (unsigned)code);
  char text[512] = {0};
  DWORD length = 0;
  // System messages may hold placeholders such as %1. No arguments are passed here, so the lookup
  // must leave them as they stand.
  DWORD flags = FORMAT_MESSAGE_IGNORE_INSERTS;
  // WinInet keeps the texts for its own codes in wininet.dll, not in the system table. Code 12029
  // is therefore looked up in the module, while code 5 goes to the system branch.
  if (code >= 12001 && code <= 12173) {
    length = FormatMessageA(flags | FORMAT_MESSAGE_FROM_HMODULE, GetModuleHandleA("wininet.dll"), code, 0,
                            text, sizeof text, nullptr);
  } else {
    length = FormatMessageA(flags | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, sizeof text, nullptr);
  }
  // System texts end in a line break, which would split the warning. "Access is denied." plus CR
  // and LF has length 19 and is cut to 17. Testing the length first keeps the index from going
  // below zero.
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' '))
    --length;
  if (length > 0) {
    warning.Append(": ");
    warning.AppendN(text, length);
  }
  ReportWarning(warning);
}

}  // namespace

// Must succeed before PlatformConnect, which uses the handle without a check. Later calls return
// true on the kept handle, and after a failure the next call tries again.
bool PlatformOpenInternet()
{
  if (!g_internet)
    g_internet = InternetOpenA("InternetConnection", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  return g_internet != nullptr;
}

// For HTTP this only prepares a handle; the network is used when a request is sent. The caller
// owns the result and gives it to PlatformCloseConnection. Null means failure.
void* PlatformConnect(const char* host, int secure, unsigned int timeoutMilliseconds)
{
  INTERNET_PORT port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  HINTERNET connection =
      InternetConnectA(g_internet, host, port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (!connection) return nullptr;
  DWORD connections = 8;
  InternetSetOptionA(connection, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &connections, sizeof connections);
  DWORD timeout = timeoutMilliseconds;
  InternetSetOptionA(connection, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
  // WinInet unpacks gzip and deflate bodies itself, so PlatformReadResponse hands out decoded
  // bytes.
  BOOL decoding = TRUE;
  InternetSetOptionA(connection, INTERNET_OPTION_HTTP_DECODING, &decoding, sizeof decoding);
  return connection;
}

void PlatformCloseConnection(void* connection) { InternetCloseHandle(connection); }

// The value of secure must match the one given to PlatformConnect: the port was chosen there,
// while the TLS flag is set here for each request.
void* PlatformOpenRequest(void* connection, const char* verb, const char* page, const char* referrer,
                          int secure)
{
  // WinInet checks the certificate and its host name unless told not to.
  DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | (secure ? INTERNET_FLAG_SECURE : 0);
  HINTERNET request = HttpOpenRequestA(connection, verb, page, "HTTP/1.1", referrer, nullptr, flags, 0);
  if (!request) Warn("Failed to open HTTP request");
  return request;
}

void PlatformAddRequestHeader(void* request, const char* line)
{
  // Both flags together replace a header of the same name, or add it when there is none yet.
  HttpAddRequestHeadersA(request, line, (DWORD)std::strlen(line),
                         HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD);
}

// Sends headers and body in one blocking call. A body sent in pieces goes through
// PlatformBeginRequest, PlatformWriteRequest and PlatformEndRequest instead, in that order.
bool PlatformSendRequest(void* request, const char* body, unsigned int bytes)
{
  if (HttpSendRequestA(request, nullptr, 0, const_cast<char*>(body), bytes)) return true;
  WarnSendError(GetLastError());
  return false;
}

bool PlatformBeginRequest(void* request)
{
  if (HttpSendRequestExA(request, nullptr, nullptr, 0, 0)) return true;
  WarnSendError(GetLastError());
  return false;
}

bool PlatformWriteRequest(void* request, const void* data, unsigned int bytes)
{
  DWORD written = 0;
  return InternetWriteFile(request, data, bytes, &written) != FALSE;
}

bool PlatformEndRequest(void* request) { return HttpEndRequestA(request, nullptr, 0, 0) != FALSE; }

// Windows keeps the last error per thread, so this must be asked on the thread whose call failed,
// before another call there replaces the value.
unsigned int PlatformGetRequestError() { return (unsigned int)GetLastError(); }

int PlatformGetResponseStatus(void* request)
{
  // The number flag makes WinInet parse the header into a DWORD instead of copying text. No real
  // status is 0, so 0 can stand for failure.
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
    return 0;
  return (int)status;
}

// A result of 0 means either an empty body or no Content-Length header, as with a chunked
// response, so it cannot serve as the end of reading.
unsigned int PlatformGetResponseLength(void* request)
{
  DWORD length = 0, size = sizeof length;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
    return 0;
  return (unsigned int)length;
}

// The size must be at least 1, because a failure writes the terminator. A type too long for the
// buffer gives an empty string, not a shortened one.
void PlatformGetResponseType(void* request, char* type, unsigned int size)
{
  DWORD length = size;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_TYPE, type, &length, nullptr)) type[0] = 0;
}

// The end of the body is a true result with *got at 0. A false result is a failed read, and *got
// is 0 then as well.
bool PlatformReadResponse(void* request, char* buffer, unsigned int size, unsigned int* got)
{
  DWORD read = 0;
  bool done = InternetReadFile(request, buffer, size, &read) != FALSE;
  *got = done ? (unsigned int)read : 0;
  return done;
}

void PlatformCloseRequest(void* request) { InternetCloseHandle(request); }

// --- sockets ---

void PlatformShutdownSocket(std::uintptr_t socket) { shutdown((SOCKET)socket, SD_BOTH); }

void PlatformCloseSocket(std::uintptr_t socket) { closesocket((SOCKET)socket); }

}  // namespace TYN
