// The HTTP client against loopback servers on 127.0.0.1: the stand-in routes
// ports 80 and 443 to them. Requests, downloads, uploads, headers and
// credentials, progress, stops from the main thread, and certificate checks.
#include "core/net/HTTP.h"
#include "core/base/Error.h"

#include <gtest/gtest.h>

#include "standin/network_testing.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

#include "support/AllocationWatch.h"
#include "support/LoopbackServer.h"
#include "support/TestEngine.h"
#include "support/TempFolders.h"

namespace {

using tyn_test::HttpReply;
using tyn_test::HttpRequest;
using tyn_test::LoopbackServer;
using tyn_test::TlsIdentity;
typedef std::vector<std::string> Texts;
typedef std::chrono::steady_clock Clock;

// Reads in binary so that the bytes come back unchanged. A file that cannot be opened gives an
// empty string, which then fails the caller's comparison.
std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits until no transfer runs; false after two minutes, which only a hang
// takes (a busy machine under a sanitizer may take many seconds).
bool WaitForEnd(const TYN::cHTTPConnection& connection)
{
  auto limit = Clock::now() + std::chrono::seconds(120);
  while (!connection.GetFileComplete()) {
    if (Clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Answers with method, target and body parted by spaces, so a response shows what the server
// received. A request without a body leaves the trailing space: "GET /where ".
HttpReply Echo(const HttpRequest& request)
{
  HttpReply reply;
  reply.headers = {{"Content-Type", "text/plain"}};
  reply.body = request.method + " " + request.target + " " + request.body;
  return reply;
}

// An HTTPS server that port 443 reaches, under a certificate for the name
// that the stand-in trusts while it lives.
struct TrustedServer {
  // The name has to be the host that the test connects to, as the certificate is made out for it.
  // The folder receives the certificate file and must last as long as the trust in it.
  explicit TrustedServer(const char* name, const std::string& folder)
      : identity(TlsIdentity::Make(name)), server(Echo, &identity)
  {
    identity.WriteCertificate(folder + "/trusted.pem");
    standin::RouteInternetPort(443, server.Port());
    standin::TrustCertificateFile((folder + "/trusted.pem").c_str());
  }
  // Withdraws only the trust; the route of port 443 stays until the fixture's TearDown clears the
  // routes.
  ~TrustedServer() { standin::TrustCertificateFile(nullptr); }
  // Declared before the server, which is given its address: members are built in this order and
  // destroyed in reverse, so the identity outlives its user.
  TlsIdentity identity;
  LoopbackServer server;
};

// Gives each test a write folder, a plain HTTP server behind port 80 and captured error reports. A
// test sets the handler, runs a transfer, waits for its end and then compares the response, the
// requests the server saw and the reports.
class HTTP : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // The engine uses the system's proxy settings; these requests go direct.
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      unsetenv(name);
    standin::RouteInternetPort(80, server.Port());
    // The tests compare the report texts word for word, so reports are collected from here on and
    // fetched with TakeReports.
    TYN::SetErrorMode(1);
    tyn_test::CaptureReports(true);
  }
  void TearDown() override
  {
    // Clears the routes that tests add or replace too, such as port 443 or a port 80 pointed at
    // another server.
    standin::ClearInternetRoutes();
    tyn_test::CaptureReports(false);
  }

  // The server's thread calls the handler that the test sets.
  class Handler {
   public:
    // The lock is needed because the server's thread may be copying the old handler at this
    // moment.
    Handler& operator=(std::function<HttpReply(const HttpRequest&)> handler)
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_handler = std::move(handler);
      return *this;
    }
    HttpReply operator()(const HttpRequest& request)
    {
      // Copied under the lock and called outside it, so a running handler does not hold up an
      // assignment. A handler replaced during a request finishes on its copy, so whatever it
      // captured by reference must live until the transfer ends.
      std::function<HttpReply(const HttpRequest&)> handler;
      {
        std::lock_guard<std::mutex> hold(m_lock);
        handler = m_handler;
      }
      return handler(request);
    }

   private:
    std::mutex m_lock;
    std::function<HttpReply(const HttpRequest&)> m_handler = Echo;
  };

  tyn_test::TempFolders folders;
  Handler handler;
  // The last member, so it is destroyed first, while the handler its lambda calls still exists.
  LoopbackServer server{[this](const HttpRequest& request) { return handler(request); }};
};

TEST_F(HTTP, RequestsAreGetsWithoutPostDataAndFormPostsWithIt)
{
  TYN::cHTTPConnection connection;
  ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
  // Set once, before the loop: the header must go out with both requests.
  ASSERT_TRUE(connection.SetHeader("X-Game", "Orvane"));
  struct Case {
    const char* post;
    const char* response;
    const char* method;
    const char* contentType;
  } cases[] = {
      {"", "GET /api?x=1 ", "GET", ""},
      {"a=1&b=2", "POST /api?x=1 a=1&b=2", "POST", "application/x-www-form-urlencoded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // The page is given without a leading slash; the server sees "/api?x=1".
    ASSERT_TRUE(connection.SendRequestASync("api?x=1", c.post));
    ASSERT_TRUE(WaitForEnd(connection));
    // 1 means that a response is there, 0 that the transfer still runs, and -1 that it failed or
    // that none was made.
    ASSERT_EQ(connection.GetResponseReady(), 1);
    EXPECT_STREQ(connection.GetResponse(), c.response);
    EXPECT_STREQ(connection.GetContentType(), "text/plain");
    EXPECT_EQ(connection.GetStatusCode(), 200);
    EXPECT_EQ(connection.GetProgress(), 100.0f);
    HttpRequest seen = server.Requests().back();
    EXPECT_EQ(seen.method, c.method);
    EXPECT_EQ(seen.Header("Content-Type"), c.contentType);
    EXPECT_EQ(seen.Header("X-Game"), "Orvane");
    EXPECT_EQ(seen.Header("User-Agent"), "InternetConnection");
  }
  EXPECT_EQ(tyn_test::TakeReports(), Texts{});
}

TEST_F(HTTP, ADownloadLandsInTheWriteFolderWithAnEmptyResponse)
{
  std::string image(50000, 0);
  // The bytes run from 0 to 250 and repeat. Zeros occur throughout, so text handling would cut the
  // file short, and a period of 251 does not line up with blocks of a power of two, so a misplaced
  // block shows.
  for (size_t i = 0; i < image.size(); ++i) image[i] = char(i % 251);
  handler = [&](const HttpRequest&) {
    HttpReply reply;
    reply.headers = {{"Content-Type", "image/png"}};
    reply.body = image;
    return reply;
  };
  TYN::cHTTPConnection connection;
  ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
  // The local name counts from the write folder in spite of its leading slash.
  ASSERT_TRUE(connection.GetFile("banner.png", "/downloads/banner", ""));
  ASSERT_TRUE(WaitForEnd(connection));
  EXPECT_EQ(connection.GetResponseReady(), 1);
  // The body went to the file, so the response is an empty string and not null.
  EXPECT_STREQ(connection.GetResponse(), "");
  EXPECT_STREQ(connection.GetContentType(), "image/png");
  // Compared inside EXPECT_TRUE so that a failure does not print 50000 bytes.
  EXPECT_TRUE(ReadAll(folders.writeDir + "downloads/banner") == image);
}

TEST_F(HTTP, AMultipartUploadArrivesWhole)
{
  std::string data(45000, 0);
  // 13 and 256 share no factor, so all byte values occur, zeros and line ends among them, and the
  // upload has to carry them unchanged.
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 13);
  std::filesystem::create_directories(folders.writeDir + "uploads");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the upload opens it.
  std::ofstream(folders.writeDir + "uploads/save.zip", std::ios::binary) << data;

  TYN::cHTTPConnection connection;
  ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
  // The pair "b=" has no value and gets no part in the form; a and c do.
  ASSERT_TRUE(connection.SendFile("upload", "uploads/save.zip", "a=1&b=&c=3"));
  ASSERT_TRUE(WaitForEnd(connection));
  ASSERT_EQ(connection.GetResponseReady(), 1);

  // Each delimiter line is the boundary from the Content-Type header with two hyphens put before
  // it, and the closing one has two more after it. The file comes last, after the fields.
  const std::string expected =
      "--------------------AaB03x\r\n"
      "Content-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
      "--------------------AaB03x\r\n"
      "Content-Disposition: form-data; name=\"c\"\r\n\r\n3\r\n"
      "--------------------AaB03x\r\n"
      "Content-Disposition: form-data; name=\"myfile\"; filename=\"save.zip\"\r\n"
      "Content-Type: application/x-zip-compressed\r\n\r\n" +
      data + "\r\n--------------------AaB03x--\r\n";
  HttpRequest seen = server.Requests().back();
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.Header("Content-Type"), "multipart/form-data; boundary=------------------AaB03x");
  // The length has to cover the form's head, the file and the closing delimiter, not the file
  // alone.
  EXPECT_EQ(seen.Header("Content-Length"), std::to_string(expected.size()));
  EXPECT_EQ(seen.Header("Referer"), "The Agent");
  EXPECT_TRUE(seen.body == expected);
  EXPECT_EQ(connection.GetProgress(), 100.0f);
}

TEST_F(HTTP, TheUploadFormNamesTheFileAfterItsLastFolder)
{
  // Calls the form builder directly, without a transfer. The head it makes ends with the blank
  // line after which the file's bytes follow.
  struct Case {
    const char* post;
    const char* path;
    std::string head;
  } cases[] = {
      {"", "C:\\saves\\slot1.zip",
       "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"myfile\"; "
       "filename=\"slot1.zip\"\r\n"
       "Content-Type: application/x-zip-compressed\r\n\r\n"},
      {"k=v&=x&novalue&z=", "plain.zip",
       "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n"
       "--------------------AaB03x\r\nContent-Disposition: form-data; name=\"myfile\"; "
       "filename=\"plain.zip\"\r\n"
       "Content-Type: application/x-zip-compressed\r\n\r\n"},
  };
  for (const Case& c : cases) {
    cString head;
    TYN::MakeHTTPFormHead(c.post, c.path, head);
    EXPECT_EQ(head.GetStr(), c.head);
  }
}

TEST_F(HTTP, ProgressIsKnownOnlyWithAContentLength)
{
  for (bool length : {true, false}) {
    SCOPED_TRACE(length);
    handler = [&](const HttpRequest&) {
      HttpReply reply;
      // Ten pieces of 10000 bytes with 40 ms pauses take some 400 ms, long enough for a poll every
      // 3 ms to catch steps on the way.
      reply.body = std::string(100000, 'p');
      reply.sendLength = length;
      reply.pieceSize = 10000;
      reply.pauseMs = 40;
      return reply;
    };
    TYN::cHTTPConnection connection;
    ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
    ASSERT_TRUE(connection.SendRequestASync("paced", ""));
    std::set<float> seen;
    while (!connection.GetFileComplete()) {
      seen.insert(connection.GetProgress());
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    // At the end progress is 100 even when the total was never known.
    EXPECT_EQ(connection.GetProgress(), 100.0f);
    EXPECT_EQ(std::string(connection.GetResponse()).size(), 100000u);
    // The transfer may reach 100 between the loop's test and its reading, so that value may or may
    // not be in the set.
    seen.erase(100.0f);
    if (length) EXPECT_GT(seen.size(), 2u);  // 0 and several steps between
    else EXPECT_EQ(seen, std::set<float>{0.0f});
  }
}

TEST_F(HTTP, AnAnnouncedLengthReservesNoMoreThanTheBodyNeeds)
{
  struct Case {
    const char* name;
    int status;
    const char* length;
    std::string body;
  } cases[] = {
      {"a length past 64 bits", 200, "99999999999999999999", "short"},
      {"a length of -1 on a 204", 204, "-1", ""},
      {"a length of 4 GiB less one", 200, "4294967295", std::string(50000, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler = [&](const HttpRequest&) {
      HttpReply reply;
      reply.status = c.status;
      // Keeps the server from adding a true length of its own beside the announced one.
      reply.sendLength = false;
      reply.headers = {{"Content-Length", c.length}};
      reply.body = c.body;
      return reply;
    };
    TYN::cHTTPConnection connection;
    ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
    // Watched from before the request until the transfer has ended, so a buffer reserved when the
    // headers arrive is counted.
    tyn_test::WatchAllocations(true);
    ASSERT_TRUE(connection.SendRequestASync("announced", ""));
    ASSERT_TRUE(WaitForEnd(connection));
    tyn_test::WatchAllocations(false);
    // The bound is 8 MiB, far above the largest body here and far below 4 GiB.
    EXPECT_LT(tyn_test::LargestAllocation(), size_t(8) << 20);
    // How a body shorter than its length is reported is not judged here; the reports are only
    // cleared for the next case.
    tyn_test::TakeReports();
  }
}

TEST_F(HTTP, ADecodedBodyLongerThanItsAnnouncedLengthComesBackWhole)
{
  // One repeated letter packs into a small fraction of its size, so the decoded text runs far past
  // the length of the packed body. A buffer sized by that length has to grow.
  const std::string text(300000, 'd');
  handler = [&](const HttpRequest&) {
    HttpReply reply;
    reply.headers = {{"Content-Encoding", "gzip"}};
    reply.body = tyn_test::Gzip(text);
    return reply;
  };
  TYN::cHTTPConnection connection;
  ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
  ASSERT_TRUE(connection.SendRequestASync("zipped", ""));
  ASSERT_TRUE(WaitForEnd(connection));
  ASSERT_EQ(connection.GetResponseReady(), 1);
  EXPECT_TRUE(std::string(connection.GetResponse()) == text);
  EXPECT_EQ(connection.GetProgress(), 100.0f);
}

TEST_F(HTTP, ASlowTransferStoppedFromTheMainThreadEndsWithoutAResponse)
{
  handler = [](const HttpRequest&) {
    HttpReply reply;
    reply.body = std::string(2000, 's');
    // 100 pieces of 20 bytes, 300 ms apart.
    reply.pieceSize = 20;
    reply.pauseMs = 300;  // thirty seconds for the whole body
    return reply;
  };
  TYN::cHTTPConnection connection;
  ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
  ASSERT_TRUE(connection.SendRequestASync("slow", ""));
  // The stop comes while the body arrives: once its first piece is in.
  auto limit = Clock::now() + std::chrono::seconds(120);
  while (connection.GetProgress() == 0 && Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Fails here if the wait ran out, as a stop before any data would test something else.
  ASSERT_GT(connection.GetProgress(), 0.0f);
  EXPECT_EQ(connection.GetResponseReady(), 0);

  // A second request meanwhile is refused and changes nothing.
  EXPECT_FALSE(connection.SendRequestASync("other", ""));
  EXPECT_EQ(tyn_test::TakeReports(),
            Texts{"Cannot send HTTP whilst an async request or download is still in progress, "
                  "wait for GetHTTPResponseReady() or GetHTTPFileComplete() to return 1"});
  // Changing the host is refused too while the transfer runs. Its report is taken out so that the
  // later comparison sees only what the stop causes.
  EXPECT_FALSE(connection.SetHost("localhost", 0, nullptr, nullptr));
  tyn_test::TakeReports();

  // It ends long before the rest of the body could arrive.
  connection.Stop();
  ASSERT_TRUE(WaitForEnd(connection));
  // Shows that the stop cut the transfer short; WaitForEnd alone would also pass if the whole body
  // had arrived within its two minutes.
  EXPECT_LT(connection.GetProgress(), 100.0f);
  EXPECT_EQ(connection.GetResponseReady(), -1);
  EXPECT_EQ(connection.GetResponse(), nullptr);
  EXPECT_EQ(tyn_test::TakeReports(), Texts{"Failed to received HTTP response."});
  // The refused request for "other" never reached the server.
  EXPECT_EQ(server.Requests().size(), 1u);

  // After a stop a request needs a new connection, which the same host gives.
  EXPECT_FALSE(connection.SendRequestASync("again", ""));
  EXPECT_EQ(tyn_test::TakeReports(),
            Texts{"Cannot send HTTP request as SetHTTPHost has not been called or failed to "
                  "complete successfully"});
  handler = Echo;
  ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
  ASSERT_TRUE(connection.SendRequestASync("again", ""));
  ASSERT_TRUE(WaitForEnd(connection));
  EXPECT_STREQ(connection.GetResponse(), "GET /again ");
}

TEST_F(HTTP, AnUploadAskedToEndBetweenChunksIsAbandoned)
{
  handler = [](const HttpRequest&) { return HttpReply(); };
  // The server reads nothing until the stop, so the upload cannot end before
  // it.
  LoopbackServer lazy([](const HttpRequest&) { return HttpReply(); }, nullptr, true);
  // Replaces the fixture's route for port 80, so this test talks to the server that holds back its
  // reads.
  standin::RouteInternetPort(80, lazy.Port());
  // 20 MiB, meant to be more than the connection's buffers take while the server does not read.
  std::ofstream(folders.writeDir + "big.bin", std::ios::binary) << std::string(20 << 20, 'u');

  TYN::cHTTPConnection connection;
  ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
  ASSERT_TRUE(connection.SendFile("upload", "big.bin", ""));
  // Once the first parts went out, the rest waits for the server.
  auto limit = Clock::now() + std::chrono::seconds(120);
  while (connection.GetProgress() == 0 && Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  float before = connection.GetProgress();
  EXPECT_GT(before, 0.0f);
  // Less than 99 shows that most of the file was still unsent when the stop came.
  EXPECT_LT(before, 99.0f);
  // The terminate flag alone: the write in progress completes once the
  // server reads.
  connection.TYNThread::Stop();
  // Only after the flag is set: released earlier, the reads could let the upload run to its end.
  lazy.ReleaseReads();
  ASSERT_TRUE(WaitForEnd(connection));
  EXPECT_EQ(connection.GetResponseReady(), -1);
  // An upload that finds the flag between chunks gives its own report, unlike the stopped request
  // above.
  EXPECT_EQ(tyn_test::TakeReports(), Texts{"Could not upload file, upload aborted by user"});
}

TEST_F(HTTP, ConnectionsFollowTheHostAndItsSecureSetting)
{
  TrustedServer trusted("localhost", folders.root);
  LoopbackServer& secure = trusted.server;
  // One connection serves all the cases, so each SetHost has to replace what the one before set
  // up: first the same host again, then a new name, then the same name over HTTPS.
  TYN::cHTTPConnection connection;
  struct Case {
    const char* host;
    int secure;
    LoopbackServer* server;
  } cases[] = {{"127.0.0.1", 0, &server},
               {"127.0.0.1", 0, &server},
               {"localhost", 0, &server},
               {"localhost", 1, &secure}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + (c.secure ? " secure" : ""));
    ASSERT_TRUE(connection.SetHost(c.host, c.secure, nullptr, nullptr));
    ASSERT_TRUE(connection.SendRequestASync("where", ""));
    ASSERT_TRUE(WaitForEnd(connection));
    EXPECT_STREQ(connection.GetResponse(), "GET /where ");
    // A find at position 0 only, so the header has to start with the host but may go on with a
    // port.
    EXPECT_EQ(c.server->Requests().back().Header("Host").rfind(c.host, 0), 0u);
  }
  EXPECT_EQ(tyn_test::TakeReports(), Texts{});
}

TEST_F(HTTP, CredentialsGoOnlyOverHttps)
{
  TrustedServer trusted("127.0.0.1", folders.root);
  LoopbackServer& secure = trusted.server;
  for (int https : {1, 0}) {
    SCOPED_TRACE(https);
    // A new connection each round, so nothing of the HTTPS round can reach the plain one.
    TYN::cHTTPConnection connection;
    ASSERT_TRUE(connection.SetHost("127.0.0.1", https, "user", "pass"));
    ASSERT_TRUE(connection.SendRequestASync("private", ""));
    ASSERT_TRUE(WaitForEnd(connection));
    // The plain request is not refused: it succeeds without the credentials.
    ASSERT_EQ(connection.GetResponseReady(), 1);
    HttpRequest seen = (https ? secure : server).Requests().back();
    // Over HTTP the server must see no Authorization header at all, which reads as an empty
    // string.
    EXPECT_EQ(seen.Header("Authorization"), https ? "Basic dXNlcjpwYXNz" : "");
    // Leaving out the credentials is reported, so the caller can learn why the server may turn the
    // request down.
    EXPECT_EQ(
        tyn_test::TakeReports(),
        https ? Texts{} : Texts{"HTTP credentials are only sent over HTTPS, the request goes without them"});
  }
  standin::TrustCertificateFile(nullptr);
}

TEST_F(HTTP, ASelfSignedCertificateFailsVerification)
{
  TlsIdentity identity = TlsIdentity::Make("127.0.0.1");
  LoopbackServer secure(Echo, &identity);
  standin::RouteInternetPort(443, secure.Port());
  TYN::cHTTPConnection connection;
  ASSERT_TRUE(connection.SetHost("127.0.0.1", 1, nullptr, nullptr));
  ASSERT_TRUE(connection.SendRequestASync("secret", ""));
  ASSERT_TRUE(WaitForEnd(connection));
  EXPECT_EQ(connection.GetResponseReady(), -1);
  // No response came, so there is no status: 0.
  EXPECT_EQ(connection.GetStatusCode(), 0);
  EXPECT_EQ(
      tyn_test::TakeReports(),
      Texts{"Failed to send request with error 12045: The certificate authority is invalid or incorrect"});
  // The handshake failed before the request was sent, so neither its target nor its headers
  // reached the server.
  EXPECT_TRUE(secure.Requests().empty());
}

TEST_F(HTTP, RefusalsBeforeATransfer)
{
  TYN::cHTTPConnection connection;
  // A null host is refused without a report: the four refusals leave three texts, in the order of
  // the later calls.
  EXPECT_FALSE(connection.SetHost(nullptr, 0, nullptr, nullptr));
  EXPECT_FALSE(connection.SendRequestASync("page", ""));
  EXPECT_FALSE(connection.GetFile("page", "file", ""));
  // An empty file name is reported before the missing host is.
  EXPECT_FALSE(connection.SendFile("page", "", ""));
  EXPECT_EQ(connection.GetResponseReady(), -1);
  EXPECT_EQ(
      tyn_test::TakeReports(),
      (Texts{"Cannot send HTTP request as SetHTTPHost has not been called or failed to complete successfully",
             "Cannot send HTTP request as Connect() has not been called or failed to complete successfully",
             "Cannot send HTTP file as no upload file name has been set"}));

  // A refused connection, a missing upload file.
  standin::RouteInternetPort(80, 1);
  // With port 80 routed to port 1, where no server of the test listens, SetHost still succeeds;
  // the failure shows only once the request tries to connect.
  ASSERT_TRUE(connection.SetHost("127.0.0.1", 0, nullptr, nullptr));
  ASSERT_TRUE(connection.SendRequestASync("page", ""));
  ASSERT_TRUE(WaitForEnd(connection));
  EXPECT_EQ(connection.GetResponseReady(), -1);
  // A missing file does not make the call fail either. It returns true, and the two file reports
  // come from the transfer.
  ASSERT_TRUE(connection.SendFile("page", "missing.bin", ""));
  ASSERT_TRUE(WaitForEnd(connection));
  EXPECT_EQ(
      tyn_test::TakeReports(),
      (Texts{"Failed to send request with error 12029: A connection with the server could not be established",
             "Could not find file missing.bin", "Cannot send HTTP file, failed to open file for reading"}));
}

}  // namespace

TEST(Sockets, ReleaseShutsConnectionsDownAndClosesListeners)
{
  // Index 0 of each pair goes into a record, and index 1 stays with the test as the peer that
  // watches it.
  int pair[2], other[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, other), 0);
  auto* connection = new SocketRecord;
  connection->m_iSocket = (std::uintptr_t)pair[0];
  auto* listener = new SocketRecord;
  listener->m_iSocket = (std::uintptr_t)other[0];
  // Its socket is never set, so the release also meets a record without a connection of the test's
  // making.
  auto* closed = new SocketRecord;
  TYN::g_SocketConnections.AddItem(connection, 1);
  TYN::g_SocketConnections.AddItem(closed, 2);
  TYN::g_SocketListeners.AddItem(listener, 1);
  // The test deletes none of the records: once added they are left to the lists, which must be
  // empty afterwards.
  TYN::ReleaseSockets();

  // Both peers see their ends closed.
  char byte;
  // A read of 0 bytes is the end of the stream, which comes only when the other end was shut down
  // or closed. The sockets block, so an end left open would hang the test here instead of failing
  // it.
  EXPECT_EQ(read(pair[1], &byte, 1), 0);
  EXPECT_EQ(read(other[1], &byte, 1), 0);
  EXPECT_EQ(TYN::g_SocketConnections.GetFirst(), nullptr);
  EXPECT_EQ(TYN::g_SocketListeners.GetFirst(), nullptr);
  // Only the peers' ends are closed here; the other two belonged to the records.
  close(pair[1]);
  close(other[1]);
}
