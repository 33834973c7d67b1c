#include "core/audio/SoundData.h"

#include <algorithm>
#include <cstring>

namespace {

std::uint16_t Read16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t Read32(const unsigned char* p)
{
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

// A little-endian field of a block that may end before it; missing bytes are 0.
std::uint32_t ReadPartial(const unsigned char* data, unsigned int size, unsigned int offset,
                          unsigned int bytes)
{
  std::uint32_t value = 0;
  for (unsigned int i = 0; i < bytes && offset + i < size; ++i)
    value |= std::uint32_t(data[offset + i]) << (8 * i);
  return value;
}

// Walks the chunks from `at` to the one with the ID: at is then its body and
// size its declared size. Every other chunk is skipped with its pad byte;
// false when the file ends first.
bool FindChunk(const unsigned char* file, std::size_t fileSize, std::size_t& at, const char* id,
               std::uint32_t& size)
{
  while (fileSize - at >= 8) {
    std::uint32_t declared = Read32(file + at + 4);
    bool match = std::memcmp(file + at, id, 4) == 0;
    at += 8;
    if (match) {
      size = declared;
      return true;
    }
    std::uint64_t skip = std::uint64_t(declared) + (declared & 1);
    if (skip > fileSize - at) return false;
    at += std::size_t(skip);
  }
  return false;
}

// The GUID of an extensible format's sub-format, after its first two bytes,
// which hold the tag of the plain format (1 PCM, 3 float).
const unsigned char kSubFormatBase[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The extension of an extensible format from the fmt chunk's body (of
// `chunk` bytes, `available` of them in the file) into the format; the
// loader's message when it is not there or names other samples than PCM or
// float.
const char* ReadExtension(const unsigned char* body, std::uint32_t chunk, std::size_t available,
                          cWaveFormat* format)
{
  constexpr unsigned kBody = 18 + kWaveFormatExtensionBytes;
  if (chunk < kBody || available < kBody || Read16(body + 16) < kWaveFormatExtensionBytes)
    return " - sub chunk size too small";
  const unsigned char* guid = body + 24;
  std::uint16_t tag = Read16(guid);
  if ((tag != 1 && tag != 3) || std::memcmp(guid + 2, kSubFormatBase, sizeof kSubFormatBase) != 0)
    return " - Unsupported sub format of an extensible format, expected PCM or IEEE float";
  format->cbSize = kWaveFormatExtensionBytes;
  format->wValidBitsPerSample = Read16(body + 18);
  format->dwChannelMask = Read32(body + 20);
  std::memcpy(format->subFormat, guid, sizeof format->subFormat);
  return nullptr;
}

}  // namespace

const char* ReadWavData(const unsigned char* file, std::size_t size, cWaveFormat* format,
                        const unsigned char** pcm, unsigned int* pcmSize)
{
  if (size < 4 || std::memcmp(file, "RIFF", 4) != 0) return " - Not a RIFF file";
  if (size < 12 || std::memcmp(file + 8, "WAVE", 4) != 0) return " - Not a WAVE file";

  std::size_t at = 12;
  std::uint32_t chunk = 0;
  if (!FindChunk(file, size, at, "fmt ", chunk))
    return " - Unrecognised sub chunk data format, expected 'fmt '";
  if (chunk < 16 || size - at < 16) return " - sub chunk size too small";
  cWaveFormat read;
  read.wFormatTag = Read16(file + at);
  read.nChannels = Read16(file + at + 2);
  read.nSamplesPerSec = Read32(file + at + 4);
  read.nAvgBytesPerSec = Read32(file + at + 8);
  read.nBlockAlign = Read16(file + at + 12);
  read.wBitsPerSample = Read16(file + at + 14);
  read.cbSize = 0;
  if (read.wFormatTag == kWaveFormatExtensible) {
    if (const char* ending = ReadExtension(file + at, chunk, size - at, &read)) return ending;
  }
  std::uint64_t rest = std::uint64_t(chunk) + (chunk & 1);
  at += std::size_t(std::min<std::uint64_t>(rest, size - at));

  if (!FindChunk(file, size, at, "data", chunk)) return " - Could not find 'data' header";
  *format = read;
  *pcm = file + at;
  *pcmSize = unsigned(std::min<std::uint64_t>(chunk, size - at));
  return nullptr;
}

cSoundMemblockCheck ReadSoundMemblock(const unsigned char* data, unsigned int size, cWaveFormat* format,
                                      unsigned int* pcmSize)
{
  int channels = std::int16_t(ReadPartial(data, size, 0, 2));
  int bits = std::int16_t(ReadPartial(data, size, 2, 2));
  int rate = std::int32_t(ReadPartial(data, size, 4, 4));
  int frames = std::int32_t(ReadPartial(data, size, 8, 4));
  if (channels != 1 && channels != 2) return cSoundMemblockCheck::kChannels;
  if (bits != 8 && bits != 16) return cSoundMemblockCheck::kBits;
  if (rate <= 0) return cSoundMemblockCheck::kRate;

  cWaveFormat read;
  read.wFormatTag = 1;  // PCM
  read.nChannels = std::uint16_t(channels);
  read.wBitsPerSample = std::uint16_t(bits);
  read.nSamplesPerSec = std::uint32_t(rate);
  read.nBlockAlign = std::uint16_t(channels * (bits / 8));
  read.nAvgBytesPerSec = read.nSamplesPerSec * read.nBlockAlign;
  read.cbSize = 0;
  *format = read;
  std::int64_t bytes = std::int64_t(read.nBlockAlign) * frames;
  *pcmSize = bytes > 0 ? unsigned(std::min<std::int64_t>(bytes, 0xFFFFFFFFu)) : 0;
  if (frames < 0 || kSoundMemblockHeader + std::uint64_t(bytes) > size) return cSoundMemblockCheck::kShort;
  return cSoundMemblockCheck::kOk;
}
