/*
 * Fetches a banner advert over HTTP and shows it as a sprite, as a small state machine polled from
 * UpdateAdvert. RequestAdvert sends the request (state 1), ReadAnswer parses the reply and starts
 * the image download (state 2), and ShowImage puts the image on the sprite (state 5); failures go
 * back to state 0. All steps share the one cAdvertState and its single connection, which serves
 * the advert host and the image host in turn. SetAdvertProvider must come before the first
 * request, and UpdateAdvert must keep being called for anything to progress.
 */
#include "core/run/Advert.h"

#include <cctype>
#include <cstring>

#include "core/display/Display.h"
#include "core/display/Clock.h"
#include "core/net/HTTP.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "render/Image.h"
#include "scene2d/Sprite.h"

namespace TYN {

namespace {

const float kRefreshSeconds = 120.0f;
// Width over height: a 320 by 50 image has 6.4 and passes, a 300 by 250 one has 1.2 and is
// refused.
const float kMinimumAspect = 5.3f;
// Saved without an extension, because the image type is known only once the response has arrived;
// ShowImage then copies it to a name that has one.
const char kDownload[] = "/InneractiveAdvert";

struct cAdvertState {
  cString appID;
  cString host;
  cString clientID;
  // 0 is idle, 1 waits for the answer, 2 waits for the image and 5 shows it. RequestAdvert treats
  // 1 to 4 as busy.
  int state = 0;
  float lastRequestTime = 0;
  int horizontal = 1;
  int vertical = 0;
  int test = 1;
  float offsetX = 0;
  float offsetY = 0;
  // A negative value in either one means no fixed position, and the alignment and offsets apply.
  float fixedX = -1;
  float fixedY = -1;
  float width = 0;
  int visible = 1;
  cSprite* sprite = nullptr;
  cImage* image = nullptr;
  cHTTPConnection* connection = nullptr;
  cString link;
  cString imageAddress;
};

// Never destroyed: the connection's thread is not joined at exit.
cAdvertState& Advert()
{
  static cAdvertState* state = new cAdvertState;
  return *state;
}

void Warn(const char* text) { ReportWarning(cString(text)); }

void DropConnection()
{
  // Deleting the connection stops a running transfer and waits for its thread, so this call can
  // block briefly.
  delete Advert().connection;
  Advert().connection = nullptr;
}

// Called when a sprite is created, so later changes to the position or alignment do not move one
// that exists. On a 480-wide screen a 320-wide sprite gets x 80 when horizontal is 1, and 150 when
// it is 2 with an offset of 10.
void PlaceSprite(cSprite* sprite)
{
  cAdvertState& ad = Advert();
  if (ad.fixedX >= 0 && ad.fixedY >= 0) {
    sprite->SetPosition(ad.fixedX, ad.fixedY);
    return;
  }
  float width = (float)GetVirtualWidth(), height = (float)GetVirtualHeight();
  float x = ad.offsetX, y = ad.offsetY;
  if (ad.horizontal == 1) x = (width - sprite->GetWidth()) * 0.5f;
  else if (ad.horizontal == 2) x = width - sprite->GetWidth() - ad.offsetX;
  if (ad.vertical == 1) y = (height - sprite->GetHeight()) * 0.5f;
  else if (ad.vertical == 2) y = height - sprite->GetHeight() - ad.offsetY;
  sprite->SetPosition(x, y);
}

// The text between two marks, with newlines, returns and spaces trimmed from
// its ends and "&amp;" turned into "&"; false when the closing mark does not
// follow with something between.
bool TextBetween(const char* start, const char* closing, cString& out)
{
  const char* end = std::strstr(start, closing);
  if (!end || end == start) return false;
  out.SetStrN(start, (unsigned int)(end - start));
  out.Trim("\n\r ");
  out.ReplaceStr("&amp;", "&");
  return true;
}

// The image type named by a content type "image/" + type: letters and digits
// only, so that it makes a plain file extension. False for anything else.
bool ImageType(const char* contentType, cString& type)
{
  if (std::strncmp(contentType, "image/", 6) != 0) return false;
  const char* name = contentType + 6;
  const char* end = std::strchr(name, ';');
  // "image/png; q=1" gives "png", while "image/svg+xml" fails below on its plus sign.
  type.SetStrN(name, (unsigned int)(end ? end - name : std::strlen(name)));
  type.Trim(" ");
  if (type.GetLength() == 0 || type.GetLength() > 16) return false;
  for (const char* c = type.GetStr(); *c; ++c)
    if (!std::isalnum((unsigned char)*c)) return false;
  return true;
}

bool StartsCaseless(const char* text, const char* prefix)
{
  // The prefix must be in lower case, as only the text is lowered. A shorter text stops the loop
  // at its terminating zero, which matches no prefix letter.
  for (; *prefix; ++text, ++prefix)
    if (std::tolower((unsigned char)*text) != *prefix) return false;
  return true;
}

bool CopyFile(const char* from, const char* to)
{
  cFile in, out;
  if (!in.OpenToRead(from) || !out.OpenToWrite(to)) return false;
  char buffer[1000];
  int read;
  while ((read = in.ReadData(buffer, sizeof buffer)) > 0) out.WriteData(buffer, (unsigned int)read);
  return true;
}

// State 1: the answer is in. False when the step stopped early.
bool ReadAnswer()
{
  cAdvertState& ad = Advert();
  // Null after a failed transfer; the parser then gets "" and reports that no error string was
  // found.
  const char* response = ad.connection->GetResponse();
  cAdvertAnswer answer;
  const char* failure = ParseAdvertResponse(response ? response : "", answer);
  // Kept even when the parse fails later on, so that the next request can send the ID back.
  if (answer.hasClientID) ad.clientID.SetStr(answer.clientID);
  if (failure) {
    Warn(failure);
    ad.state = 0;
    return false;
  }
  ad.link.SetStr(answer.link);
  ad.imageAddress.SetStr(answer.imageHost);
  ad.imageAddress.Append("/");
  ad.imageAddress.Append(answer.imagePath);
  // The same connection object turns to the image's host. Parsing copied everything needed out of
  // the response, which GetFile frees.
  ad.connection->SetHost(answer.imageHost.GetStr(), 0, "", "");
  if (!ad.connection->GetFile(answer.imagePath.GetStr(), kDownload, "")) {
    DropConnection();
    ad.state = 0;
    return false;
  }
  ad.state = 2;
  return true;
}

// State 2: the image is in. False when the step stopped early.
bool ShowImage()
{
  cAdvertState& ad = Advert();
  cString type;
  // An empty content type, as after a request that could not be sent, ends here too.
  if (!ImageType(ad.connection->GetContentType(), type)) {
    ad.state = 0;
    return false;
  }
  cString copy(kDownload);
  copy.AppendChar('.');
  copy.Append(type);
  CopyFile(kDownload, copy.GetStr());
  cImage* image = new cImage();
  image->Load(copy.GetStr());
  // The height is tested first, which keeps a zero out of the division.
  if (image->GetHeight() <= 0 || (float)image->GetWidth() / (float)image->GetHeight() < kMinimumAspect) {
    delete image;
    ad.state = 0;
    return false;
  }

  if (ad.sprite) {
    // The sprite still points at the old image, so it lets go before that image is deleted. The
    // sprite may also be the test placeholder, which has no image yet.
    ad.sprite->SetImage(nullptr);
    delete ad.image;
    ad.image = image;
    ad.sprite->SetImage(image);
    ad.sprite->SetSize(ad.sprite->GetWidth(), -1, true);
    ad.sprite->SetVisible(ad.visible > 0 ? 1 : 0);
  } else {
    ad.image = image;
    ad.sprite = new cSprite();
    ad.sprite->SetImage(image);
    ad.sprite->SetSize(ad.width > 0 ? ad.width : -1, -1, true);
    ad.sprite->SetDepth(0);
    PlaceSprite(ad.sprite);
    ad.sprite->SetTransparency(0);
    ad.sprite->FixToScreen(1);
  }
  // The refresh interval counts from the moment the image is shown, not from the request.
  ad.lastRequestTime = GetRunTime();
  ad.state = 5;
  return true;
}

void RequestAgain()
{
  cAdvertState& ad = Advert();
  RequestAdvert(ad.horizontal, ad.vertical, ad.test, ad.offsetX, ad.offsetY);
}

}  // namespace

// Gives null on success, else the warning text. Each mark is searched from the start of the
// response, so their order does not matter, and fields filled before a failure stay in the answer.
const char* ParseAdvertResponse(const char* response, cAdvertAnswer& answer)
{
  const char* error = std::strstr(response, "Error=\"");
  if (!error) return "Failed to display ad, no error string found";
  // Seven is the length of the mark just found; the 11, 9 and 11 further down skip their marks in
  // the same way.
  error += 7;
  if (std::strncmp(error, "OK", 2) != 0 && std::strncmp(error, "House Ad", 8) != 0)
    return "Failed to display ad, invalid ad request sent";

  const char* client = std::strstr(response, "Client Id=\"");
  if (!client) return "Failed to display ad, no client ID received";
  client += 11;
  const char* clientEnd = std::strchr(client, '"');
  if (!clientEnd) return "Failed to display ad, no end to client ID found";
  answer.clientID.SetStrN(client, (unsigned int)(clientEnd - client));
  answer.hasClientID = true;

  const char* url = std::strstr(response, "<tns:URL>");
  if (!url) return "Failed to display ad, no URL found";
  if (!TextBetween(url + 9, "</tns:URL>", answer.link))
    return "Failed to display ad, no end to URL string found";

  const char* image = std::strstr(response, "<tns:Image>");
  if (!image) return "Failed to display ad, no image found";
  cString address;
  if (!TextBetween(image + 11, "</tns:Image>", address)) return "Failed to display ad, no end to image found";
  // Without the scheme, "http://".
  cString rest;
  if (address.GetLength() > 7) address.SubString(rest, 7);
  // "host/a/b.png" splits at its first slash into "host" and "a/b.png", with the slash itself
  // dropped.
  int slash = rest.FindChar('/');
  if (slash < 0) {
    answer.imageHost.SetStr(rest);
    answer.imagePath.SetStr("");
  } else {
    rest.SubString(answer.imageHost, 0, slash);
    rest.SubString(answer.imagePath, slash + 1);
  }
  return nullptr;
}

void RequestAdvert(int horizontal, int vertical, int test, float offsetX, float offsetY)
{
  cAdvertState& ad = Advert();
  // One request at a time: calls made while an answer or image is awaited are ignored, and their
  // settings are not stored.
  if (ad.state >= 1 && ad.state <= 4) return;
  if (ad.appID.GetLength() == 0) {
    Warn("Failed to create ad, no ad provider details set");
    return;
  }
  ad.horizontal = horizontal;
  ad.vertical = vertical;
  ad.test = test;
  ad.offsetX = offsetX;
  ad.offsetY = offsetY;
  ad.state = 1;

  // In test mode a placeholder without an image appears before any answer. Its shape is 320 by 50,
  // so a set width of 640 gives a height of 100.
  if (test > 0 && !ad.sprite) {
    ad.sprite = new cSprite();
    ad.sprite->SetImage(nullptr);
    float width = ad.width > 0 ? ad.width : 320.0f;
    ad.sprite->SetSize(width, width * 50.0f / 320.0f, true);
    ad.sprite->SetDepth(0);
    PlaceSprite(ad.sprite);
    ad.sprite->SetTransparency(0);
    ad.sprite->FixToScreen(1);
  }

  if (!ad.connection) ad.connection = new cHTTPConnection();
  // After an earlier advert the connection may point at an image host, so the advert host is set
  // again for each request.
  ad.connection->SetHost(ad.host.GetStr(), 0, "", "");

  cString path;
  path.Format("simpleM2M/clientRequestAd?aid=%s&v=Sm2m-2.1.0", ad.appID.GetStr());
  if (ad.clientID.GetLength() > 0) {
    path.Append("&cid=");
    path.Append(ad.clientID);
  }
  if (test > 0) path.Append("&test=true");
  path.Append("&po=");
  path.AppendInt(PlatformGetAdvertPortal());
  path.Append("&w=");
  path.AppendInt(GetDeviceWidth());
  path.Append("&h=");
  path.AppendInt(GetDeviceHeight());

  // When the start fails the connection is dropped, so the next request begins with a new one, and
  // state 0 lets it through.
  if (!ad.connection->SendRequestASync(path.GetStr(), "")) {
    Warn("Failed to get advert from Inneractive server");
    DropConnection();
    ad.state = 0;
  }
}

void UpdateAdvert()
{
  cAdvertState& ad = Advert();
  switch (ad.state) {
    case 0:
      // Without a sprite nothing is retried; the caller has to request again.
      if (!ad.sprite) return;
      if (GetRunTime() > ad.lastRequestTime + kRefreshSeconds) {
        // Set before asking, so a request that keeps failing is repeated every 120 seconds and not
        // on each call.
        ad.lastRequestTime = GetRunTime();
        RequestAgain();
      }
      break;
    case 1:
      if (!ad.connection) {
        ad.state = 0;
        return;
      }
      // Only 0 means still running. A failure gives -1 and goes on to ReadAnswer, which resets the
      // state.
      if (ad.connection->GetResponseReady() == 0) return;
      if (!ReadAnswer()) return;
      break;
    case 2:
      if (!ad.connection) {
        ad.state = 0;
        return;
      }
      if (ad.connection->GetFileComplete() == 0) return;
      if (!ShowImage()) return;
      break;
    case 5:
      // An advert shown at 100 seconds is replaced by a new request after 220.
      if (GetRunTime() > ad.lastRequestTime + kRefreshSeconds) RequestAgain();
      break;
    default:
      return;
  }
  if (ad.sprite) ad.sprite->Update(GetFrameTime());
}

cSprite* GetAdvertSprite() { return Advert().sprite; }

const char* GetAdvertLink() { return Advert().link.GetStr(); }

int GetAdvertState() { return Advert().state; }

void SetAdvertProvider(const char* appID, const char* host)
{
  Advert().appID.SetStr(appID ? appID : "");
  Advert().host.SetStr(host ? host : "");
}

void SetAdvertPosition(float x, float y)
{
  Advert().fixedX = x;
  Advert().fixedY = y;
}

// Zero or less means no width was chosen. The value is used when a sprite is created, and an
// existing sprite keeps its size.
void SetAdvertWidth(float width) { Advert().width = width; }

void SetAdvertVisible(int visible)
{
  Advert().visible = visible;
  if (Advert().sprite) Advert().sprite->SetVisible(visible > 0 ? 1 : 0);
}

void DeleteAdvert()
{
  cAdvertState& ad = Advert();
  // The connection goes first, ending any transfer, and the sprite goes before the image it points
  // at. Provider, alignment and width are kept, so RequestAdvert can start over.
  DropConnection();
  delete ad.sprite;
  ad.sprite = nullptr;
  delete ad.image;
  ad.image = nullptr;
  ad.link.SetStr("");
  ad.imageAddress.SetStr("");
  ad.clientID.SetStr("");
  ad.lastRequestTime = 0;
  ad.state = 0;
}

void OpenBrowser(const char* link)
{
  if (!link || !*link) return;
  cString url(link);
  if (!std::strchr(link, ':')) url.Prepend("http://");
  const char* text = url.GetStr();
  if (StartsCaseless(text, "http://") || StartsCaseless(text, "https://")) PlatformOpenBrowser(text);
}

}  // namespace TYN
