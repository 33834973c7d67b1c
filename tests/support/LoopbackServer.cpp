/*
 * Runs an HTTP server on one background thread that polls its listening socket and handles each
 * accepted connection to the end before taking the next. A connection goes through an optional TLS
 * handshake, a wait while reads are held, the parsing of one request, its recording under a lock,
 * and the handler's reply. Socket waits are mostly cut into short polls that look at the shared
 * stop flag, so destruction can join the thread soon. The rest makes what tests feed it: gzip
 * bodies and self-signed certificates, built in memory.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tyn_test {

namespace {

// Steady, so a change of the system's wall clock can't shorten or stretch a deadline.
typedef std::chrono::steady_clock Clock;

// Longest time one request may take to arrive.
constexpr int kRequestLimitMs = 10000;

// Compares without regard to letter case. The casts matter: tolower is undefined for the negative
// values a plain char can hold.
bool SameText(const std::string& a, const std::string& b)
{
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

// Strips spaces and tabs from both ends only: " a b " has begin 1 and its last other character at
// 3, so 3 characters, "a b", remain. Blank text gives "".
std::string Trim(const std::string& text)
{
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Takes over the BIO and frees it. The data pointer leads into the BIO's own memory, so the text
// is copied first.
std::string FromBio(BIO* bio)
{
  char* data = nullptr;
  long length = BIO_get_mem_data(bio, &data);
  std::string text(data, (size_t)length);
  BIO_free(bio);
  return text;
}

// One accepted connection, plain or TLS.
class Stream {
 public:
  // Borrows the socket and the SSL object, which ServeOne releases; a null ssl means plain HTTP.
  Stream(int socket, SSL* ssl, const std::atomic<bool>& stop) : m_socket(socket), m_ssl(ssl), m_stop(stop) {}

  // Up to `size` bytes; 0 at the end, the deadline or a stop.
  size_t Read(char* buffer, size_t size, Clock::time_point deadline)
  {
    for (;;) {
      if (m_stop || Clock::now() > deadline) return 0;
      // Bytes that OpenSSL has already decrypted no longer make the socket readable, so polling
      // for them could wait until the deadline with data at hand.
      if (!m_ssl || SSL_pending(m_ssl) == 0) {
        pollfd wait = {m_socket, POLLIN, 0};
        if (poll(&wait, 1, 50) == 0) continue;
      }
      if (m_ssl) {
        int got = SSL_read(m_ssl, buffer, (int)size);
        if (got > 0) return (size_t)got;
        int error = SSL_get_error(m_ssl, got);
        // Readable bytes may hold only part of a TLS record, or the socket's receive timeout may
        // have passed; the loop then checks stop and deadline again.
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) continue;
        return 0;
      }
      ssize_t got = recv(m_socket, buffer, size, 0);
      return got > 0 ? (size_t)got : 0;
    }
  }

  // A send may take only part of the bytes, so it repeats from where the last one ended. False
  // means a stop or a failed send, with part of the bytes possibly gone out.
  bool Write(const std::string& bytes)
  {
    size_t sent = 0;
    while (sent < bytes.size()) {
      if (m_stop) return false;
      if (m_ssl) {
        int put = SSL_write(m_ssl, bytes.data() + sent, (int)(bytes.size() - sent));
        if (put <= 0) return false;
        sent += (size_t)put;
      } else {
        ssize_t put = send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put <= 0) return false;
        sent += (size_t)put;
      }
    }
    return true;
  }

  // Waits up to the time in slices, ending early when stopped or when the
  // client has gone.
  bool Pause(int milliseconds)
  {
    auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    return PauseWhile([&] { return Clock::now() < end; });
  }

  // Waits while the condition holds; false when the server stops or the
  // client goes first.
  template <typename Condition>
  bool PauseWhile(Condition condition)
  {
    while (condition()) {
      if (m_stop) return false;
      // POLLIN is not asked for, so request bytes waiting unread don't end the wait. A client that
      // merely closes its sending side counts as gone.
      pollfd wait = {m_socket, POLLRDHUP, 0};
      if (poll(&wait, 1, 20) > 0 && (wait.revents & (POLLRDHUP | POLLHUP | POLLERR))) return false;
    }
    return true;
  }

 private:
  int m_socket;
  SSL* m_ssl;
  const std::atomic<bool>& m_stop;
};

// Reads one request: its head, then a body of Content-Length bytes or in
// chunks. False when it did not arrive whole.
bool ReadRequest(Stream& stream, HttpRequest& request)
{
  // One deadline covers head and body together, so a slow trickle of bytes can't extend it.
  auto deadline = Clock::now() + std::chrono::milliseconds(kRequestLimitMs);
  std::string data;
  char buffer[16384];
  size_t headEnd;
  // Searches all the data after each read, since the blank line may arrive split between two
  // reads.
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    size_t got = stream.Read(buffer, sizeof buffer, deadline);
    if (!got) return false;
    data.append(buffer, got);
  }
  std::string head = data.substr(0, headEnd);
  // The last read may have brought the start of the body along; the body is continued from here.
  std::string rest = data.substr(headEnd + 4);

  size_t lineEnd = head.find("\r\n");
  std::string first = head.substr(0, lineEnd);
  // Splits at the first and last space: "GET /a HTTP/1.1" has a = 3 and b = 6, so the target is
  // the 2 characters "/a". Fewer than two spaces fail the request.
  size_t a = first.find(' '), b = first.rfind(' ');
  if (a == std::string::npos || b == a) return false;
  request.method = first.substr(0, a);
  request.target = first.substr(a + 1, b - a - 1);
  request.version = first.substr(b + 1);
  while (lineEnd != std::string::npos) {
    size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    size_t colon = line.find(':');
    if (colon != std::string::npos)
      request.headers.push_back({Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))});
  }

  // Grows rest to at least the needed length; it may end up longer, as reads take what is there.
  auto more = [&](size_t needed) {
    while (rest.size() < needed) {
      size_t got = stream.Read(buffer, sizeof buffer, deadline);
      if (!got) return false;
      rest.append(buffer, got);
    }
    return true;
  };
  // Chunked coding goes before Content-Length. For "5\r\nhello\r\n0\r\n\r\n" the first size line
  // ends at 1, the data starts at 3 and 10 bytes are needed; the next size, at 10, is 0 and ends
  // the body once 15 bytes are there.
  if (SameText(request.Header("Transfer-Encoding"), "chunked")) {
    size_t at = 0;
    for (;;) {
      size_t end;
      while ((end = rest.find("\r\n", at)) == std::string::npos)
        if (!more(rest.size() + 1)) return false;
      // Base 16, stopping at the first character that is no hex digit, so an extension after the
      // size is ignored.
      size_t size = std::strtoul(rest.c_str() + at, nullptr, 16);
      at = end + 2;
      if (!more(at + size + 2)) return false;
      if (size == 0) break;
      request.body.append(rest, at, size);
      at += size + 2;
    }
  } else if (request.HasHeader("Content-Length")) {
    size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
    if (!more(length)) return false;
    request.body = rest.substr(0, length);
  }
  return true;
}

// Gives up silently at the first failed write or pause; ServeOne closes the connection in either
// case.
void SendReply(Stream& stream, const HttpReply& reply)
{
  if (reply.delayMs > 0 && !stream.Pause(reply.delayMs)) return;
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  for (const auto& header : reply.headers) head += header.first + ": " + header.second + "\r\n";
  if (reply.sendLength) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  if (!stream.Write(head)) return;
  // A body of 10 bytes with pieceSize 4 goes out as 4, 4 and 2. An empty body makes piece 0, but
  // then the loop never runs.
  size_t piece = reply.pieceSize ? reply.pieceSize : reply.body.size();
  for (size_t at = 0; at < reply.body.size(); at += piece) {
    if (!stream.Write(reply.body.substr(at, piece))) return;
    if (reply.pauseMs > 0 && !stream.Pause(reply.pauseMs)) return;
  }
}

}  // namespace

// An absent header and an empty one both give ""; HasHeader tells them apart.
std::string HttpRequest::Header(const std::string& name) const
{
  for (const auto& header : headers)
    if (SameText(header.first, name)) return header.second;
  return "";
}

bool HttpRequest::HasHeader(const std::string& name) const
{
  for (const auto& header : headers)
    if (SameText(header.first, name)) return true;
  return false;
}

std::string Gzip(const std::string& text)
{
  z_stream stream = {};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Sized to the upper bound, so a single deflate call with Z_FINISH can complete; the surplus is
  // cut off afterwards.
  std::string out(deflateBound(&stream, (uLong)text.size()) + 32, 0);
  stream.next_in = (Bytef*)text.data();
  stream.avail_in = (uInt)text.size();
  stream.next_out = (Bytef*)&out[0];
  stream.avail_out = (uInt)out.size();
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

TlsIdentity TlsIdentity::Make(const std::string& name)
{
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  if (!key || !certificate) throw std::runtime_error("no key");
  // The field counts from zero: 2 means X.509 version 3, which extensions require.
  X509_set_version(certificate, 2);
  // The mask keeps the serial number within 31 bits and not negative.
  ASN1_INTEGER_set(X509_get_serialNumber(certificate),
                   (long)Clock::now().time_since_epoch().count() & 0x7FFFFFFF);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
  X509_set_pubkey(certificate, key);
  X509_NAME* subject = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, (const unsigned char*)name.c_str(), -1, -1, 0);
  X509_set_issuer_name(certificate, subject);

  bool address = !name.empty() && name.find_first_not_of("0123456789.") == std::string::npos;
  std::string alternative = (address ? "IP:" : "DNS:") + name;
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  for (auto extension : {std::make_pair(NID_subject_alt_name, alternative.c_str()),
                         std::make_pair(NID_basic_constraints, "critical,CA:TRUE")}) {
    X509_EXTENSION* made = X509V3_EXT_conf_nid(nullptr, &context, extension.first, extension.second);
    X509_add_ext(certificate, made, -1);
    X509_EXTENSION_free(made);
  }
  // Signed last, because the signature covers the fields and extensions set above.
  X509_sign(certificate, key, EVP_sha256());

  TlsIdentity identity;
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate);
  identity.certificatePem = FromBio(bio);
  bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  identity.keyPem = FromBio(bio);
  X509_free(certificate);
  EVP_PKEY_free(key);
  return identity;
}

void TlsIdentity::WriteCertificate(const std::string& path) const
{
  std::ofstream(path, std::ios::binary) << certificatePem;
}

// Defined here so that the header needs no OpenSSL types.
struct LoopbackServer::Tls {
  SSL_CTX* context = nullptr;
  ~Tls()
  {
    if (context) SSL_CTX_free(context);
  }
};

LoopbackServer::LoopbackServer(Handler handler, const TlsIdentity* tls, bool holdReads)
    : m_handler(std::move(handler)), m_readsHeld(holdReads)
{
  // A client that goes mid-reply must not end the test program.
  signal(SIGPIPE, SIG_IGN);
  if (tls) {
    m_tls.reset(new Tls);
    m_tls->context = SSL_CTX_new(TLS_server_method());
    BIO* bio = BIO_new_mem_buf(tls->certificatePem.data(), (int)tls->certificatePem.size());
    X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    bio = BIO_new_mem_buf(tls->keyPem.data(), (int)tls->keyPem.size());
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!certificate || !key || SSL_CTX_use_certificate(m_tls->context, certificate) != 1 ||
        SSL_CTX_use_PrivateKey(m_tls->context, key) != 1)
      throw std::runtime_error("bad identity");
    // The context holds its own references to both by now, so these can go.
    X509_free(certificate);
    EVP_PKEY_free(key);
  }

  m_listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname below reads back which.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (m_listener < 0 || bind(m_listener, (sockaddr*)&address, sizeof address) != 0 ||
      listen(m_listener, 16) != 0 || getsockname(m_listener, (sockaddr*)&address, &length) != 0)
    throw std::runtime_error("no loopback socket");
  m_port = ntohs(address.sin_port);
  // Started last, since Serve uses the listener and the TLS context at once.
  m_thread = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer()
{
  // The flag goes first and the listener is closed only after the join, as the thread polls it
  // until then. A handler still running is waited for.
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (m_listener >= 0) close(m_listener);
}

// Returns a copy, because the server thread may append while the caller reads.
std::vector<HttpRequest> LoopbackServer::Requests()
{
  std::lock_guard<std::mutex> guard(m_lock);
  return m_requests;
}

void LoopbackServer::Serve()
{
  while (!m_stop) {
    pollfd wait = {m_listener, POLLIN, 0};
    if (poll(&wait, 1, 50) <= 0) continue;
    int client = accept(m_listener, nullptr, nullptr);
    if (client < 0) continue;
    ServeOne(client);
    close(client);
  }
}

void LoopbackServer::ServeOne(int client)
{
  SSL* ssl = nullptr;
  if (m_tls) {
    ssl = SSL_new(m_tls->context);
    SSL_set_fd(ssl, client);
    // SSL_accept blocks without looking at the stop flag, so this limits each wait for a silent
    // client to 5 seconds.
    timeval limit = {5, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (SSL_accept(ssl) != 1) {
      // OpenSSL's error queue belongs to the thread; leftovers would mislead SSL_get_error on the
      // next connection.
      ERR_clear_error();
      SSL_free(ssl);
      return;
    }
  }
  Stream stream(client, ssl, m_stop);
  HttpRequest request;
  bool waited = stream.PauseWhile([this] { return m_readsHeld.load(); });
  if (waited && ReadRequest(stream, request)) {
    {
      // Recorded before the handler runs, so a test that has its reply finds the request listed.
      // The lock is released first, so a handler may call Requests itself.
      std::lock_guard<std::mutex> guard(m_lock);
      m_requests.push_back(request);
    }
    SendReply(stream, m_handler(request));
  }
  if (ssl) {
    // Sends the TLS closing alert, which lets the client tell a finished body from a cut
    // connection.
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  shutdown(client, SHUT_RDWR);
}

}  // namespace tyn_test
