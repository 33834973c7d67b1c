// The WinInet half of the HTTP client: one internet handle for the process,
// a connection per cHTTPConnection, and the request and upload workers that
// run on the connection's thread. Stop closes the connection from the main
// thread, which makes the worker's blocked WinInet call fail at once.
#include <winsock2.h>
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>

#include "core/net/HTTP.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/String.h"

namespace TYN {

namespace {

const DWORD kChunkSize = 20000;
// The most a response's announced length reserves before its bytes arrive.
const size_t kMaxFirstReserve = 1 << 20;

// Never closed: it serves the whole process.
HINTERNET g_internet = nullptr;

void Warn(const char* text) { ReportWarning(cString(text)); }

void WarnCode(const char* format, DWORD code)
{
  cString warning;
  warning.Format(format, (int)code);
  ReportWarning(warning);
}

// "Failed to send request with error " + the code, and its text when the
// system has one.
void WarnSendError(DWORD code)
{
  cString warning;
  warning.Format("Failed to send request with error %u", (unsigned)code);
  char text[512] = {0};
  DWORD length = 0;
  DWORD flags = FORMAT_MESSAGE_IGNORE_INSERTS;
  if (code >= 12001 && code <= 12173) {
    length = FormatMessageA(flags | FORMAT_MESSAGE_FROM_HMODULE, GetModuleHandleA("wininet.dll"), code, 0,
                            text, sizeof text, nullptr);
  } else {
    length = FormatMessageA(flags | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, sizeof text, nullptr);
  }
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' '))
    --length;
  if (length > 0) {
    warning.Append(": ");
    warning.AppendN(text, length);
  }
  ReportWarning(warning);
}

void AddHeader(HINTERNET request, const char* line)
{
  HttpAddRequestHeadersA(request, line, (DWORD)std::strlen(line),
                         HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD);
}

}  // namespace

bool PlatformOpenInternet()
{
  if (!g_internet)
    g_internet = InternetOpenA("InternetConnection", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  return g_internet != nullptr;
}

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
  BOOL decoding = TRUE;
  InternetSetOptionA(connection, INTERNET_OPTION_HTTP_DECODING, &decoding, sizeof decoding);
  return connection;
}

void PlatformCloseConnection(void* connection) { InternetCloseHandle(connection); }

void* cHTTPConnection::OpenRequest(const char* verb, const char* referrer)
{
  // WinInet checks the certificate and its host name unless told not to.
  DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE | (m_iSecure ? INTERNET_FLAG_SECURE : 0);
  HINTERNET request =
      HttpOpenRequestA(m_pConnection.load(), verb, m_sPage.GetStr(), "HTTP/1.1", referrer, nullptr, flags, 0);
  if (!request) Warn("Failed to open HTTP request");
  return request;
}

void cHTTPConnection::AddHeaders(void* request, const char* lead, const char* afterAuthorization,
                                 const char* trail)
{
  if (lead) AddHeader(request, lead);
  cString authorization;
  if (MakeAuthorization(authorization)) AddHeader(request, authorization.GetStr());
  if (afterAuthorization) AddHeader(request, afterAuthorization);
  for (cHTTPHeader* header = m_cHeaders.GetFirst(); header; header = m_cHeaders.GetNext()) {
    cString line;
    line.Format("%s: %s", header->name.GetStr(), header->value.GetStr());
    AddHeader(request, line.GetStr());
  }
  if (trail) AddHeader(request, trail);
}

char* cHTTPConnection::ReceiveResponse(void* request, cFile* file)
{
  DWORD contentLength = 0;
  if (m_bConnected) {
    DWORD status = 0, size = sizeof status;
    if (HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr))
      m_iStatusCode = (int)status;
    size = sizeof contentLength;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &contentLength, &size,
                        nullptr))
      contentLength = 0;
    size = sizeof m_szContentType;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_TYPE, m_szContentType, &size, nullptr))
      m_szContentType[0] = 0;
  }

  cHTTPBody body;
  // The announced length is the server's word only: the first reservation
  // is bounded, and the body grows as its bytes arrive.
  if (m_bConnected && contentLength > 0 && !file)
    body.Reserve(std::min<size_t>(contentLength, kMaxFirstReserve));
  char* chunk = new char[kChunkSize];
  unsigned long long total = 0;
  bool failed = false;
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request, chunk, kChunkSize, &got)) {
      failed = true;
      break;
    }
    if (got == 0) break;
    if (file) file->WriteData(chunk, got);
    else body.Append(chunk, got);
    total += got;
    // A decoded body runs past the length the server gave.
    if (contentLength > 0)
      m_fProgress = total >= contentLength ? 100.0f : (float)(total * 100.0 / contentLength);
  }
  delete[] chunk;
  if (file) file->Close();
  InternetCloseHandle(request);
  if (failed) {
    Warn("Failed to received HTTP response.");
    return nullptr;
  }
  m_fProgress = 100;
  if (!m_bConnected) return nullptr;
  return body.Take();
}

bool cHTTPConnection::BeginWork(const char* notConnected)
{
  if (m_sPage.GetLength() == 0) return false;
  m_fProgress = 0;
  m_iStatusCode = 0;
  m_szContentType[0] = 0;
  if (!m_bConnected) {
    Warn(notConnected);
    return false;
  }
  return true;
}

char* cHTTPConnection::SendRequestWorker()
{
  if (!BeginWork("Cannot send HTTP request as no host is set, or Close() has been called")) return nullptr;
  cFile file;
  if (m_bSaveToFile && !file.OpenToWrite(m_sLocalFile.GetStr())) {
    Warn("Cannot download file, failed to open local file for writing.");
    return nullptr;
  }

  bool post = m_sPostData.GetLength() > 0;
  HINTERNET request = OpenRequest(post ? "POST" : "GET", nullptr);
  if (!request) return nullptr;
  if (m_bConnected)
    AddHeaders(request, nullptr, post ? "Content-Type: application/x-www-form-urlencoded" : nullptr, nullptr);
  char* body = post ? const_cast<char*>(m_sPostData.GetStr()) : nullptr;
  if (!HttpSendRequestA(request, nullptr, 0, body, post ? m_sPostData.GetLength() : 0)) {
    WarnSendError(GetLastError());
    InternetCloseHandle(request);
    return nullptr;
  }
  return ReceiveResponse(request, m_bSaveToFile ? &file : nullptr);
}

char* cHTTPConnection::SendFileWorker()
{
  if (!BeginWork("Cannot send HTTP file as no host is set, or Close() has been called")) return nullptr;
  cFile download;
  if (m_bSaveToFile) {
    if (!download.OpenToWrite(m_sLocalFile.GetStr())) {
      Warn("Cannot download file, failed to open local file for writing.");
      return nullptr;
    }
    download.Close();
  }
  if (m_sUploadFile.GetLength() == 0) {
    Warn("Cannot send HTTP file as no upload file name has been set");
    return nullptr;
  }
  cFile upload;
  if (!upload.OpenToRead(m_sUploadFile.GetStr())) {
    Warn("Cannot send HTTP file, failed to open file for reading");
    return nullptr;
  }

  cString head;
  MakeHTTPFormHead(m_sPostData.GetStr(), m_sUploadFile.GetStr(), head);
  const DWORD tailLength = (DWORD)std::strlen(kHTTPFormTail);
  const unsigned long long total = head.GetLength() + (unsigned long long)upload.GetSize() + tailLength;

  HINTERNET request = OpenRequest("POST", "The Agent");
  if (!request) return nullptr;
  if (m_bConnected) {
    cString length;
    length.Format("Content-Length: %llu", total);
    AddHeaders(request, length.GetStr(), nullptr, kHTTPFormContentType);
  }
  if (!HttpSendRequestExA(request, nullptr, nullptr, 0, 0)) {
    WarnSendError(GetLastError());
    InternetCloseHandle(request);
    return nullptr;
  }

  // A failed write ends the upload: the request cannot be completed.
  auto failed = [&](const char* format) {
    WarnCode(format, GetLastError());
    InternetCloseHandle(request);
    return nullptr;
  };
  DWORD written = 0;
  if (!InternetWriteFile(request, head.GetStr(), head.GetLength(), &written))
    return failed("Failed to send initial data: %d");
  unsigned long long sent = head.GetLength();
  char* chunk = new char[kChunkSize];
  bool writeFailed = false;
  while (!upload.IsEOF() && !m_bTerminate) {
    int read = upload.ReadData(chunk, kChunkSize);
    if (read <= 0) break;
    if (!InternetWriteFile(request, chunk, (DWORD)read, &written)) {
      writeFailed = true;
      break;
    }
    sent += (unsigned long long)read;
    m_fProgress = (float)(sent * 100.0 / total);
  }
  delete[] chunk;
  upload.Close();
  if (writeFailed) return failed("Failed to send file data: %d");
  if (m_bTerminate) {
    Warn("Could not upload file, upload aborted by user");
    InternetCloseHandle(request);
    return nullptr;
  }
  if (!InternetWriteFile(request, kHTTPFormTail, tailLength, &written))
    return failed("Failed to send final data: %d");
  if (!HttpEndRequestA(request, nullptr, 0, 0)) return failed("Failed to close request: %d");
  m_fProgress = 99.9f;

  if (m_bSaveToFile && !download.OpenToWrite(m_sLocalFile.GetStr())) {
    Warn("Cannot download file, failed to open local file for writing.");
    InternetCloseHandle(request);
    return nullptr;
  }
  return ReceiveResponse(request, m_bSaveToFile ? &download : nullptr);
}

// --- sockets ---

void PlatformShutdownSocket(std::uintptr_t socket) { shutdown((SOCKET)socket, SD_BOTH); }

void PlatformCloseSocket(std::uintptr_t socket) { closesocket((SOCKET)socket); }

}  // namespace TYN
