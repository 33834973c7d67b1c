// Shots in flight (lasers and target probes) and the laser beams of a frame.
#pragma once

struct Shot {};
struct BeamRecord {};
