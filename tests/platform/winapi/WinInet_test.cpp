// The stand-in's WinInet against a loopback HTTP(S) server: requests and
// their headers and bodies, bodies written in parts, the response's status,
// headers and body, decoding, redirects, certificate checks, timeouts, a
// transfer cancelled from another thread, and the error texts.
#include <windows.h>
#include <wininet.h>
#include "standin/network_testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

namespace {

using tyn_test::Gzip;
using tyn_test::HttpReply;
using tyn_test::HttpRequest;
using tyn_test::LoopbackServer;
using tyn_test::TlsIdentity;

// A session and a connection to 127.0.0.1 (or another host) on the port.
class Client {
 public:
  // Neither handle is checked here, so a failed setup first shows in the test's assertion on Open.
  // The agent name given to the session is what the server is later expected to see as User-Agent.
  explicit Client(unsigned short port, const char* host = "127.0.0.1")
  {
    session = InternetOpenA("StandInTest", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    connection = InternetConnectA(session, host, port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  }
  // Closes from the request up to the session, the reverse of the order of opening. A member set
  // to null is skipped, so a test that closes a handle itself must null the member first.
  ~Client()
  {
    if (request) InternetCloseHandle(request);
    if (connection) InternetCloseHandle(connection);
    InternetCloseHandle(session);
  }
  // A copy would hold the same handles and close them a second time.
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Meant to be called once per Client: the new handle replaces whatever request held, and the
  // destructor closes just that last one. Options set on the connection go in before this call, so
  // that the request starts with them.
  HINTERNET Open(const char* verb, const char* path, DWORD flags = 0)
  {
    request = HttpOpenRequestA(connection, verb, path, "HTTP/1.1", nullptr, nullptr, flags, 0);
    return request;
  }

  // The body read in parts of the size until its end; "<failed N>" after a
  // failed read.
  std::string ReadBody(DWORD part = 20000)
  {
    std::string body;
    std::string buffer(part, 0);
    for (;;) {
      DWORD got = 0;
      // A failure gives up the bytes gathered so far and answers the error number alone, so a test
      // can compare the whole string and not mistake a partial body for a good one.
      if (!InternetReadFile(request, &buffer[0], part, &got))
        return "<failed " + std::to_string(GetLastError()) + ">";
      // A successful read of zero bytes is the end of the body. A read shorter than the part is
      // not, so the loop appends what it got and asks again.
      if (got == 0) return body;
      body.append(buffer.data(), got);
    }
  }

  std::string Query(DWORD level)
  {
    char text[256];
    DWORD length = sizeof text;
    if (!HttpQueryInfoA(request, level, text, &length, nullptr)) return "<none>";
    return std::string(text, length);
  }

  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
};

// The reason "Made" is not the standard phrase for 201, so the status text can match only if it
// was taken from the response. The echoed target shows in the body how the path went over the
// wire.
TEST(StandInWinInet, GetSendsItsHeadersAndReadsStatusHeadersAndBody)
{
  LoopbackServer server([](const HttpRequest& request) {
    HttpReply reply;
    reply.status = 201;
    reply.reason = "Made";
    reply.headers = {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Twice", "one"}, {"X-Twice", "two"}};
    reply.body = "hello " + request.target;
    return reply;
  });
  Client client(server.Port());
  // The space in the path is left raw on purpose: the body read at the end must show it as %20.
  ASSERT_NE(client.Open("GET", "/page?a=1&b=two words"), nullptr);
  // A length of -1 has the call measure the string up to its terminator. Add together with replace
  // sets a header whether or not it was there before.
  ASSERT_TRUE(HttpAddRequestHeadersA(client.request, "X-One: 1\r\nX-Two: 2\r\n", (DWORD)-1,
                                     HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE));
  // X-One exists by now, so replace alone is enough. The server must see the value 3 once the
  // request has gone out.
  ASSERT_TRUE(HttpAddRequestHeadersA(client.request, "X-One: 3", (DWORD)-1, HTTP_ADDREQ_FLAG_REPLACE));
  // Replacing a header that is not there fails without the add flag.
  EXPECT_FALSE(HttpAddRequestHeadersA(client.request, "X-Three: 3", (DWORD)-1, HTTP_ADDREQ_FLAG_REPLACE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_HTTP_HEADER_NOT_FOUND);
  ASSERT_TRUE(HttpSendRequestA(client.request, nullptr, 0, nullptr, 0));

  EXPECT_EQ(client.Query(HTTP_QUERY_STATUS_CODE), "201");
  EXPECT_EQ(client.Query(HTTP_QUERY_STATUS_TEXT), "Made");
  EXPECT_EQ(client.Query(HTTP_QUERY_CONTENT_TYPE), "text/plain; charset=utf-8");
  // With the number flag the call writes a DWORD instead of text. The length is both input and
  // output, so it is set again before each further query.
  DWORD number = 0, length = sizeof number;
  ASSERT_TRUE(HttpQueryInfoA(client.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number,
                             &length, nullptr));
  EXPECT_EQ(number, 201u);
  length = sizeof number;
  ASSERT_TRUE(HttpQueryInfoA(client.request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number,
                             &length, nullptr));
  // "hello " is 6 characters and "/page?a=1&b=two%20words" is 23, the space counting as three,
  // which makes 29.
  EXPECT_EQ(number, 29u);

  // A buffer too small gets the size needed, zero included.
  char small[4];
  length = sizeof small;
  EXPECT_FALSE(HttpQueryInfoA(client.request, HTTP_QUERY_CONTENT_TYPE, small, &length, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  // "text/plain; charset=utf-8" has 25 characters, and the terminating zero makes 26. On success
  // the length would leave that zero out.
  EXPECT_EQ(length, 26u);
  // Repeated headers by index; a missing one.
  char custom[64] = "X-Twice";
  // For a custom query the buffer holds the header's name on the way in and its value on the way
  // out. The index counts from zero, so 1 asks for the second X-Twice, and it comes back as 2,
  // ready for the next.
  DWORD index = 1;
  length = sizeof custom;
  ASSERT_TRUE(HttpQueryInfoA(client.request, HTTP_QUERY_CUSTOM, custom, &length, &index));
  EXPECT_STREQ(custom, "two");
  EXPECT_EQ(index, 2u);
  // The last query overwrote the name with "two", so both the name and the length have to be set
  // anew.
  std::strcpy(custom, "X-Missing");
  length = sizeof custom;
  EXPECT_FALSE(HttpQueryInfoA(client.request, HTTP_QUERY_CUSTOM, custom, &length, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_HTTP_HEADER_NOT_FOUND);

  // Parts of 7 bytes split the 29 into at least five reads, so this also covers joining the parts.
  EXPECT_EQ(client.ReadBody(7), "hello /page?a=1&b=two%20words");
  std::vector<HttpRequest> seen = server.Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].Header("X-One"), "3");
  EXPECT_EQ(seen[0].Header("X-Two"), "2");
  EXPECT_EQ(seen[0].Header("User-Agent"), "StandInTest");
  EXPECT_TRUE(seen[0].body.empty());
}

TEST(StandInWinInet, PostSendsTheBodyWithOnlyTheHeadersGiven)
{
  LoopbackServer server([](const HttpRequest& request) {
    HttpReply reply;
    reply.body = request.body;
    return reply;
  });
  Client client(server.Port());
  ASSERT_NE(client.Open("POST", "/form"), nullptr);
  char body[] = "a=1&b=2";
  // The 7 leaves out the array's terminating zero; sizeof would send 8 bytes. The extra header
  // needs no line end after it.
  ASSERT_TRUE(HttpSendRequestA(client.request, "X-Extra: yes", (DWORD)-1, body, 7));
  EXPECT_EQ(client.ReadBody(), "a=1&b=2");
  HttpRequest seen = server.Requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.Header("Content-Length"), "7");
  EXPECT_EQ(seen.Header("X-Extra"), "yes");
  // The client may not add a content type or an Expect header of its own accord, as some HTTP
  // libraries do for a POST.
  EXPECT_FALSE(seen.HasHeader("Content-Type"));
  EXPECT_FALSE(seen.HasHeader("Expect"));
}

// The reply tells how many bytes came and whether their length was announced, so one handler
// serves both ways of sending.
TEST(StandInWinInet, ABodyWrittenInPartsArrivesWhole)
{
  LoopbackServer server([](const HttpRequest& request) {
    HttpReply reply;
    reply.body =
        std::to_string(request.body.size()) + (request.HasHeader("Content-Length") ? " sized" : " chunked");
    return reply;
  });
  std::string payload;
  // The letters repeat every 26 bytes, which does not divide 20000, so the parts start at
  // different letters: a, g, m and s. Parts that arrived swapped would show.
  for (int i = 0; i < 70000; ++i) payload += char('a' + i % 26);
  for (bool sized : {true, false}) {
    SCOPED_TRACE(sized);
    Client client(server.Port());
    ASSERT_NE(client.Open("POST", "/upload"), nullptr);
    if (sized) {
      // Announcing the length beforehand makes this a sized upload. Without the header the client
      // cannot know the total when it starts, and the body must go out chunked.
      std::string length = "Content-Length: " + std::to_string(payload.size());
      ASSERT_TRUE(HttpAddRequestHeadersA(client.request, length.c_str(), (DWORD)-1, HTTP_ADDREQ_FLAG_ADD));
    }
    // This starts the request without a body. The writes follow, and HttpEndRequestA has to close
    // the body before the response can be read.
    ASSERT_TRUE(HttpSendRequestExA(client.request, nullptr, nullptr, 0, 0));
    for (size_t at = 0; at < payload.size(); at += 20000) {
      // 70000 bytes go out as three parts of 20000 and a last one of 10000.
      DWORD part = (DWORD)std::min<size_t>(20000, payload.size() - at), written = 0;
      ASSERT_TRUE(InternetWriteFile(client.request, payload.data() + at, part, &written));
      EXPECT_EQ(written, part);
    }
    ASSERT_TRUE(HttpEndRequestA(client.request, nullptr, 0, 0));
    EXPECT_EQ(client.ReadBody(), std::to_string(payload.size()) + (sized ? " sized" : " chunked"));
  }
  // The replies gave just the size, so the content is compared here, for both uploads.
  for (const HttpRequest& seen : server.Requests()) EXPECT_EQ(seen.body, payload);
}

TEST(StandInWinInet, ALargeBodyIsReadWholeInSmallParts)
{
  std::string big(3 << 20, 0);
  // The first term repeats every 256 bytes; the second shifts the pattern by one for each block of
  // 4096, so byte 0 is 0 and byte 4096 is 1. A block lost or read twice would therefore change the
  // body.
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + i / 4096);
  LoopbackServer server([&](const HttpRequest&) {
    HttpReply reply;
    reply.body = big;
    return reply;
  });
  Client client(server.Port());
  ASSERT_NE(client.Open("GET", "/big"), nullptr);
  ASSERT_TRUE(HttpSendRequestA(client.request, nullptr, 0, nullptr, 0));
  std::string body = client.ReadBody(20000);
  EXPECT_EQ(body.size(), big.size());
  // Compared as a bool so that a failure does not print two bodies of 3 MB.
  EXPECT_TRUE(body == big);
}

// The server compresses its body whatever the request asks for, so the option alone decides what
// the reader gets.
TEST(StandInWinInet, DecodingOnGivesTheDecodedBody)
{
  const std::string text(5000, 'z');
  LoopbackServer server([&](const HttpRequest& request) {
    HttpReply reply;
    reply.headers = {{"Content-Encoding", "gzip"}};
    reply.body = Gzip(text);
    return reply;
  });
  for (BOOL decoding : {TRUE, FALSE}) {
    SCOPED_TRACE(decoding);
    Client client(server.Port());
    // Set on the connection before the request is opened: the request is expected to take the
    // setting over.
    ASSERT_TRUE(
        InternetSetOptionA(client.connection, INTERNET_OPTION_HTTP_DECODING, &decoding, sizeof decoding));
    ASSERT_NE(client.Open("GET", "/zipped"), nullptr);
    ASSERT_TRUE(HttpSendRequestA(client.request, nullptr, 0, nullptr, 0));
    // With decoding off the compressed bytes must come through untouched. The comparison relies on
    // Gzip giving the same bytes for the same text.
    EXPECT_EQ(client.ReadBody(), decoding ? text : Gzip(text));
  }
}

TEST(StandInWinInet, RedirectsAreFollowedUnlessTheRequestSaysNot)
{
  LoopbackServer server([](const HttpRequest& request) {
    HttpReply reply;
    if (request.target == "/old") {
      reply.status = 302;
      reply.reason = "Found";
      reply.headers = {{"Location", "/new"}};
      reply.body = "moved";
    } else {
      reply.body = "new place";
    }
    return reply;
  });
  struct Case {
    DWORD flags;
    const char* status;
    const char* body;
  } cases[] = {{0, "200", "new place"}, {INTERNET_FLAG_NO_AUTO_REDIRECT, "302", "moved"}};
  // When the redirect is followed, status and body are those of the last response. When it is not,
  // the 302 and its own body must stay readable.
  for (const Case& c : cases) {
    Client client(server.Port());
    ASSERT_NE(client.Open("GET", "/old", c.flags), nullptr);
    ASSERT_TRUE(HttpSendRequestA(client.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(client.Query(HTTP_QUERY_STATUS_CODE), c.status);
    EXPECT_EQ(client.ReadBody(), c.body);
  }
}

TEST(StandInWinInet, ClosingTheConnectionFromAnotherThreadEndsABlockedRead)
{
  LoopbackServer server([](const HttpRequest&) {
    HttpReply reply;
    reply.body = std::string(1000, 's');
    reply.pieceSize = 10;
    reply.pauseMs = 200;  // the whole body would take 20 seconds
    return reply;
  });
  Client client(server.Port());
  ASSERT_NE(client.Open("GET", "/slow"), nullptr);
  ASSERT_TRUE(HttpSendRequestA(client.request, nullptr, 0, nullptr, 0));
  // The reader takes the first piece, then waits for the rest: the close
  // comes once the first piece is in. A read that the close did not end
  // would answer the body, after the server's 20 seconds.
  std::string result;
  // The flag is atomic because both threads use it while the reader runs. The result is a plain
  // string, so the main thread may look at it only after the join.
  std::atomic<bool> firstPiece{false};
  std::thread reader([&] {
    char first[10];
    DWORD got = 0;
    // Leaving early keeps the flag false and the result empty, so the comparison after the join
    // fails.
    if (!InternetReadFile(client.request, first, sizeof first, &got) || got == 0) return;
    firstPiece = true;
    result = client.ReadBody();
  });
  EXPECT_TRUE(tyn_test::WaitUntil([&] { return bool(firstPiece); }));
  // The member is nulled so that the destructor does not close the handle again; the local copy
  // serves the close and the check of a closed handle below. The reader uses the request alone, so
  // it is not disturbed by this.
  HINTERNET connection = client.connection;
  client.connection = nullptr;
  ASSERT_TRUE(InternetCloseHandle(connection));
  reader.join();
  EXPECT_EQ(result, "<failed " + std::to_string(ERROR_INTERNET_OPERATION_CANCELLED) + ">");

  // The closed handle is gone; the request lives on until it is closed.
  EXPECT_FALSE(InternetCloseHandle(connection));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  DWORD got = 0;
  char byte;
  // The request's own handle is still valid, so the error is the cancellation and not an invalid
  // handle. The Client closes it at the end.
  EXPECT_FALSE(InternetReadFile(client.request, &byte, 1, &got));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_OPERATION_CANCELLED);
}

TEST(StandInWinInet, AReceiveTimeoutEndsAWaitForASilentServer)
{
  LoopbackServer server([](const HttpRequest&) {
    HttpReply reply;
    reply.delayMs = 5000;
    return reply;
  });
  Client client(server.Port());
  // In milliseconds, far below the server's delay of 5000. It is set on the connection before the
  // request is opened.
  DWORD timeout = 200;
  ASSERT_TRUE(
      InternetSetOptionA(client.connection, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
  ASSERT_NE(client.Open("GET", "/silent"), nullptr);
  // The server answers only after 5 seconds: a send that did not time out
  // would succeed then.
  EXPECT_FALSE(HttpSendRequestA(client.request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_TIMEOUT);
}

TEST(StandInWinInet, HttpsChecksTheCertificateAndItsHostName)
{
  TlsIdentity identity = TlsIdentity::Make("localhost");
  std::string trusted = tyn_test::TempHome() + "/localhost.pem";
  identity.WriteCertificate(trusted);
  LoopbackServer server(
      [](const HttpRequest&) {
        HttpReply reply;
        reply.body = "secret";
        return reply;
      },
      &identity);

  // An error of 0 means that the request must succeed. The cases go from no trust, to trust with
  // the wrong host name, to trust with the right one, so each failure has one cause.
  struct Case {
    const char* trust;
    const char* host;
    DWORD error;
  } cases[] = {
      {nullptr, "localhost", ERROR_INTERNET_INVALID_CA},
      {trusted.c_str(), "127.0.0.1", ERROR_INTERNET_SEC_CERT_CN_INVALID},
      {trusted.c_str(), "localhost", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // Set before the Client is made, so that its request is checked against this trust. The null
    // of the first case leaves the test's certificate untrusted.
    standin::TrustCertificateFile(c.trust);
    Client client(server.Port(), c.host);
    ASSERT_NE(client.Open("GET", "/", INTERNET_FLAG_SECURE), nullptr);
    BOOL sent = HttpSendRequestA(client.request, nullptr, 0, nullptr, 0);
    if (c.error) {
      EXPECT_FALSE(sent);
      EXPECT_EQ(GetLastError(), c.error);
    } else {
      ASSERT_TRUE(sent) << GetLastError();
      EXPECT_EQ(client.ReadBody(), "secret");
    }
  }
  // The trust is not tied to a Client, so it is put back for the tests that follow.
  standin::TrustCertificateFile(nullptr);
  // Only the trusted request came through to the server.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(StandInWinInet, RoutedPortsReachTheTestServer)
{
  LoopbackServer server([](const HttpRequest&) {
    HttpReply reply;
    reply.body = "routed";
    return reply;
  });
  // The client below asks for port 80, and the route sends it to the port that the server really
  // listens on.
  standin::RouteInternetPort(INTERNET_DEFAULT_HTTP_PORT, server.Port());
  Client client(INTERNET_DEFAULT_HTTP_PORT);
  ASSERT_NE(client.Open("GET", "/"), nullptr);
  // A failure here does not leave the test, so the routes are still cleared below.
  EXPECT_TRUE(HttpSendRequestA(client.request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(client.ReadBody(), "routed");
  standin::ClearInternetRoutes();
}

TEST(StandInWinInet, HandlesOfTheWrongKindAndErrorTexts)
{
  HINTERNET session = InternetOpenA("StandInTest", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  ASSERT_NE(session, nullptr);
  // A session stands where a connection is needed: the handle is valid but of the wrong kind,
  // which has an error of its own.
  EXPECT_EQ(HttpOpenRequestA(session, "GET", "/", nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  // A name that cannot be a host fails when the request goes out.
  HINTERNET connection =
      InternetConnectA(session, "user@example.invalid/x", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  ASSERT_NE(connection, nullptr);
  HINTERNET request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
  EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INTERNET_NAME_NOT_RESOLVED);
  EXPECT_TRUE(InternetCloseHandle(request));
  EXPECT_TRUE(InternetCloseHandle(connection));
  EXPECT_TRUE(InternetCloseHandle(session));
  // The second close of the same handle must be noticed and refused.
  EXPECT_FALSE(InternetCloseHandle(session));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);

  char text[256];
  DWORD flags = FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length = FormatMessageA(flags, GetModuleHandleA("wininet.dll"), ERROR_INTERNET_INVALID_CA, 0, text,
                                sizeof text, nullptr);
  // The text ends with a line break, and the returned length counts it but not the terminating
  // zero.
  EXPECT_EQ(std::string(text, length), "The certificate authority is invalid or incorrect\r\n");
  // The flags name the module's messages and not the system's, so a number that WinInet has no
  // text for gives a length of 0.
  EXPECT_EQ(FormatMessageA(flags, GetModuleHandleA("wininet.dll"), 5, 0, text, sizeof text, nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MR_MID_NOT_FOUND);
}

}  // namespace
