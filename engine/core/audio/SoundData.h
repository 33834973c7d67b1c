// The two forms in which sounds arrive: WAV (RIFF) files and sound memblocks.
// Both readers take the bytes as they are and never read outside them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/seam/Sound.h"

// Reads a WAV file held in memory: the "RIFF" and "WAVE" tags, then the
// chunks up to "fmt " and from there up to "data". On success the format and
// the PCM bytes (pointing into the file) are set and the result is null;
// otherwise the result is the ending of the loader's message, such as
// " - Not a RIFF file". A chunk of odd size is followed by a pad byte; a data
// chunk cut short by the end of the file holds the bytes that are there. The
// format's fields are taken as the file has them, with no extra bytes but
// those of the extensible form (WAVE_FORMAT_EXTENSIBLE), whose 22 must be
// there and name PCM or IEEE float samples.
const char* ReadWavData(const unsigned char* file, std::size_t size, cWaveFormat* format,
                        const unsigned char** pcm, unsigned int* pcmSize);

// A sound memblock: 16-bit channels (1 or 2), 16-bit bits per sample (8 or
// 16), 32-bit samples per second (above 0) and 32-bit frame count, all
// little-endian and signed, then the frames from byte 12 on.
constexpr unsigned int kSoundMemblockHeader = 12;

enum class cSoundMemblockCheck { kOk, kChannels, kBits, kRate, kShort };

// Checks the header in the order channels, bits, rate, and then that the
// frames it declares are all in the block (kShort otherwise; a negative frame
// count is never there). Header bytes missing from a short block read as 0.
// Whenever the header itself is valid, the format and the PCM size (block
// align x frames) are set.
cSoundMemblockCheck ReadSoundMemblock(const unsigned char* data, unsigned int size, cWaveFormat* format,
                                      unsigned int* pcmSize);
