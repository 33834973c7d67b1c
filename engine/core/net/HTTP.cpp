/*
 * Builds multipart upload forms and takes one connection through its transfers, from the caller's
 * thread to a worker and back. SendRequestASync, GetFile and SendFile copy their arguments into
 * members through StartTransfer and then start the thread; Run picks a worker, and a worker that
 * gets its request out ends in ReceiveResponse, whose text Run stores for the caller. The strings
 * and the header table have no lock, so SetHost, SetHeader and the starters refuse while
 * IsRunning. Stop reaches a running worker through atomics and the terminate flag. Socket records
 * are closed and freed at the end.
 */
#include "core/net/HTTP.h"

#include <algorithm>
#include <cstring>

#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/MathCommands.h"

namespace TYN {

// The leading line break ends the file's bytes and the two dashes at the end close the form.
// Delimiter lines in the body carry two dashes more than the boundary named in the content type,
// as multipart requires, so the three texts must change together.
const char kHTTPFormTail[] = "\r\n--------------------AaB03x--\r\n";
const char kHTTPFormContentType[] = "Content-Type: multipart/form-data; boundary=------------------AaB03x";

cIdTable<SocketRecord> g_SocketConnections(cIdBuckets::kSockets);
cIdTable<SocketRecord> g_SocketListeners(cIdBuckets::kSockets);

namespace {

const char kBoundaryLine[] = "--------------------AaB03x\r\n";
const char kBusy[] =
    "Cannot send HTTP whilst an async request or download is still in progress, wait for "
    "GetHTTPResponseReady() or GetHTTPFileComplete() to return 1";

void Warn(const char* text) { ReportWarning(cString(text)); }

// The copy belongs to the caller, who frees it with delete[]. The text must not be null.
char* CopyText(const char* text)
{
  size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace

// --- body ---

void cHTTPBody::Reserve(size_t bytes)
{
  // The capacity counts the terminating zero. A new body has capacity 0, so even Reserve(0)
  // allocates one byte, which Take relies on.
  if (bytes + 1 <= m_iCapacity) return;
  char* grown = new char[bytes + 1];
  if (m_iSize) std::memcpy(grown, m_pData, m_iSize);
  delete[] m_pData;
  m_pData = grown;
  m_iCapacity = bytes + 1;
}

// With 20000-byte chunks, the first append reserves 40000 bytes (capacity 40001), the second fits
// exactly with its zero, and the third finds 60001 over 40001 and reserves 80000. No zero is
// written here; Take adds it.
void cHTTPBody::Append(const char* data, size_t bytes)
{
  // Grown as the bytes arrive, by half again at least, so that a long body
  // is copied a few times only.
  if (m_iSize + bytes + 1 > m_iCapacity)
    Reserve(std::max(m_iSize + bytes + 20000, m_iCapacity + m_iCapacity / 2));
  std::memcpy(m_pData + m_iSize, data, bytes);
  m_iSize += bytes;
}

char* cHTTPBody::Take()
{
  // Makes room for the zero even when nothing was appended, so the result is "" and not null.
  // GetResponseReady depends on that to tell an empty answer from a failed one.
  Reserve(m_iSize);
  m_pData[m_iSize] = 0;
  char* text = m_pData;
  m_pData = nullptr;
  m_iSize = 0;
  m_iCapacity = 0;
  return text;
}

// --- the multipart form ---

void MakeHTTPFormHead(const char* postData, const char* uploadPath, cString& head)
{
  head.SetStr("");
  // Pairs split at every "&", each a key up to its first "=" and a value.
  const char* pair = postData ? postData : "";
  // For "a=1&b=&c=x=y" this writes a field a with "1", skips b for its empty value, and writes c
  // with "x=y", since the first "=" alone splits a pair. The search for "=" is bounded by the
  // pair's length, so it cannot find one in a later pair.
  for (;;) {
    const char* end = std::strchr(pair, '&');
    size_t length = end ? (size_t)(end - pair) : std::strlen(pair);
    const char* equals = (const char*)std::memchr(pair, '=', length);
    if (equals && equals > pair && equals + 1 < pair + length) {
      head.Append(kBoundaryLine);
      head.Append("Content-Disposition: form-data; name=\"");
      head.AppendN(pair, (unsigned int)(equals - pair));
      head.Append("\"\r\n\r\n");
      head.AppendN(equals + 1, (unsigned int)(pair + length - equals - 1));
      head.Append("\r\n");
    }
    if (!end) break;
    pair = end + 1;
  }

  cString path(uploadPath ? uploadPath : "");
  // With one kind of slash left, a single search finds the file name: "C:\maps\a.zip" is sent as
  // "a.zip", without its folders.
  path.ReplaceChar('\\', '/');
  cString name;
  int slash = path.FindLastChar('/');
  if (slash >= 0) path.SubString(name, slash + 1);
  else name.SetStr(path);
  head.Append(kBoundaryLine);
  head.Append("Content-Disposition: form-data; name=\"myfile\"; filename=\"");
  head.Append(name);
  // The blank line ends the part's headers, so the file's first byte must come directly after this
  // text.
  head.Append("\"\r\nContent-Type: application/x-zip-compressed\r\n\r\n");
}

// --- the connection ---

cHTTPConnection::cHTTPConnection() = default;

cHTTPConnection::~cHTTPConnection()
{
  // The workers use the members: the thread ends before they go.
  Stop();
  // Stop does not wait, so the thread may still be inside a worker here. The strings and headers
  // can be freed after the join, not before.
  Join();
  delete[] m_szHostName;
  delete[] m_szResponse;
  for (cHTTPHeader* header = m_cHeaders.GetFirst(); header; header = m_cHeaders.GetNext()) delete header;
  m_cHeaders.ClearAll();
}

bool cHTTPConnection::SetHost(const char* host, int secure, const char* user, const char* password)
{
  if (!host) return false;
  if (IsRunning()) {
    Warn(
        "Cannot make a new HTTP connection whilst an async request or download is still in progress, wait "
        "for "
        "GetHTTPResponseReady() or GetHTTPFileComplete() to return 1");
    return false;
  }
  if (!PlatformOpenInternet()) {
    Warn("Failed to initialise internet handler");
    return false;
  }
  // Stored ahead of the reuse test, so a call for the same host with a new password keeps the
  // connection and still uses the new credentials from the next request on.
  m_sUser.SetStr(user ? user : "");
  m_sPass.SetStr(password ? password : "");

  // Stop leaves the host name but clears the handle, so a stopped connection is opened anew even
  // for the same host. A changed timeout alone does not reopen one that is still held.
  if (m_pConnection.load()) {
    if (m_szHostName && std::strcmp(m_szHostName, host) == 0 && m_iSecure == secure) return true;
    Close();
  }
  m_iSecure = secure;

  void* connection = PlatformConnect(host, secure, m_iTimeout);
  if (!connection) {
    cString warning("Failed to connect to connect to ");
    warning.Append(host);
    ReportWarning(warning);
    return false;
  }
  m_pConnection = connection;
  delete[] m_szHostName;
  m_szHostName = CopyText(host);
  // Set last, once the handle is stored, as StartTransfer takes this flag to mean that a
  // connection can be used.
  m_bConnected = true;
  return true;
}

void cHTTPConnection::Stop()
{
  // The terminate flag goes up and m_bConnected drops before the handle closes, so a worker whose
  // call fails because of the close already finds both changed.
  TYNThread::Stop();
  m_bConnected = false;
  // Taken here so that no one closes or uses it again.
  if (void* connection = m_pConnection.exchange(nullptr)) PlatformCloseConnection(connection);
}

void cHTTPConnection::Close()
{
  Stop();
  Join();
  delete[] m_szHostName;
  m_szHostName = nullptr;
}

bool cHTTPConnection::StartTransfer(const char* page, const char* postData, const char* notConnected)
{
  // Both refusals come before any member is touched, so a refused start leaves the last response
  // and status readable.
  if (!m_bConnected) {
    Warn(notConnected);
    return false;
  }
  if (IsRunning()) {
    Warn(kBusy);
    return false;
  }
  // Frees the text that GetResponse handed out; callers must not keep that pointer across a new
  // transfer.
  delete[] m_szResponse;
  m_szResponse = nullptr;
  m_fProgress = 0;
  m_iStatusCode = 0;
  m_sPage.SetStr(page ? page : "");
  m_sPostData.SetStr(postData ? postData : "");
  // Run and the workers choose their path by these two members, so leftovers of the last transfer
  // are cleared here. GetFile and SendFile set their own after this returns and before Start.
  m_sUploadFile.SetStr("");
  m_bSaveToFile = false;
  return true;
}

bool cHTTPConnection::SendRequestASync(const char* page, const char* postData)
{
  if (!StartTransfer(
          page, postData,
          "Cannot send HTTP request as SetHTTPHost has not been called or failed to complete successfully"))
    return false;
  Start();
  return true;
}

bool cHTTPConnection::GetFile(const char* page, const char* localFile, const char* postData)
{
  if (!StartTransfer(
          page, postData,
          "Cannot send HTTP request as Connect() has not been called or failed to complete successfully"))
    return false;
  m_bSaveToFile = true;
  m_sLocalFile.SetStr(localFile ? localFile : "");
  Start();
  return true;
}

bool cHTTPConnection::SendFile(const char* page, const char* uploadFile, const char* postData)
{
  // An empty upload name would make Run choose the plain request worker, so it is refused before
  // anything starts.
  if (!uploadFile || !*uploadFile) {
    Warn("Cannot send HTTP file as no upload file name has been set");
    return false;
  }
  if (!StartTransfer(
          page, postData,
          "Cannot send HTTP request as SetHTTPHost has not been called or failed to complete successfully"))
    return false;
  m_sUploadFile.SetStr(uploadFile);
  Start();
  return true;
}

// An empty body still counts as ready. A transfer that failed or was stopped gives -1, as does a
// connection that has not run one.
int cHTTPConnection::GetResponseReady() const
{
  if (IsRunning()) return 0;
  return m_szResponse ? 1 : -1;
}

// Also 1 after a failed download, so the end of the transfer says nothing about its success.
int cHTTPConnection::GetFileComplete() const { return IsRunning() ? 0 : 1; }

bool cHTTPConnection::SetHeader(const char* name, const char* value)
{
  // The worker walks the header table while it runs, so the table must not change then.
  if (!name || !*name || IsRunning()) return false;
  cHTTPHeader* header = m_cHeaders.GetItemByName(name);
  if (!header) {
    header = new cHTTPHeader;
    header->name.SetStr(name);
    m_cHeaders.AddItemByName(header, name);
  }
  header->value.SetStr(value ? value : "");
  return true;
}

bool cHTTPConnection::MakeAuthorization(cString& header) const
{
  // One of the two is enough: user "bob" without a password is sent as "bob:".
  if (m_sUser.GetLength() == 0 && m_sPass.GetLength() == 0) return false;
  if (!m_iSecure) {
    Warn("HTTP credentials are only sent over HTTPS, the request goes without them");
    return false;
  }
  cString credentials;
  credentials.Format("%s:%s", m_sUser.GetStr(), m_sPass.GetStr());
  // "user:pass" becomes "dXNlcjpwYXNz". The encoded text is owned here and freed once it is in the
  // header.
  char* encoded = EncodeBase64(credentials.GetStr());
  header.Format("Authorization: Basic %s", encoded);
  delete[] encoded;
  return true;
}

// --- the workers, on the connection's thread ---

namespace {

const unsigned int kChunkSize = 20000;
// The most a response's announced length reserves before its bytes arrive.
const size_t kMaxFirstReserve = 1 << 20;

// The format must take exactly one int, such as "%d".
void WarnCode(const char* format, unsigned int code)
{
  cString warning;
  warning.Format(format, (int)code);
  ReportWarning(warning);
}

}  // namespace

void* cHTTPConnection::OpenRequest(const char* verb, const char* referrer)
{
  return PlatformOpenRequest(m_pConnection.load(), verb, m_sPage.GetStr(), referrer, m_iSecure);
}

void cHTTPConnection::AddHeaders(void* request, const char* lead, const char* afterAuthorization,
                                 const char* trail)
{
  if (lead) PlatformAddRequestHeader(request, lead);
  cString authorization;
  if (MakeAuthorization(authorization)) PlatformAddRequestHeader(request, authorization.GetStr());
  if (afterAuthorization) PlatformAddRequestHeader(request, afterAuthorization);
  for (cHTTPHeader* header = m_cHeaders.GetFirst(); header; header = m_cHeaders.GetNext()) {
    cString line;
    line.Format("%s: %s", header->name.GetStr(), header->value.GetStr());
    PlatformAddRequestHeader(request, line.GetStr());
  }
  if (trail) PlatformAddRequestHeader(request, trail);
}

char* cHTTPConnection::ReceiveResponse(void* request, cFile* file)
{
  unsigned int contentLength = 0;
  if (m_bConnected) {
    // A status of 0 means none was read and leaves the stored 0 in place.
    if (int status = PlatformGetResponseStatus(request)) m_iStatusCode = status;
    contentLength = PlatformGetResponseLength(request);
    PlatformGetResponseType(request, m_szContentType, sizeof m_szContentType);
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
    unsigned int got = 0;
    // A false result is a failed read, while success with zero bytes is the end of the body.
    if (!PlatformReadResponse(request, chunk, kChunkSize, &got)) {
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
  // Closed before the thread ends, so that the caller can open the file as soon as GetFileComplete
  // gives 1.
  if (file) file->Close();
  PlatformCloseRequest(request);
  if (failed) {
    Warn("Failed to received HTTP response.");
    return nullptr;
  }
  m_fProgress = 100;
  // A stop that arrives during the last read still discards the body, so a stopped transfer does
  // not pass for a complete one.
  if (!m_bConnected) return nullptr;
  // After a download into a file the body is empty, so this gives "" and GetResponseReady reports
  // 1.
  return body.Take();
}

bool cHTTPConnection::BeginWork(const char* notConnected)
{
  // An empty page ends the transfer without a request and without a warning.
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
  // Opened before the request, so an unwritable path fails without any network traffic.
  if (m_bSaveToFile && !file.OpenToWrite(m_sLocalFile.GetStr())) {
    Warn("Cannot download file, failed to open local file for writing.");
    return nullptr;
  }

  bool post = m_sPostData.GetLength() > 0;
  void* request = OpenRequest(post ? "POST" : "GET", nullptr);
  if (!request) return nullptr;
  if (m_bConnected)
    AddHeaders(request, nullptr, post ? "Content-Type: application/x-www-form-urlencoded" : nullptr, nullptr);
  if (!PlatformSendRequest(request, post ? m_sPostData.GetStr() : nullptr,
                           post ? m_sPostData.GetLength() : 0)) {
    PlatformCloseRequest(request);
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
  const unsigned int tailLength = (unsigned int)std::strlen(kHTTPFormTail);
  // The headers go out ahead of the body, so the full length must be known now: form head, file
  // and tail. What is written later has to add up to it.
  const unsigned long long total = head.GetLength() + (unsigned long long)upload.GetSize() + tailLength;

  void* request = OpenRequest("POST", "The Agent");
  if (!request) return nullptr;
  if (m_bConnected) {
    cString length;
    length.Format("Content-Length: %llu", total);
    AddHeaders(request, length.GetStr(), nullptr, kHTTPFormContentType);
  }
  if (!PlatformBeginRequest(request)) {
    PlatformCloseRequest(request);
    return nullptr;
  }

  // A failed write ends the upload: the request cannot be completed.
  auto failed = [&](const char* format) {
    WarnCode(format, PlatformGetRequestError());
    PlatformCloseRequest(request);
    return nullptr;
  };
  if (!PlatformWriteRequest(request, head.GetStr(), head.GetLength()))
    return failed("Failed to send initial data: %d");
  unsigned long long sent = head.GetLength();
  char* chunk = new char[kChunkSize];
  bool writeFailed = false;
  while (!upload.IsEOF() && !m_bTerminate) {
    int read = upload.ReadData(chunk, kChunkSize);
    if (read <= 0) break;
    if (!PlatformWriteRequest(request, chunk, (unsigned int)read)) {
      writeFailed = true;
      break;
    }
    sent += (unsigned long long)read;
    // With a 300-byte head and a total of 40600, the first full chunk brings sent to 20300 and
    // progress to 50. The tail is part of the total, so the file alone does not reach 100.
    m_fProgress = (float)(sent * 100.0 / total);
  }
  delete[] chunk;
  upload.Close();
  // Tested ahead of the terminate flag: when a stop makes a write fail, the warning reports the
  // failed send and not the abort.
  if (writeFailed) return failed("Failed to send file data: %d");
  if (m_bTerminate) {
    Warn("Could not upload file, upload aborted by user");
    PlatformCloseRequest(request);
    return nullptr;
  }
  if (!PlatformWriteRequest(request, kHTTPFormTail, tailLength))
    return failed("Failed to send final data: %d");
  if (!PlatformEndRequest(request)) return failed("Failed to close request: %d");
  // Held just under 100 until ReceiveResponse has read the answer.
  m_fProgress = 99.9f;

  if (m_bSaveToFile && !download.OpenToWrite(m_sLocalFile.GetStr())) {
    Warn("Cannot download file, failed to open local file for writing.");
    PlatformCloseRequest(request);
    return nullptr;
  }
  return ReceiveResponse(request, m_bSaveToFile ? &download : nullptr);
}

void cHTTPConnection::Run()
{
  char* response = m_sUploadFile.GetLength() > 0 ? SendFileWorker() : SendRequestWorker();
  // The pointer is plain, not atomic, and is written as the thread's last step; readers wait until
  // IsRunning is false.
  m_szResponse = response;
}

}  // namespace TYN

// --- sockets ---

void SocketRecord::ShutdownAndClose()
{
  // Closing resets the handle, so a second close does nothing and cannot hit a socket that has
  // since been given the same number.
  if (!IsOpen()) return;
  TYN::PlatformShutdownSocket(m_iSocket);
  TYN::PlatformCloseSocket(m_iSocket);
  m_iSocket = ~std::uintptr_t(0);
}

void SocketRecord::Close()
{
  if (!IsOpen()) return;
  TYN::PlatformCloseSocket(m_iSocket);
  m_iSocket = ~std::uintptr_t(0);
}

namespace TYN {

void ReleaseSockets()
{
  for (SocketRecord* record = g_SocketConnections.GetFirst(); record;
       record = g_SocketConnections.GetNext()) {
    // The record has no destructor that closes its socket, so it must be closed before the delete
    // or the handle would leak.
    record->ShutdownAndClose();
    delete record;
  }
  g_SocketConnections.ClearAll();
  for (SocketRecord* record = g_SocketListeners.GetFirst(); record; record = g_SocketListeners.GetNext()) {
    record->Close();
    delete record;
  }
  g_SocketListeners.ClearAll();
}

}  // namespace TYN
