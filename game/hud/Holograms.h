// The holographic display: a station's name sign, rendered from a HUD panel
// onto a plane and lit by a point light that follows the station.
#pragma once

struct HoloLight {};
struct HoloDisplay {};
