// The records of the game object's combat state: shots, laser beams,
// explosion flashes, the spatial grid and the radar. They gain their fields
// with the flight and combat code.
#pragma once

struct Shot {};
struct BeamRecord {};
struct FlashList {};
struct SpatialGrid {};
struct Radar {};
