// The HTTP client: TYN::cHTTPConnection holds one connection to one host
// (HTTP on port 80 or HTTPS on port 443, the server's certificate and host
// name always checked) and runs one transfer at a time on its own thread: a
// GET or POST whose body comes back as text, a download of the body into a
// local file, or a multipart upload of a local file. The main thread starts a
// transfer, may stop it, and reads the response, the status code and the
// content type once GetResponseReady or GetFileComplete report its end;
// progress may be read at any time.
//
// Credentials go only over HTTPS: over plain HTTP a request goes without
// them, with a warning. The Windows half (WinInet) makes the connections and
// carries the requests.
//
// Also the engine's socket records and their release at clean-up.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/base/IdTable.h"
#include "core/base/String.h"
#include "core/base/Thread.h"
#include "platform/seam/Net.h"

class cFile;

namespace TYN {

// A header sent with every request of a connection.
struct cHTTPHeader {
  cString name;
  cString value;
};

// A response body in memory, NUL-terminated when taken. Its buffer grows
// before any bytes go in, so a decoded body longer than the length the
// server announced fits.
class cHTTPBody {
 public:
  cHTTPBody() = default;
  ~cHTTPBody() { delete[] m_pData; }
  cHTTPBody(const cHTTPBody&) = delete;
  cHTTPBody& operator=(const cHTTPBody&) = delete;

  // Room for the bytes and the terminating zero.
  void Reserve(size_t bytes);
  void Append(const char* data, size_t bytes);
  size_t GetSize() const { return m_iSize; }
  // The body as a new text (delete[]), empty when nothing was kept; the body
  // is empty afterwards.
  char* Take();

 private:
  char* m_pData = nullptr;
  size_t m_iSize = 0;
  size_t m_iCapacity = 0;
};

// The multipart form of an upload: every pair of the form-encoded post data
// with a non-empty key and value as a field, then the head of the file part
// named "myfile" under the upload path's file name. The file's bytes and
// kHTTPFormTail follow it.
void MakeHTTPFormHead(const char* postData, const char* uploadPath, cString& head);
extern const char kHTTPFormTail[];
extern const char kHTTPFormContentType[];

class cHTTPConnection : public TYNThread {
 public:
  cHTTPConnection();
  // Stops a transfer in progress and waits for the thread.
  ~cHTTPConnection() override;

  // Opens a connection to the host (secure 1: HTTPS), keeping the one held
  // when it is to the same host with the same setting. The user name and
  // password are sent as basic authorisation.
  bool SetHost(const char* host, int secure, const char* user, const char* password);
  // Stops a transfer, waits for the thread, forgets the connection and host.
  void Close();
  // Raises the terminate flag, wakes the thread and closes the connection,
  // which makes a transfer in progress fail at once; SetHost starts anew.
  void Stop() override;

  // A GET (empty post data) or a POST of the form-encoded post data; the body
  // comes back as the response.
  bool SendRequestASync(const char* page, const char* postData);
  // The same, with the body written to the local file (raw or write-folder
  // path) and an empty response.
  bool GetFile(const char* page, const char* localFile, const char* postData);
  // Uploads the local file as multipart form data with the post data's
  // pairs as fields; the body comes back as the response.
  bool SendFile(const char* page, const char* uploadFile, const char* postData);

  // 0 while a transfer runs, 1 when a response text exists, -1 otherwise.
  int GetResponseReady() const;
  // 1 when no transfer runs, else 0.
  int GetFileComplete() const;
  // The last response's body (null when none), content type ("" when none)
  // and status code (0 before one arrived); read them once the transfer ended.
  const char* GetResponse() const { return m_szResponse; }
  const char* GetContentType() const { return m_szContentType; }
  int GetStatusCode() const { return m_iStatusCode.load(); }
  // 0 to 100 for the running or last transfer.
  float GetProgress() const { return m_fProgress.load(); }

  // A header for every request from now on (replacing one of the same name);
  // false while a transfer runs.
  bool SetHeader(const char* name, const char* value);
  // Milliseconds allowed for a connection to a server; for SetHost's next
  // connection.
  void SetConnectTimeout(unsigned int milliseconds) { m_iTimeout = milliseconds; }

 protected:
  void Run() override;

 private:
  bool StartTransfer(const char* page, const char* postData, const char* notConnected);
  // "Authorization: Basic ..." when there are credentials and the connection
  // is secure; false otherwise (with a warning when credentials stay home).
  bool MakeAuthorization(cString& header) const;

  // The two workers, on the connection's thread, which answer the response
  // text or null.
  char* SendRequestWorker();
  char* SendFileWorker();
  // A worker's start: false (with the warning when not connected) when there
  // is nothing to send.
  bool BeginWork(const char* notConnected);
  void* OpenRequest(const char* verb, const char* referrer);
  // Adds, in order, the leading line, the authorisation, the line after it,
  // the header table's pairs and the trailing line (null lines are left out).
  void AddHeaders(void* request, const char* lead, const char* afterAuthorization, const char* trail);
  // Reads status, content type and body; the body goes to the file when one
  // is given. Closes the request.
  char* ReceiveResponse(void* request, ::cFile* file);

  char* m_szHostName = nullptr;
  std::atomic<void*> m_pConnection{nullptr};
  int m_iSecure = 0;
  std::atomic<bool> m_bConnected{false};
  unsigned int m_iTimeout = 6000;
  char* m_szResponse = nullptr;
  std::atomic<float> m_fProgress{0};
  std::atomic<int> m_iStatusCode{0};
  char m_szContentType[150] = {};
  bool m_bSaveToFile = false;
  cString m_sPage;
  cString m_sLocalFile;
  cString m_sUploadFile;
  cString m_sPostData;
  cString m_sUser;
  cString m_sPass;
  cIdTable<cHTTPHeader> m_cHeaders{1024};
};

}  // namespace TYN

// One socket of the engine's, -1 when closed.
struct SocketRecord {
  std::uintptr_t m_iSocket = ~std::uintptr_t(0);

  bool IsOpen() const { return m_iSocket != ~std::uintptr_t(0); }
  // Shuts the socket down both ways and closes it.
  void ShutdownAndClose();
  void Close();
};

namespace TYN {

// The engine's connected and listening sockets; empty in this system.
extern cIdTable<SocketRecord> g_SocketConnections;
extern cIdTable<SocketRecord> g_SocketListeners;
// Engine clean-up: shuts down and closes every connection, closes every
// listener, and frees the records.
void ReleaseSockets();

}  // namespace TYN
