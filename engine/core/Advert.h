// Adverts.
#pragma once

class cSprite;

namespace TYN {
// Per-frame state step.
void UpdateAdvert();
// The advert's sprite, or null.
cSprite* GetAdvertSprite();
}  // namespace TYN
