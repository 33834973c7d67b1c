// Adverts.
#pragma once

class cSprite;

namespace TYN {
// Per-frame state step.
void UpdateAdvert();
// The advert's sprite, or null.
cSprite* GetAdvertSprite();
// The click-through link of the advert shown ("" when none).
const char* GetAdvertLink();
// Opens a web link with the system's default handler.
void OpenBrowser(const char* link);
}  // namespace TYN
