// WinInet of the stand-in on libcurl's multi interface. Every request is one
// curl transfer, driven by the thread that calls the request's functions:
// HttpSendRequestA runs it until the final response's headers are in,
// InternetReadFile until body bytes are buffered, InternetWriteFile until the
// transfer has taken the bytes written. A handle is a number looked up in a
// table, so a handle closed by another thread is never used after it is
// freed; closing one cancels every handle opened from it, and a call blocked
// on a cancelled request returns at once.
#include <windows.h>
#include <wininet.h>

#include "module_internal.h"
#include "standin/network_testing.h"
#include "wininet_internal.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Implements the HTTP calls of WinInet with one curl transfer per request, driven only while a
// caller is inside a function. Sessions, connections and requests form a tree: a child holds its
// parent strongly, the parent holds it weakly, and options are copied down when the child is made.
// A request is opened, given headers, prepared once and then pumped, with curl's callbacks filling
// the response fields and body buffer that the query and read calls take from. A body written in
// parts goes through HttpSendRequestExA, InternetWriteFile and HttpEndRequestA in that order
// before anything can be read.
WINAPI_REGISTER_MODULE(wininet, "wininet.dll", true, {})

namespace {

// Timeouts are measured on a steady clock, so setting the system time neither ends a wait early
// nor prolongs it.
typedef std::chrono::steady_clock Clock;

// Body bytes buffered before the transfer waits for the reader.
constexpr size_t kBodyBufferLimit = 1 << 20;
// Longest wait for the network before the flags are looked at again.
constexpr int kPollMs = 100;

// Sets the last error and yields FALSE, so that a failing call can leave with a single return
// statement.
BOOL Fail(DWORD code)
{
  SetLastError(code);
  return FALSE;
}

// Compares without regard to ASCII case, as header names require. The folding is done by hand, so
// the process locale has no say in which names match.
bool SameText(const std::string& a, const char* b)
{
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Strips spaces and tabs only; a text of nothing else comes back empty. A carriage return is left
// in place, which is why the callers deal with line ends first.
std::string Trim(const std::string& text)
{
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

struct Header {
  std::string name, value;
};

// Timeouts are in milliseconds. For sending and receiving, 0 means no limit (see Pump). Each new
// connection or request gets a copy of its parent's options, so a later change on the parent does
// not reach it.
struct Options {
  DWORD connectTimeout = 60000;
  DWORD sendTimeout = 30000;
  DWORD receiveTimeout = 30000;
  bool decoding = false;
};

// --- test controls ---

struct TestControls {
  std::mutex lock;
  // Maps the port a request asks for to the port that is really connected to. Prepare looks it up,
  // so a change affects only requests sent afterwards.
  std::map<unsigned short, unsigned short> routes;
  std::string trustFile;
};

TestControls& Controls()
{
  static TestControls controls;
  return controls;
}

// --- handles ---

enum class Kind { Session, Connection, Request };

// Base of what a handle stands for. The strong parent pointer keeps a session and connection in
// memory while a request still needs them, even after their handles are closed; the weak child
// pointers avoid a cycle that would keep the whole tree alive.
class InternetObject {
 public:
  InternetObject(Kind kind, std::shared_ptr<InternetObject> parent) : kind(kind), parent(std::move(parent)) {}
  virtual ~InternetObject() = default;
  InternetObject(const InternetObject&) = delete;
  InternetObject& operator=(const InternetObject&) = delete;

  // Wakes a call that waits on the network.
  virtual void Wake() {}

  // Marks this object and everything opened from it cancelled.
  void Cancel()
  {
    // The flag has to be set before the children are copied. A child adopted before the copy is in
    // the list, and one adopted after it finds the flag set in Adopt, so neither slips through.
    cancelled = true;
    Wake();
    std::vector<std::weak_ptr<InternetObject>> list;
    {
      // Only the copying is done under the lock. The children are cancelled after it is released,
      // so no child's lock is ever taken while the parent's is held.
      std::lock_guard<std::mutex> guard(lock);
      list = children;
    }
    for (auto& weak : list)
      if (auto child = weak.lock()) child->Cancel();
  }

  // Records a child; it starts cancelled when this object already is.
  void Adopt(const std::shared_ptr<InternetObject>& child)
  {
    std::lock_guard<std::mutex> guard(lock);
    children.push_back(child);
    // Setting the flag is enough here: the child has no handle yet, so no call can be waiting on
    // it that would need Wake.
    if (cancelled) child->cancelled = true;
  }

  const Kind kind;
  const std::shared_ptr<InternetObject> parent;
  // Atomic because the closing thread sets it while another thread may be reading it in Pump.
  // Nothing sets it back to false.
  std::atomic<bool> cancelled{false};
  std::mutex lock;  // children and options
  std::vector<std::weak_ptr<InternetObject>> children;
  Options options;
};

// The fields are filled in before Register hands out the handle and are only read after that, so
// Prepare reads them without taking the lock.
class Session : public InternetObject {
 public:
  Session() : InternetObject(Kind::Session, nullptr) {}
  std::string agent;
  DWORD accessType = INTERNET_OPEN_TYPE_PRECONFIG;
  std::string proxy;
};

class Connection : public InternetObject {
 public:
  explicit Connection(std::shared_ptr<InternetObject> session) : InternetObject(Kind::Connection, session) {}
  std::string host;
  // 0 stands for the default port. It stays unresolved here because the choice between the HTTP
  // and HTTPS default depends on the flags of the individual request.
  INTERNET_PORT port = 0;
};

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<InternetObject>> live;
  // Ids go 0x10000, 0x10004, 0x10008 and so on. A closed id is not put back in use, so a stale
  // handle is reported as invalid instead of reaching a newer object, and a null handle matches
  // nothing.
  uintptr_t next = 0x10000;
};

HandleTable& Handles()
{
  static HandleTable table;
  return table;
}

HINTERNET Register(const std::shared_ptr<InternetObject>& object)
{
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> guard(table.lock);
  uintptr_t id = table.next;
  table.next += 4;
  table.live[id] = object;
  return reinterpret_cast<HINTERNET>(id);
}

// Returns a shared pointer taken under the table lock. The caller's copy keeps the object alive
// for the length of its call, even when another thread closes the handle meanwhile.
std::shared_ptr<InternetObject> Find(HINTERNET handle)
{
  HandleTable& table = Handles();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.live.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.live.end()) return nullptr;
  return found->second;
}

// The object of a handle of the kind; null with the last error set.
template <class T>
std::shared_ptr<T> FindAs(HINTERNET handle, Kind kind)
{
  std::shared_ptr<InternetObject> object = Find(handle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The static cast below is unchecked, so this comparison is what makes it valid: T must be the
  // class whose constructor passes this kind.
  if (object->kind != kind) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(object);
}

// --- requests ---

// A host name or address that can stand in a URL; IPv6 addresses come back
// in brackets. Empty when the name is not one.
std::string UrlHost(const std::string& host)
{
  // The name is pasted into a URL, where a character such as "/" or "@" would change what the URL
  // points at, so the whole name is refused instead. A colon switches to the IPv6 rule: "::1"
  // becomes "[::1]", while "example.org:8080" gives an empty result because "x" is no hex digit.
  if (host.empty()) return std::string();
  bool colon = host.find(':') != std::string::npos;
  for (char c : host) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '-' || c == '_';
    if (colon ? !(std::isxdigit((unsigned char)c) || c == ':' || c == '.') : !plain) return std::string();
  }
  return colon ? "[" + host + "]" : host;
}

// The object name as a URL path: spaces, control and non-ASCII bytes are
// escaped, and a leading "/" is added when missing.
std::string UrlPath(const std::string& object)
{
  static const char kHex[] = "0123456789ABCDEF";
  std::string path = object.empty() || object[0] != '/' ? "/" : "";
  for (unsigned char c : object) {
    // A byte 0xE9 becomes "%E9" from its two half bytes, 14 and 9. "%" and "?" pass unchanged, so
    // a name that is already escaped is not escaped twice and a query string keeps its meaning.
    if (c <= 0x20 || c >= 0x7F) {
      path += '%';
      path += kHex[c >> 4];
      path += kHex[c & 15];
    } else {
      path += char(c);
    }
  }
  return path;
}

// One HTTP exchange from opening to the last body byte. Apart from cancelling and waking, its
// fields carry no lock, so the calls on one request have to come one after another.
class Request : public InternetObject {
 public:
  explicit Request(std::shared_ptr<InternetObject> connection) : InternetObject(Kind::Request, connection) {}
  ~Request() override
  {
    {
      std::lock_guard<std::mutex> guard(wakeLock);
      // curl wants the easy handle taken out of the multi handle before either is freed. The two
      // string lists go last, because curl keeps only pointers to them while the easy handle
      // exists.
      if (multi && easy) curl_multi_remove_handle(multi, easy);
      if (easy) curl_easy_cleanup(easy);
      if (multi) curl_multi_cleanup(multi);
      easy = nullptr;
      multi = nullptr;
    }
    curl_slist_free_all(headerList);
    curl_slist_free_all(connectTo);
  }

  void Wake() override
  {
    // The lock keeps the multi handle from being created or freed while another thread wakes it.
    // Before Prepare there is none, and the call does nothing.
    std::lock_guard<std::mutex> guard(wakeLock);
    if (multi) curl_multi_wakeup(multi);
  }

  // The casts rely on how the tree is built: HttpOpenRequestA accepts only a connection as parent,
  // and InternetConnectA only a session.
  Session& GetSession() { return static_cast<Session&>(*parent->parent); }
  Connection& GetConnection() { return static_cast<Connection&>(*parent); }

  // Gives the index of the first match at or after `from`, or -1. Passing the last match plus one
  // walks through repeated headers.
  int FindHeader(const std::vector<Header>& list, const std::string& name, int from = 0) const
  {
    for (size_t i = (size_t)from; i < list.size(); ++i)
      if (SameText(list[i].name, name.c_str())) return (int)i;
    return -1;
  }

  // Adds header lines under the modifiers; false with the last error set.
  bool AddHeaders(const std::string& text, DWORD modifiers)
  {
    // Lines are taken one by one and applied at once, so when a later line is refused the ones
    // before it stay added. "A: 1\r\nB: 2" gives two headers; the last line needs no line end.
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (Trim(line).empty()) continue;
      size_t colon = line.find(':');
      // A carriage return left inside the line, after the one at its end was removed, would put a
      // stray line break into the request, so the line is refused like one without a name or
      // colon.
      if (colon == std::string::npos || colon == 0 || line.find('\r') != std::string::npos) {
        SetLastError(ERROR_HTTP_INVALID_HEADER);
        return false;
      }
      Header header{Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))};
      int found = FindHeader(headers, header.name);
      // Replacing is looked at first and acts on the first header of that name. An empty value
      // deletes it, and a name not present is an error unless the add flag is given too.
      if (modifiers & HTTP_ADDREQ_FLAG_REPLACE) {
        if (found >= 0) {
          if (header.value.empty()) headers.erase(headers.begin() + found);
          else headers[(size_t)found].value = header.value;
        } else if (modifiers & HTTP_ADDREQ_FLAG_ADD) {
          if (!header.value.empty()) headers.push_back(header);
        } else {
          SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
          return false;
        }
      } else if (modifiers & HTTP_ADDREQ_FLAG_ADD_IF_NEW) {
        if (found >= 0) {
          SetLastError(ERROR_HTTP_HEADER_ALREADY_EXISTS);
          return false;
        }
        headers.push_back(header);
      } else {
        // Without either modifier the header is appended even when the name is already there, so
        // both are sent.
        headers.push_back(header);
      }
    }
    return true;
  }

  // Sets up the transfer; 0, or the error that stops it before it starts.
  DWORD Prepare(bool streamBody, const char* body, size_t bodyLength, long long declaredLength)
  {
    // A request is sent once: the state leaves Open at the end of this function and never returns
    // to it, so a second send on the same handle fails here.
    if (state != State::Open) return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    Connection& connection = GetConnection();
    Session& session = GetSession();
    bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
    std::string host = UrlHost(connection.host);
    if (host.empty()) return ERROR_INTERNET_NAME_NOT_RESOLVED;
    INTERNET_PORT port = connection.port;
    if (port == INTERNET_INVALID_PORT_NUMBER)
      port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;

    {
      std::lock_guard<std::mutex> guard(wakeLock);
      easy = curl_easy_init();
      multi = curl_multi_init();
    }
    if (!easy || !multi) return ERROR_INTERNET_INTERNAL_ERROR;
    std::string url =
        std::string(secure ? "https://" : "http://") + host + ":" + std::to_string(port) + UrlPath(object);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Both checks are on: the certificate chain must lead to a trusted certificate, and the
    // certificate must name the host. A failure of either comes back through Error as one of the
    // certificate errors.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    {
      std::lock_guard<std::mutex> guard(Controls().lock);
      if (!Controls().trustFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, Controls().trustFile.c_str());
      auto route = Controls().routes.find(port);
      if (route != Controls().routes.end()) {
        // With port 443 routed to 8443 the entry is ":443::8443". The blank host fields match any
        // host and keep it, so only the port connected to changes; the URL, the Host header and
        // the name checked in the certificate stay as asked.
        std::string entry = ":" + std::to_string(port) + "::" + std::to_string(route->second);
        connectTo = curl_slist_append(connectTo, entry.c_str());
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
      }
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, (long)options.connectTimeout);
    bool follow = (flags & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0;
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
    // An eleventh redirect ends the transfer with CURLE_TOO_MANY_REDIRECTS, which Error reports as
    // ERROR_HTTP_REDIRECT_FAILED. A redirect to a scheme not allowed below gets the same error.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // A secure request is never redirected to plain HTTP.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    if (!session.agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, session.agent.c_str());
    // For the preconfigured access type no proxy option is set at all, which leaves curl to its
    // proxy environment variables.
    if (session.accessType == INTERNET_OPEN_TYPE_DIRECT) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    else if (session.accessType == INTERNET_OPEN_TYPE_PROXY)
      curl_easy_setopt(easy, CURLOPT_PROXY, session.proxy.c_str());
    if (!referrer.empty()) curl_easy_setopt(easy, CURLOPT_REFERER, referrer.c_str());
    // Only the exact text "HTTP/1.0" selects the old version; any other version string is sent as
    // HTTP/1.1.
    if (version == "HTTP/1.0") curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, (long)CURL_HTTP_VERSION_1_0);
    else curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, (long)CURL_HTTP_VERSION_1_1);

    // curl decodes only the encodings it asked for, so decoding asks for
    // them (the caller's own list when it gave one).
    int encoding = FindHeader(headers, "Accept-Encoding");
    if (options.decoding) {
      std::string accepted = encoding >= 0 ? headers[(size_t)encoding].value : "gzip, deflate";
      // curl writes this header itself from the option set below, so the caller's copy is taken
      // out of the list.
      if (encoding >= 0) headers.erase(headers.begin() + encoding);
      curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, accepted.c_str());
    } else {
      // The body is then handed over as the server sent it, still compressed if it was, and the
      // caller has to decode it.
      curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    }

    // A body length given as a header is the transfer's own.
    int length = FindHeader(headers, "Content-Length");
    if (length >= 0) {
      // A total given through HttpSendRequestExA wins over the header. With no total and
      // "Content-Length: 5000" the declared length becomes 5000. The header is removed in both
      // cases, so that the length is not stated twice.
      if (declaredLength < 0) declaredLength = std::atoll(headers[(size_t)length].value.c_str());
      headers.erase(headers.begin() + length);
    }
    for (const Header& header : headers) {
      std::string line = header.name + ": " + header.value;
      headerList = curl_slist_append(headerList, line.c_str());
    }
    // Only what the caller asked for: no Expect, and no content type of curl's.
    if (FindHeader(headers, "Expect") < 0) headerList = curl_slist_append(headerList, "Expect:");
    if (FindHeader(headers, "Content-Type") < 0) headerList = curl_slist_append(headerList, "Content-Type:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Request::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    // A GET that carries a body is not sent as a plain GET. It takes the POST branch below, which
    // attaches the body, and the custom request line there puts the verb back to "GET".
    bool get = SameText(verb, "GET") && !streamBody && bodyLength == 0;
    if (get) {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (SameText(verb, "HEAD")) {
      // Tells curl that no body follows the headers; otherwise it would wait for the bytes that a
      // Content-Length in the answer announces.
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      if (streamBody) {
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &Request::OnUpload);
        curl_easy_setopt(easy, CURLOPT_READDATA, this);
        if (declaredLength >= 0)
          curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)declaredLength);
      } else {
        // curl keeps only the pointer given as POSTFIELDS, and the transfer may go on after the
        // sending call has returned, so the bytes are copied into the request. The explicit size
        // lets the body contain zero bytes.
        postBody.assign(body ? body : "", body ? bodyLength : 0);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)postBody.size());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody.data());
      }
      if (!SameText(verb, "POST")) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    followRedirects = follow;

    std::lock_guard<std::mutex> guard(wakeLock);
    curl_multi_add_handle(multi, easy);
    // The state decides which calls are accepted from now on and which timeout Pump applies. It is
    // set last, once the transfer is complete and attached.
    state = streamBody ? State::Writing : State::Sent;
    return 0;
  }

  // Drives the transfer until `ready` holds or it ends; false with the last
  // error set when the request was cancelled or timed out waiting.
  bool Pump(const std::function<bool()>& ready)
  {
    // The idle time starts afresh with each call, so a caller that pauses between two reads does
    // not use up the timeout.
    lastActivity = Clock::now();
    for (;;) {
      if (cancelled) {
        SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
        return false;
      }
      // Asked before curl is driven, so bytes already buffered are served without touching the
      // network. An ended transfer also returns true, whatever its result: callers must check for
      // themselves whether they got what they waited for.
      if (ready() || done) return true;
      int running = 0;
      // A failure of the multi interface itself is recorded as the transfer's end, so it reaches
      // the caller by the same path as any other error.
      if (curl_multi_perform(multi, &running) != CURLM_OK) Finish(CURLE_FAILED_INIT);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE) Finish(message->data.result);
      if (ready() || done) continue;
      // Only silence counts: the callbacks reset lastActivity, so a slow transfer that keeps
      // moving does not time out. With a limit of 30000, thirty seconds without a callback end it,
      // and a limit of 0 waits without end.
      DWORD limit = state == State::Writing ? options.sendTimeout : options.receiveTimeout;
      auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastActivity);
      if (limit && waited.count() >= (long long)limit) {
        // The timeout is stored as the transfer's result. The next round then leaves the loop with
        // true, and the caller turns the result into ERROR_INTERNET_TIMEOUT through Error.
        Finish(CURLE_OPERATION_TIMEDOUT);
        continue;
      }
      // Returns early on network activity or when Wake is called, so a cancelled request need not
      // sit out the 100 ms.
      curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
  }

  void Finish(CURLcode code)
  {
    // The first end counts. A later report, such as one from curl after a timeout was recorded,
    // does not replace the reason already stored.
    if (done) return;
    done = true;
    result = code;
  }

  // The WinInet error of the transfer's end.
  DWORD Error() const
  {
    switch (result) {
      case CURLE_OK:
        // A transfer that curl calls successful but that never delivered a complete final header
        // block is still a failure for the caller.
        return headersComplete ? 0 : ERROR_HTTP_INVALID_SERVER_RESPONSE;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
      case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
      case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
      case CURLE_PEER_FAILED_VERIFICATION: {
        // OpenSSL's verification result: a name or address of another host
        // (0 or 1 when the chain passed and curl compared the names itself),
        // a date out of range, or a chain that leads to no trusted certificate.
        long verify = 0;
        // Asks the easy handle about the connection it made, so this can only run while that
        // handle exists.
        curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify);
        if (verify == 0 || verify == 1 || verify == 62 || verify == 64)
          return ERROR_INTERNET_SEC_CERT_CN_INVALID;
        if (verify == 9 || verify == 10) return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
        return ERROR_INTERNET_INVALID_CA;
      }
      case CURLE_SSL_CONNECT_ERROR:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_CERTPROBLEM:
        return ERROR_INTERNET_SEC_INVALID_CERT;
      case CURLE_TOO_MANY_REDIRECTS:
      case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_HTTP_REDIRECT_FAILED;
      case CURLE_GOT_NOTHING:
      case CURLE_WEIRD_SERVER_REPLY:
      case CURLE_BAD_CONTENT_ENCODING:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR:
        return ERROR_INTERNET_CONNECTION_RESET;
      // The connection ended before the announced length of the body had arrived.
      case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_ABORTED;
      case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
      default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
  }

  // The pause state curl should be in.
  void ApplyPause()
  {
    // curl_easy_pause sets both directions at once, so both flags go into every call. Resuming an
    // upload with only its own bit would also release a body that is held back because its buffer
    // is full.
    int bits = (bodyPaused ? CURLPAUSE_RECV : 0) | (uploadPaused ? CURLPAUSE_SEND : 0);
    curl_easy_pause(easy, bits);
  }

  // Lets the transfer take upload bytes again.
  void ResumeUpload()
  {
    if (!uploadPaused) return;
    // Cleared before ApplyPause, which works out curl's state from the flags.
    uploadPaused = false;
    ApplyPause();
  }

  // curl passes one header line per call, without a terminating zero, for every response including
  // interim ones and redirects. Lines collect in the block fields and become the visible response
  // only when the blank line of the final response arrives.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user)
  {
    auto* request = static_cast<Request*>(user);
    size_t bytes = size * count;
    request->lastActivity = Clock::now();
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
      size_t space = line.find(' ');
      // In "HTTP/1.1 404 Not Found" the first space is at 8, so the number read is 404; the second
      // is at 12, and the rest is "Not Found". A status line without a reason, such as "HTTP/2
      // 200", leaves the text empty.
      request->blockStatus = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
      size_t text = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
      request->blockText = text == std::string::npos ? std::string() : line.substr(text + 1);
      // Every status line starts a new block, so headers of an interim answer or of a followed
      // redirect do not mix with those of the final one.
      request->blockHeaders.clear();
      request->blockHasLocation = false;
    } else if (line.empty()) {
      int status = request->blockStatus;
      bool informational = status >= 100 && status < 200;
      bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
      // curl goes on to the next response after these.
      if (!informational && !(redirect && request->followRedirects && request->blockHasLocation)) {
        // Reached by a redirect too when curl will not follow it: automatic redirects are off, or
        // the answer has no Location. The caller then sees the 302 itself.
        request->status = status;
        request->statusText = request->blockText;
        request->responseHeaders = request->blockHeaders;
        request->headersComplete = true;
      }
    } else if ((line[0] == ' ' || line[0] == '\t') && !request->blockHeaders.empty()) {
      // A line that begins with a space or tab continues the header before it; the pieces are
      // joined with one space.
      request->blockHeaders.back().value += " " + Trim(line);
    } else {
      size_t colon = line.find(':');
      if (colon != std::string::npos) {
        // Split at the first colon only, so a value such as a URL keeps its own.
        Header header{Trim(line.substr(0, colon)), Trim(line.substr(colon + 1))};
        if (SameText(header.name, "Location")) request->blockHasLocation = true;
        request->blockHeaders.push_back(header);
      }
    }
    // curl takes any other count as an error and aborts the transfer, so even ignored lines report
    // their full size.
    return bytes;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user)
  {
    auto* request = static_cast<Request*>(user);
    size_t bytes = size * count;
    request->lastActivity = Clock::now();
    // The check comes before the append, so the buffer may pass the limit by one delivery but then
    // stops growing. After a pause curl delivers the same bytes again, so nothing may be appended
    // on this path.
    if (request->body.size() - request->bodyRead >= kBodyBufferLimit) {
      request->bodyPaused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    request->body.append(data, bytes);
    return bytes;
  }

  static size_t OnUpload(char* data, size_t size, size_t count, void* user)
  {
    auto* request = static_cast<Request*>(user);
    size_t room = size * count;
    request->lastActivity = Clock::now();
    // Shows that curl has got as far as wanting the body, which is what HttpSendRequestExA waits
    // for.
    request->uploadAsked = true;
    size_t waiting = request->upload.size() - request->uploadRead;
    if (waiting == 0) {
      // Returning 0 tells curl that the body is complete. Before HttpEndRequestA an empty buffer
      // only means that the caller has not written more yet, hence the pause below.
      if (request->uploadFinished) return 0;
      request->uploadPaused = true;
      return CURL_READFUNC_PAUSE;
    }
    // With 100000 bytes waiting and room for 65536, the first call takes 65536 and the next the
    // remaining 34464.
    size_t take = waiting < room ? waiting : room;
    std::memcpy(data, request->upload.data() + request->uploadRead, take);
    request->uploadRead += take;
    return take;
  }

  // Set by HttpOpenRequestA.
  std::string verb, object, version, referrer;
  DWORD flags = 0;
  std::vector<Header> headers;

  // The transfer, used by the thread that sends the request.
  enum class State { Open, Writing, Sent };
  // Open accepts headers, Writing accepts body parts, Sent allows reading. HttpSendRequestA goes
  // from Open to Sent directly.
  State state = State::Open;
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  std::mutex wakeLock;  // easy and multi against Wake
  curl_slist* headerList = nullptr;
  curl_slist* connectTo = nullptr;
  bool followRedirects = true;
  bool done = false;
  CURLcode result = CURLE_OK;
  Clock::time_point lastActivity;
  // Has to stay unchanged until the easy handle is gone, since curl reads from this memory.
  std::string postBody;

  // The response.
  int blockStatus = 0;
  std::string blockText;
  std::vector<Header> blockHeaders;
  bool blockHasLocation = false;
  bool headersComplete = false;
  int status = 0;
  std::string statusText;
  std::vector<Header> responseHeaders;
  std::string body;
  // Offset of the first byte not yet read. Bytes before it stay in place for a while, so a small
  // read need not move the rest of the buffer.
  size_t bodyRead = 0;
  bool bodyPaused = false;

  // A body written in parts.
  std::string upload;
  size_t uploadRead = 0;
  bool uploadAsked = false;
  bool uploadPaused = false;
  bool uploadFinished = false;
};

void StartCurl()
{
  // curl's global set-up must come before its other calls and happen once. InternetOpenA is the
  // place for it, because no request can exist without a session.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string HeaderText(LPCSTR headers, DWORD length)
{
  if (!headers) return std::string();
  // A length of -1 means a zero-terminated text; any other length is taken as given, without
  // looking for a terminator.
  if (length == (DWORD)-1) return std::string(headers);
  return std::string(headers, length);
}

// The request of a handle that waits for the response's headers.
BOOL FinishSending(Request& request)
{
  if (!request.Pump([&] { return request.headersComplete; })) return FALSE;
  // Once the headers are in, the call succeeds even if the transfer has already broken off in the
  // body. That error is kept in the result for InternetReadFile to report.
  DWORD error = request.headersComplete ? 0 : request.Error();
  return error ? Fail(error) : TRUE;
}

}  // namespace

namespace standin {

void RouteInternetPort(unsigned short from, unsigned short to)
{
  std::lock_guard<std::mutex> guard(Controls().lock);
  // Port 0 as the target removes the route.
  if (to) Controls().routes[from] = to;
  else Controls().routes.erase(from);
}

void ClearInternetRoutes()
{
  std::lock_guard<std::mutex> guard(Controls().lock);
  Controls().routes.clear();
}

void TrustCertificateFile(const char* pemPath)
{
  std::lock_guard<std::mutex> guard(Controls().lock);
  // Null clears the setting, after which new requests use curl's own certificate store again.
  Controls().trustFile = pemPath ? pemPath : "";
}

}  // namespace standin

HINTERNET WINAPI InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags)
{
  if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT &&
      accessType != INTERNET_OPEN_TYPE_PROXY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  StartCurl();
  auto session = std::make_shared<Session>();
  session->agent = agent ? agent : "";
  session->accessType = accessType;
  session->proxy = proxy ? proxy : "";
  return Register(session);
}

HINTERNET WINAPI InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT serverPort,
                                  LPCSTR userName, LPCSTR password, DWORD service, DWORD flags,
                                  DWORD_PTR context)
{
  auto session = FindAs<Session>(internet, Kind::Session);
  if (!session) return nullptr;
  // Only the HTTP service is provided. Whether the name can be used as a host is checked later,
  // when a request is sent.
  if (service != INTERNET_SERVICE_HTTP || !serverName || !*serverName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto connection = std::make_shared<Connection>(session);
  connection->host = serverName;
  connection->port = serverPort;
  {
    std::lock_guard<std::mutex> guard(session->lock);
    connection->options = session->options;
  }
  // Adopted before the handle is handed out: if the session is being closed at this moment, the
  // connection starts out cancelled and its requests are refused.
  session->Adopt(connection);
  return Register(connection);
}

BOOL WINAPI InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength)
{
  bool dword = option == INTERNET_OPTION_CONNECT_TIMEOUT || option == INTERNET_OPTION_SEND_TIMEOUT ||
               option == INTERNET_OPTION_RECEIVE_TIMEOUT || option == INTERNET_OPTION_HTTP_DECODING ||
               option == INTERNET_OPTION_MAX_CONNS_PER_SERVER;
  if (!dword) return Fail(ERROR_INTERNET_INVALID_OPTION);
  if (!buffer) return Fail(ERROR_INVALID_PARAMETER);
  // Every option accepted above is a single DWORD, so one length check covers them all.
  if (bufferLength != sizeof(DWORD)) return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
  DWORD value;
  // Copied bytewise because the caller's buffer need not be aligned for a DWORD.
  std::memcpy(&value, buffer, sizeof value);
  // Connections per server are not limited here; the option is taken on any
  // handle, or for the process with none.
  if (option == INTERNET_OPTION_MAX_CONNS_PER_SERVER) {
    if (internet && !Find(internet)) return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
  }
  if (!internet) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  std::shared_ptr<InternetObject> object = Find(internet);
  if (!object) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> guard(object->lock);
  // The send and receive timeouts are looked up by Pump as it runs. The connect timeout and
  // decoding are read once in Prepare, so on a request they have to be set before it is sent.
  switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      object->options.connectTimeout = value;
      break;
    case INTERNET_OPTION_SEND_TIMEOUT:
      object->options.sendTimeout = value;
      break;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
      object->options.receiveTimeout = value;
      break;
    // Only the decoding option can get here; the test at the top turned away everything not
    // handled.
    default:
      object->options.decoding = value != 0;
      break;
  }
  return TRUE;
}

BOOL WINAPI InternetCloseHandle(HINTERNET internet)
{
  std::shared_ptr<InternetObject> object;
  {
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.live.find(reinterpret_cast<uintptr_t>(internet));
    if (found == table.live.end()) return Fail(ERROR_INVALID_HANDLE);
    object = found->second;
    // The entry goes under the table lock, but the object is cancelled and perhaps freed after it
    // is released, so other threads' lookups do not wait for that. Handles of its children stay in
    // the table until closed themselves; network calls on them fail as cancelled.
    table.live.erase(found);
  }
  object->Cancel();
  return TRUE;
}

HINTERNET WINAPI HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                                  LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context)
{
  auto connection = FindAs<Connection>(connect, Kind::Connection);
  if (!connection) return nullptr;
  // The connection's own handle can still be open while its session has been closed, which
  // cancelled it.
  if (connection->cancelled) {
    SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
    return nullptr;
  }
  auto request = std::make_shared<Request>(connection);
  request->verb = verb && *verb ? verb : "GET";
  request->object = objectName ? objectName : "";
  request->version = version && *version ? version : "HTTP/1.1";
  request->referrer = referrer ? referrer : "";
  request->flags = flags;
  // The list ends with a null pointer. "text/html" and "image/png" become one header, "Accept:
  // text/html, image/png".
  if (acceptTypes && acceptTypes[0]) {
    std::string accept;
    for (LPCSTR* type = acceptTypes; *type; ++type)
      accept += (accept.empty() ? "" : ", ") + std::string(*type);
    request->headers.push_back({"Accept", accept});
  }
  {
    std::lock_guard<std::mutex> guard(connection->lock);
    request->options = connection->options;
  }
  connection->Adopt(request);
  return Register(request);
}

BOOL WINAPI HttpAddRequestHeadersA(HINTERNET handle, LPCSTR headers, DWORD headersLength, DWORD modifiers)
{
  auto request = FindAs<Request>(handle, Kind::Request);
  if (!request) return FALSE;
  if (!headers) return Fail(ERROR_INVALID_PARAMETER);
  // Prepare hands the headers to curl when the request is sent, so one added later would have no
  // effect.
  if (request->state != Request::State::Open) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  return request->AddHeaders(HeaderText(headers, headersLength), modifiers) ? TRUE : FALSE;
}

BOOL WINAPI HttpSendRequestA(HINTERNET handle, LPCSTR headers, DWORD headersLength, LPVOID optional,
                             DWORD optionalLength)
{
  auto request = FindAs<Request>(handle, Kind::Request);
  if (!request) return FALSE;
  if (request->cancelled) return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
  if (headers && !request->AddHeaders(HeaderText(headers, headersLength), HTTP_ADDREQ_FLAG_ADD)) return FALSE;
  // The -1 means that no length was declared; the size of the copied body is used.
  DWORD error =
      request->Prepare(false, static_cast<const char*>(optional), optional ? optionalLength : 0, -1);
  if (error) return Fail(error);
  return FinishSending(*request);
}

BOOL WINAPI HttpSendRequestExA(HINTERNET handle, LPINTERNET_BUFFERSA buffersIn,
                               LPINTERNET_BUFFERSA buffersOut, DWORD flags, DWORD_PTR context)
{
  auto request = FindAs<Request>(handle, Kind::Request);
  if (!request) return FALSE;
  if (request->cancelled) return Fail(ERROR_INTERNET_OPERATION_CANCELLED);
  long long total = -1;
  if (buffersIn) {
    if (buffersIn->lpcszHeader &&
        !request->AddHeaders(HeaderText(buffersIn->lpcszHeader, buffersIn->dwHeadersLength),
                             HTTP_ADDREQ_FLAG_ADD))
      return FALSE;
    // A total of 0 is taken as unknown, so a Content-Length header may still supply the length.
    if (buffersIn->dwBufferTotal) total = buffersIn->dwBufferTotal;
    // Queued before the transfer starts, so curl finds these bytes the first time it asks for the
    // body.
    if (buffersIn->lpvBuffer && buffersIn->dwBufferLength)
      request->upload.assign(static_cast<const char*>(buffersIn->lpvBuffer), buffersIn->dwBufferLength);
  }
  DWORD error = request->Prepare(true, nullptr, 0, total);
  if (error) return Fail(error);
  // Also ends when the server answers before asking for the body, for instance with a refusal.
  if (!request->Pump([&] { return request->uploadAsked || request->headersComplete; })) return FALSE;
  if (request->done && request->result != CURLE_OK) return Fail(request->Error());
  return TRUE;
}

BOOL WINAPI InternetWriteFile(HINTERNET file, LPCVOID buffer, DWORD numberOfBytesToWrite,
                              LPDWORD numberOfBytesWritten)
{
  auto request = FindAs<Request>(file, Kind::Request);
  if (!request) return FALSE;
  if (!numberOfBytesWritten || (!buffer && numberOfBytesToWrite)) return Fail(ERROR_INVALID_PARAMETER);
  *numberOfBytesWritten = 0;
  // Accepts parts only between HttpSendRequestExA and HttpEndRequestA.
  if (request->state != Request::State::Writing || request->uploadFinished)
    return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  request->upload.append(static_cast<const char*>(buffer), numberOfBytesToWrite);
  request->ResumeUpload();
  // Waits until curl has taken everything queued, including bytes left from HttpSendRequestExA. It
  // does not mean that the server has received them.
  if (!request->Pump([&] { return request->uploadRead == request->upload.size(); })) return FALSE;
  // Pump also returns when the transfer ended early. Even if curl saw no error, part of the body
  // was not taken, so the write is reported as aborted.
  if (request->uploadRead < request->upload.size()) {
    DWORD error = request->result != CURLE_OK ? request->Error() : ERROR_INTERNET_CONNECTION_ABORTED;
    return Fail(error);
  }
  request->upload.clear();
  request->uploadRead = 0;
  *numberOfBytesWritten = numberOfBytesToWrite;
  return TRUE;
}

BOOL WINAPI HttpEndRequestA(HINTERNET handle, LPINTERNET_BUFFERSA buffersOut, DWORD flags, DWORD_PTR context)
{
  auto request = FindAs<Request>(handle, Kind::Request);
  if (!request) return FALSE;
  if (request->state != Request::State::Writing) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  // Must be set before resuming: when curl asks again, OnUpload has to answer with the end of the
  // body and not with another pause.
  request->uploadFinished = true;
  request->ResumeUpload();
  BOOL ok = FinishSending(*request);
  // Changed only after the wait, so the send timeout applies until the headers are in. It is set
  // after a failure as well, so no more parts are accepted.
  request->state = Request::State::Sent;
  return ok;
}

BOOL WINAPI HttpQueryInfoA(HINTERNET handle, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength,
                           LPDWORD index)
{
  auto request = FindAs<Request>(handle, Kind::Request);
  if (!request) return FALSE;
  if (!bufferLength) return Fail(ERROR_INVALID_PARAMETER);
  if (!request->headersComplete) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);

  std::string value;
  bool found = true;
  // The low 16 bits select the item, and the bits above them are modifiers such as the number
  // flag.
  DWORD level = infoLevel & 0xFFFF;
  if (level == HTTP_QUERY_STATUS_CODE) {
    value = std::to_string(request->status);
  } else if (level == HTTP_QUERY_STATUS_TEXT) {
    value = request->statusText;
  } else {
    std::string name;
    if (level == HTTP_QUERY_CONTENT_TYPE) name = "Content-Type";
    else if (level == HTTP_QUERY_CONTENT_LENGTH) name = "Content-Length";
    else if (level == HTTP_QUERY_CUSTOM && buffer) name = static_cast<const char*>(buffer);
    else return Fail(ERROR_INVALID_PARAMETER);
    // The index'th header of the name, counting from 0.
    DWORD wanted = index ? *index : 0;
    int at = -1;
    // Each round searches behind the previous match. With the name at positions 2 and 5 and index
    // 1, the first round finds 2 and the second, starting at 3, finds 5. Running out of matches
    // ends in ERROR_HTTP_HEADER_NOT_FOUND, which tells a caller listing headers to stop.
    for (DWORD i = 0; i <= wanted; ++i) {
      at = request->FindHeader(request->responseHeaders, name, at + 1);
      if (at < 0) break;
    }
    found = at >= 0;
    if (found) value = request->responseHeaders[(size_t)at].value;
  }
  if (!found) return Fail(ERROR_HTTP_HEADER_NOT_FOUND);

  if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
    if (!buffer || *bufferLength < sizeof(DWORD)) {
      *bufferLength = sizeof(DWORD);
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    // A value that does not start with a number gives 0, not an error.
    DWORD number = (DWORD)std::strtoul(value.c_str(), nullptr, 10);
    std::memcpy(buffer, &number, sizeof number);
    *bufferLength = sizeof(DWORD);
  } else {
    // For "200" a buffer of 4 bytes is needed. When it is too small the length reported is 4, with
    // the terminating zero; on success it is 3, without it.
    DWORD needed = (DWORD)value.size() + 1;
    if (!buffer || *bufferLength < needed) {
      *bufferLength = needed;
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, value.c_str(), needed);
    *bufferLength = needed - 1;
  }
  // Moves on only after success, so a caller that was told its buffer is too small gets the same
  // header when it tries again.
  if (index) ++*index;
  return TRUE;
}

BOOL WINAPI InternetReadFile(HINTERNET file, LPVOID buffer, DWORD numberOfBytesToRead,
                             LPDWORD numberOfBytesRead)
{
  auto request = FindAs<Request>(file, Kind::Request);
  if (!request) return FALSE;
  if (!numberOfBytesRead || (!buffer && numberOfBytesToRead)) return Fail(ERROR_INVALID_PARAMETER);
  *numberOfBytesRead = 0;
  // After a request sent in parts, reading is possible only once HttpEndRequestA has been called.
  if (request->state != Request::State::Sent || !request->headersComplete)
    return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  if (!request->Pump([&] { return request->body.size() > request->bodyRead; })) return FALSE;
  size_t waiting = request->body.size() - request->bodyRead;
  // Success with 0 bytes read marks the end of the body. A transfer that broke off reports its
  // error only here, after all bytes buffered before the break have been handed out.
  if (waiting == 0) return request->result == CURLE_OK ? TRUE : Fail(request->Error());
  size_t take = waiting < numberOfBytesToRead ? waiting : numberOfBytesToRead;
  std::memcpy(buffer, request->body.data() + request->bodyRead, take);
  request->bodyRead += take;
  if (request->bodyRead == request->body.size()) {
    request->body.clear();
    request->bodyRead = 0;
  } else if (request->bodyRead >= kBodyBufferLimit) {
    request->body.erase(0, request->bodyRead);
    request->bodyRead = 0;
  }
  if (request->bodyPaused && request->body.size() - request->bodyRead < kBodyBufferLimit) {
    // Cleared before curl is told, since ApplyPause reads it, and since curl may deliver the held
    // bytes during that call and OnBody may set it again.
    request->bodyPaused = false;
    request->ApplyPause();
  }
  *numberOfBytesRead = (DWORD)take;
  return TRUE;
}

namespace winapi {

// Gives a fixed text that the caller must not free, or null for a code that is not listed here.
const char* WininetMessageText(DWORD code)
{
  switch (code) {
    case ERROR_INTERNET_TIMEOUT:
      return "The operation timed out";
    case ERROR_INTERNET_INTERNAL_ERROR:
      return "An internal error occurred in the Microsoft Internet extensions";
    case ERROR_INTERNET_INVALID_URL:
      return "The URL is invalid";
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
      return "The URL does not use a recognized protocol";
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
      return "The server name or address could not be resolved";
    case ERROR_INTERNET_INVALID_OPTION:
      return "The option is invalid";
    case ERROR_INTERNET_BAD_OPTION_LENGTH:
      return "The length of the option is incorrect";
    case ERROR_INTERNET_OPERATION_CANCELLED:
      return "The operation was canceled";
    case ERROR_INTERNET_INCORRECT_HANDLE_TYPE:
      return "The handle is of the wrong type for this operation";
    case ERROR_INTERNET_INCORRECT_HANDLE_STATE:
      return "The handle is in the wrong state for this operation";
    case ERROR_INTERNET_CANNOT_CONNECT:
      return "A connection with the server could not be established";
    case ERROR_INTERNET_CONNECTION_ABORTED:
      return "The connection with the server was terminated abnormally";
    case ERROR_INTERNET_CONNECTION_RESET:
      return "The connection with the server was reset";
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
      return "The date in the certificate is invalid or has expired";
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
      return "The host name in the certificate is invalid or does not match";
    case ERROR_INTERNET_INVALID_CA:
      return "The certificate authority is invalid or incorrect";
    case ERROR_HTTP_HEADER_NOT_FOUND:
      return "The requested header was not found";
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
      return "The server returned an invalid or unrecognized response";
    case ERROR_HTTP_INVALID_HEADER:
      return "The supplied HTTP header is invalid";
    case ERROR_HTTP_HEADER_ALREADY_EXISTS:
      return "The header could not be added because it already exists";
    case ERROR_HTTP_REDIRECT_FAILED:
      return "The redirection failed";
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
      return "A security channel error occurred";
    case ERROR_INTERNET_SEC_INVALID_CERT:
      return "The SSL certificate is invalid";
    default:
      return nullptr;
  }
}

}  // namespace winapi
