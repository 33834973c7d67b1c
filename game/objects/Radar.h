// The radar: the contacts near the player's ship this frame and the drive
// status the HUD derives from them.
#pragma once

struct Radar {};
