// The spatial grid: sparse sectors keyed by the high parts of world
// positions, in which objects meet their neighbours each frame.
#pragma once

struct SpatialGrid {};
