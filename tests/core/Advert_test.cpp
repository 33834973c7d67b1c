// Adverts: the network's answer read from canned texts, the placement of the
// sprite, the whole round of request, image download and display against a
// loopback server, the refresh after 120 seconds, and the links opened.
#include "core/run/Advert.h"

// The Windows headers come before libjpeg's.
#include "standin/network_testing.h"
#include "standin/shell_testing.h"

#include "render/ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/display/Display.h"
#include "core/run/FrameDriver.h"
#include "render/Image.h"
#include "scene2d/Sprite.h"
#include "support/LoopbackServer.h"
#include "support/TestEngine.h"
#include "support/TempFolders.h"

namespace {

using tyn_test::HttpReply;
using tyn_test::HttpRequest;
using tyn_test::LoopbackServer;
// Checks adverts at two levels: the parser alone, fed canned answers, and the whole request cycle,
// driven by calling UpdateAdvert until a given state is reached. For the second, the Adverts
// fixture sends port 80 to a loopback server whose Serve hands out the answer and images the test
// has set. A test sets those first, then calls RequestAdvert and StepUntil, and afterwards looks
// at the sprite, the reports, the saved files and the request targets. The fixture's lock guards
// what the server reads, and the engine's time is g_now, which moves when a test advances it.
typedef std::vector<std::string> Texts;

// Binary mode keeps the bytes as they are, so image files can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The arguments are pasted in without escaping, so a caller writes &amp; itself and can put blanks
// and line breaks around a value to test the trimming.
std::string Answer(const std::string& error, const std::string& client, const std::string& url,
                   const std::string& image)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tns:Response Error=\"" + error +
         "\" Version=\"Sm2m-2.1.0\" xmlns:tns=\"urn:ads\">\n<tns:Client Id=\"" + client +
         "\"></tns:Client>\n<tns:Ad><tns:URL>" + url + "</tns:URL><tns:Image>" + image +
         "</tns:Image></tns:Ad>\n</tns:Response>";
}

// The failing cases cut the answer off one part later each time, so each message shows how far the
// parser got. A client ID that was read stays in the answer even when a later part is missing, as
// with c4 to c8.
TEST(AdvertAnswer, PartsAreReadInOrderAndEachMissingOneIsNamed)
{
  struct Case {
    std::string text;
    // Null when the parse should succeed; EXPECT_STREQ takes two null pointers as equal and a null
    // against a text as different.
    const char* failure;
    // A null client means that no ID may have been read. Members left out of a case are null as
    // well.
    const char *client, *link, *host, *path;
  } cases[] = {
      {Answer("OK", "c1", "\n  http://example.com/go?a=1&amp;b=2 \r\n",
              " http://img.example.com/ads/b.png?s=1&amp;t=2 "),
       nullptr, "c1", "http://example.com/go?a=1&b=2", "img.example.com", "ads/b.png?s=1&t=2"},
      {Answer("House Ad", "c2", "l", "http://hostonly"), nullptr, "c2", "l", "hostonly", ""},
      {Answer("OK", "c3", "l", "short"), nullptr, "c3", "l", "", ""},
      {Answer("Failure", "c", "l", "i"), "Failed to display ad, invalid ad request sent", nullptr},
      {"<tns:Response>nothing</tns:Response>", "Failed to display ad, no error string found", nullptr},
      {"Error=\"OK\" <tns:URL>l</tns:URL>", "Failed to display ad, no client ID received", nullptr},
      {"Error=\"OK\" Client Id=\"abc", "Failed to display ad, no end to client ID found", nullptr},
      {"Error=\"OK\" Client Id=\"c4\"", "Failed to display ad, no URL found", "c4"},
      {Answer("OK", "c5", "", "http://h/p"), "Failed to display ad, no end to URL string found", "c5"},
      {"Error=\"OK\" Client Id=\"c6\" <tns:URL>open", "Failed to display ad, no end to URL string found",
       "c6"},
      {"Error=\"OK\" Client Id=\"c7\" <tns:URL>l</tns:URL>", "Failed to display ad, no image found", "c7"},
      {Answer("OK", "c8", "l", ""), "Failed to display ad, no end to image found", "c8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TYN::cAdvertAnswer answer;
    const char* failure = TYN::ParseAdvertResponse(c.text.c_str(), answer);
    EXPECT_STREQ(failure, c.failure);
    EXPECT_EQ(answer.hasClientID, c.client != nullptr);
    if (c.client) {
      EXPECT_STREQ(answer.clientID.GetStr(), c.client);
    }
    // A failing case has no expected link, host or path, so comparing them with the null pointers
    // in the table would fail.
    if (c.failure) continue;
    EXPECT_STREQ(answer.link.GetStr(), c.link);
    EXPECT_STREQ(answer.imageHost.GetStr(), c.host);
    EXPECT_STREQ(answer.imagePath.GetStr(), c.path);
  }
}

// The engine clock, moved by the test.
long long g_now = 0;
// A rate of 1000000 ticks a second makes g_now a count of microseconds, the factor AdvanceSeconds
// uses: 119 seconds add 119000000 ticks. The third callback does nothing.
const TYN::cClockSource kClock = {[] { return g_now; }, [] { return 1000000LL; }, [](unsigned int) {}};
void AdvanceSeconds(double seconds) { g_now += (long long)(seconds * 1000000.0); }

// The advert's server: answers and images by path, and what was asked.
class Adverts : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Proxy settings from the environment could lead the requests away from the loopback server.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
    // The image addresses in the answers name no port and so mean port 80; the route brings them
    // to the port the server really listens on.
    standin::RouteInternetPort(80, server.Port());
    // The clock is replaced before the timer starts, so that the timer begins at g_now. TearDown
    // keeps the same order to return to the real clock.
    TYN::SetClockSource(&kClock);
    TYN::PlatformStartTimer();
    // Placement is worked out in the 1024 x 768 virtual units, while the 1280 x 800 device size
    // turns up as w and h in the request.
    TYN::SetVirtualResolution(1024, 768);
    TYN::UpdateDeviceSize(1280, 800);
    TYN::SetAdvertProvider("APPID", "127.0.0.1");
    TYN::SetErrorMode(1);
    tyn_test::CaptureReports(true);
  }
  void TearDown() override
  {
    // The advert and its settings outlive the fixture object, so they are put back here: position
    // -1, -1 and width 0 stand for not given.
    TYN::DeleteAdvert();
    TYN::SetAdvertPosition(-1, -1);
    TYN::SetAdvertWidth(0);
    TYN::SetAdvertProvider("", "");
    standin::ClearInternetRoutes();
    TYN::SetClockSource(nullptr);
    TYN::PlatformStartTimer();
    tyn_test::CaptureReports(false);
  }

  // Runs the per-frame step until the state is reached; false after a
  // minute, which only a hang takes.
  bool StepUntil(int state)
  {
    // The limit uses the real steady clock, because the engine's clock stands still while stepping
    // and would never reach it.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The state is looked at before each step, so a state already reached returns at once, and one
    // that lasts a single step is still noticed.
    while (TYN::GetAdvertState() != state) {
      if (std::chrono::steady_clock::now() > limit) return false;
      TYN::UpdateAdvert();
      // A real pause, which gives the server time to answer between steps.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  void SetAnswer(const std::string& text)
  {
    std::lock_guard<std::mutex> guard(lock);
    answer = text;
  }
  void SetImage(const std::string& path, const std::string& type, const std::string& bytes)
  {
    std::lock_guard<std::mutex> guard(lock);
    images[path] = {type, bytes};
  }

  HttpReply Serve(const HttpRequest& request)
  {
    std::lock_guard<std::mutex> guard(lock);
    HttpReply reply;
    // A prefix match: the query is left for the tests to check through Targets. Other targets are
    // looked up whole, query included, and get a 404 when no image was set.
    if (request.target.rfind("/simpleM2M/clientRequestAd?", 0) == 0) {
      reply.body = answer;
      return reply;
    }
    auto image = images.find(request.target);
    if (image == images.end()) {
      reply.status = 404;
      reply.reason = "Not Found";
      return reply;
    }
    reply.headers = {{"Content-Type", image->second.first}};
    reply.body = image->second.second;
    return reply;
  }

  // Full targets with their queries, so a test can check both what was asked and how many requests
  // were made.
  std::vector<std::string> Targets()
  {
    std::vector<std::string> targets;
    for (const HttpRequest& request : server.Requests()) targets.push_back(request.target);
    return targets;
  }

  tyn_test::TempFolders folders;
  std::mutex lock;  // the answer and the images, which the server reads
  // Until a test calls SetAnswer, a round ends with the report "Failed to display ad, invalid ad
  // request sent".
  std::string answer = Answer("Failure", "", "", "");
  std::map<std::string, std::pair<std::string, std::string>> images;  // path: content type, bytes
  // Declared last, so it is built after the lock, answer and images that Serve uses, and destroyed
  // before them.
  LoopbackServer server{[this](const HttpRequest& request) { return Serve(request); }};
};

// Alignment 0 is left or top, 1 centred and 2 right or bottom; offsets count inward from the edge.
// A width of 640 doubles the 320 x 50 size, so the fourth case gives x = 1024 - 640 - 10 = 374 and
// y = 768 - 100 - 20 = 648.
TEST_F(Adverts, ThePlaceholderIsPlacedByAlignmentOffsetsWidthOrPosition)
{
  struct Case {
    int horizontal, vertical;
    float offsetX, offsetY, width, fixedX, fixedY;
    float x, y, w, h;
  } cases[] = {
      {2, 0, 10, 0, 0, -1, -1, 694, 0, 320, 50},    // 1024 - 320 - 10
      {1, 1, 0, 0, 0, -1, -1, 352, 359, 320, 50},   // centred both ways
      {0, 2, 15, 20, 0, -1, -1, 15, 698, 320, 50},  // 768 - 50 - 20
      {2, 2, 10, 20, 640, -1, -1, 374, 648, 640, 100},
      {1, 0, 0, 0, 0, 100, 200, 100, 200, 320, 50},  // the position wins
      {1, 0, 0, 0, 0, 100, -1, 352, 0, 320, 50},     // only with both 0 or more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // Width and position are set anew for every case, before the request that places the sprite,
    // so nothing carries over from the previous case.
    TYN::SetAdvertWidth(c.width);
    TYN::SetAdvertPosition(c.fixedX, c.fixedY);
    // The third argument, 1, makes the sprite exist at once, still without an image. With 0, as in
    // the next test, there is none at this point.
    TYN::RequestAdvert(c.horizontal, c.vertical, 1, c.offsetX, c.offsetY);
    cSprite* sprite = TYN::GetAdvertSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->GetX(), c.x);
    EXPECT_FLOAT_EQ(sprite->GetY(), c.y);
    EXPECT_FLOAT_EQ(sprite->GetWidth(), c.w);
    EXPECT_FLOAT_EQ(sprite->GetHeight(), c.h);
    EXPECT_EQ(sprite->GetDepth(), 0);
    EXPECT_EQ(sprite->GetImage(), nullptr);
    EXPECT_EQ(TYN::GetAdvertState(), 1);
    // Ends the running request; the next case's request would be ignored otherwise.
    TYN::DeleteAdvert();
  }
}

// With an empty first provider value the request is reported and the state stays 0, so nothing is
// sent.
TEST_F(Adverts, RequestsNeedAProviderAndWaitForTheOneRunning)
{
  TYN::SetAdvertProvider("", "127.0.0.1");
  TYN::RequestAdvert(1, 0, 0, 0, 0);
  EXPECT_EQ(tyn_test::TakeReports(), Texts{"Failed to create ad, no ad provider details set"});
  EXPECT_EQ(TYN::GetAdvertState(), 0);

  TYN::SetAdvertProvider("APPID", "127.0.0.1");
  TYN::RequestAdvert(1, 0, 0, 0, 0);
  TYN::RequestAdvert(2, 2, 1, 5, 5);  // ignored while the first runs
  EXPECT_EQ(TYN::GetAdvertSprite(), nullptr);
  ASSERT_TRUE(StepUntil(0));
  // Exactly one target, so the second call sent nothing. It also lacks test=true, which the second
  // call's third argument would have brought.
  EXPECT_EQ(Targets(), Texts{"/simpleM2M/clientRequestAd?aid=APPID&v=Sm2m-2.1.0&po=642&w=1280&h=800"});
  EXPECT_EQ(tyn_test::TakeReports(), Texts{"Failed to display ad, invalid ad request sent"});
}

// An image/png type gives the saved file a second copy with that ending. None of these types may
// do so, and above all a type holding a path must not reach another file in the folder.
TEST_F(Adverts, OnlyAPlainImageTypeNamesTheCopy)
{
  std::filesystem::create_directories(folders.writeDir);
  // Written beforehand, so that an overwrite would show in its contents.
  std::ofstream(folders.writeDir + "rp.pck") << "the resource pack";
  for (const char* type : {"image/../rp.pck", "image/svg+xml", "text/html", "image/"}) {
    SCOPED_TRACE(type);
    SetAnswer(Answer("OK", "c1", "http://example.com/", "http://127.0.0.1/banner"));
    SetImage("/banner", type, "not an image");
    TYN::RequestAdvert(1, 0, 0, 0, 0);
    // Passing through state 2 shows that the round got beyond the request for the answer before it
    // ended; state 0 alone would not tell the two apart.
    ASSERT_TRUE(StepUntil(2));
    ASSERT_TRUE(StepUntil(0));
    EXPECT_EQ(TYN::GetAdvertSprite(), nullptr);
    EXPECT_EQ(tyn_test::TakeReports(), Texts{});
  }
  EXPECT_EQ(ReadAll(folders.writeDir + "rp.pck"), "the resource pack");
  std::vector<std::string> files;
  for (auto& item : std::filesystem::directory_iterator(folders.writeDir))
    files.push_back(item.path().filename().string());
  // A directory iterator promises no order, so the names are sorted before the comparison.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (Texts{"InneractiveAdvert", "rp.pck"}));
}

// One flat colour, 200 in all four channels; the tests care about the size and the encoded bytes.
// 320 x 50 makes 64000 bytes of pixels.
tyn_test::Bytes Banner(int width, int height)
{
  tyn_test::Bytes pixels(size_t(width) * size_t(height) * 4, 200);
  return tyn_test::EncodeRGBA(width, height, pixels);
}

TEST_F(Adverts, ARoundShowsTheImageAndEvery120SecondsAnotherIsAskedFor)
{
  TYN_REQUIRE_DISPLAY();
  ASSERT_TRUE(tyn_test::StartGL());
  tyn_test::Bytes wide = Banner(320, 50), tall = Banner(300, 250);
  const std::string wideBytes(wide.begin(), wide.end());
  SetImage("/ads/wide.png", "image/png", wideBytes);
  SetImage("/ads/tall.png", "image/png", std::string(tall.begin(), tall.end()));
  SetAnswer(
      Answer("OK", "abc123", " http://example.com/click?a=1&amp;b=2 ", "http://127.0.0.1/ads/wide.png"));

  TYN::RequestAdvert(2, 0, 1, 10, 0);
  cSprite* sprite = TYN::GetAdvertSprite();
  ASSERT_NE(sprite, nullptr);
  ASSERT_TRUE(StepUntil(5));
  // The image goes into the placeholder sprite, so a pointer taken before the download stays good.
  EXPECT_EQ(TYN::GetAdvertSprite(), sprite);
  ASSERT_NE(sprite->GetImage(), nullptr);
  EXPECT_EQ(sprite->GetImage()->GetWidth(), 320);
  EXPECT_EQ(sprite->GetImage()->GetHeight(), 50);
  EXPECT_FLOAT_EQ(sprite->GetX(), 694);
  EXPECT_FLOAT_EQ(sprite->GetWidth(), 320);
  EXPECT_FLOAT_EQ(sprite->GetHeight(), 50);
  EXPECT_STREQ(TYN::GetAdvertLink(), "http://example.com/click?a=1&b=2");
  EXPECT_EQ(Targets(),
            (Texts{"/simpleM2M/clientRequestAd?aid=APPID&v=Sm2m-2.1.0&test=true&po=642&w=1280&h=800",
                   "/ads/wide.png"}));
  std::string saved = ReadAll(folders.writeDir + "InneractiveAdvert.png");
  // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
  EXPECT_TRUE(saved == wideBytes);
  EXPECT_TRUE(ReadAll(folders.writeDir + "InneractiveAdvert") == saved);

  // Nothing new before 120 seconds have passed.
  AdvanceSeconds(119);
  TYN::UpdateAdvert();
  EXPECT_EQ(TYN::GetAdvertState(), 5);

  // The next answer's image is of the wrong shape: the first one stays.
  SetAnswer(Answer("OK", "abc124", "http://example.com/other", "http://127.0.0.1/ads/tall.png"));
  // 119 + 2 = 121 seconds, past the limit of 120. The time spent in StepUntil does not count,
  // since g_now did not move.
  AdvanceSeconds(2);
  TYN::UpdateAdvert();
  EXPECT_EQ(TYN::GetAdvertState(), 1);
  ASSERT_TRUE(StepUntil(0));
  // The third request of the test. It carries cid=abc123, the client ID from the first answer,
  // which the very first request could not have.
  EXPECT_EQ(server.Requests().at(2).target,
            "/simpleM2M/clientRequestAd?aid=APPID&v=Sm2m-2.1.0&cid=abc123&test=true&po=642&w=1280&h=800");
  // The refused 300 x 250 image leaves the sprite and its 50 high picture in place, and no report
  // is made.
  EXPECT_EQ(sprite->GetImage()->GetHeight(), 50);
  EXPECT_EQ(tyn_test::TakeReports(), Texts{});
}

// Global because the hook is a plain function pointer and cannot carry a test's own state.
std::vector<std::string> g_launches;
HINSTANCE RecordLaunch(const char* operation, const char* file, const char* parameters)
{
  g_launches.push_back(std::string(operation ? operation : "") + " " + (file ? file : ""));
  // ShellExecute signals success with a value above 32.
  return reinterpret_cast<HINSTANCE>(33);
}

TEST(OpenBrowser, OnlyWebLinksAreOpenedAndABareNameIsTakenAsHttp)
{
  standin::SetShellExecuteHook(RecordLaunch);
  struct Case {
    const char* link;
    const char* opened;
  } cases[] = {
      {"", nullptr},
      {"example.com/page", "open http://example.com/page"},
      {"http://example.com", "open http://example.com"},
      {"HTTPS://Example.com/x?y=1", "open HTTPS://Example.com/x?y=1"},
      {"ftp://example.com/file", nullptr},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"--help", "open http://--help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    g_launches.clear();
    TYN::OpenBrowser(c.link);
    // Comparing the whole list also catches a second launch; a null in the table expects none.
    EXPECT_EQ(g_launches, c.opened ? Texts{c.opened} : Texts{});
  }
  standin::SetShellExecuteHook(nullptr);
}

}  // namespace
