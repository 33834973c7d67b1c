// Adverts: a banner fixed to the screen whose image an advert network names.
// A request asks the network for an advert; its answer names a click-through
// link and an image, which is downloaded into the write folder and shown on
// the advert sprite. While the sprite exists a new advert is asked for every
// 120 seconds, and a press on it opens the link in the system's browser.
//
// Nothing in this game sets the provider or asks for an advert, so the
// per-frame step stays idle.
#pragma once

#include "core/base/String.h"
#include "platform/seam/Net.h"

class cSprite;

namespace TYN {

// --- the per-frame step and the press ---

void UpdateAdvert();
// The advert's sprite, or null.
cSprite* GetAdvertSprite();
// The click-through link of the advert shown ("" when none).
const char* GetAdvertLink();
// Opens an http or https link (a text without a scheme is taken as http)
// with the system's default handler; any other link is not opened.
void OpenBrowser(const char* link);

// --- requests ---

// Asks for an advert placed by the alignments (horizontal 0 left, 1 centre,
// 2 right; vertical 0 top, 1 centre, 2 bottom) and offsets from the edge; a
// test flag above 0 asks for test adverts and shows an empty placeholder
// until the first image arrives. Nothing while a request or download runs.
void RequestAdvert(int horizontal, int vertical, int test, float offsetX, float offsetY);

// --- what the program that shows adverts sets ---

// The network's identifier of the application and the host of its request
// service; no request is made without an identifier.
void SetAdvertProvider(const char* appID, const char* host);
// A position for the sprite's top-left corner instead of the alignment, when
// both are 0 or more.
void SetAdvertPosition(float x, float y);
// The sprite's width (0 or less: the image's own, 320 for the placeholder).
void SetAdvertWidth(float width);
void SetAdvertVisible(int visible);
// Removes the sprite, its image and a request in progress.
void DeleteAdvert();
// 0 idle, 1 request running, 2 image download running, 5 advert shown.
int GetAdvertState();

// --- the network's answer ---

struct cAdvertAnswer {
  bool hasClientID = false;
  cString clientID;
  cString link;
  cString imageHost;
  cString imagePath;
};
// Reads an answer of the network's into the parts found, in order; null when
// it holds every part, else the warning that says what is missing.
const char* ParseAdvertResponse(const char* response, cAdvertAnswer& answer);

}  // namespace TYN
