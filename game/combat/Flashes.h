// Flashes: camera-facing billboards of explosions, sparks and exhausts.
#pragma once

struct FlashList {};
