// A small HTTP/1.1 server on 127.0.0.1 for the tests of the HTTP client, on
// plain sockets, with TLS from OpenSSL under a certificate made at run time.
// It serves one connection at a time, answers each request through the
// test's handler and closes the connection; it records every request it
// read. It stops when it is destroyed, and a reply paced slowly ends then too.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tyn_test {

typedef std::vector<std::pair<std::string, std::string>> HttpHeaders;

struct HttpRequest {
  std::string method, target, version;
  HttpHeaders headers;
  std::string body;
  // The first header of the name (any letter case); "" when there is none.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct HttpReply {
  int status = 200;
  std::string reason = "OK";
  HttpHeaders headers;
  std::string body;
  // A Content-Length header; without one the body ends with the connection.
  bool sendLength = true;
  // The body goes out in pieces of this many bytes (0: at once) with a pause
  // of pauseMs after each.
  size_t pieceSize = 0;
  int pauseMs = 0;
  // Milliseconds to wait before the reply's first byte.
  int delayMs = 0;
};

// A self-signed certificate and its key, in PEM.
struct TlsIdentity {
  std::string certificatePem;
  std::string keyPem;
  // For the DNS name or IP address given (as its subject and its only
  // alternative name), valid from an hour ago for a day.
  static TlsIdentity Make(const std::string& name);
  // Writes the certificate to a file, for a client to trust.
  void WriteCertificate(const std::string& path) const;
};

// The text compressed in the gzip format, for replies sent with
// "Content-Encoding: gzip".
std::string Gzip(const std::string& text);

class LoopbackServer {
 public:
  typedef std::function<HttpReply(const HttpRequest&)> Handler;
  // Plain HTTP, or HTTPS under the identity. Held reads leave each accepted
  // connection unread until ReleaseReads, so that a client sending a long
  // body waits in its writes.
  explicit LoopbackServer(Handler handler, const TlsIdentity* tls = nullptr, bool holdReads = false);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  unsigned short Port() const { return m_port; }
  void ReleaseReads() { m_readsHeld = false; }
  // The requests read so far, whole.
  std::vector<HttpRequest> Requests();

 private:
  struct Tls;
  void Serve();
  void ServeOne(int socket);

  Handler m_handler;
  std::atomic<bool> m_readsHeld;
  std::unique_ptr<Tls> m_tls;
  int m_listener = -1;
  unsigned short m_port = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::vector<HttpRequest> m_requests;
  std::thread m_thread;
};

}  // namespace tyn_test
