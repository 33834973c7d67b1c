// The WAV reader on arbitrary bytes: it never reads outside them, the PCM it
// finds lies wholly inside the file, and an extensible format it takes has
// its whole extension, naming PCM or float samples.
#include <cstddef>
#include <cstdint>

#include "core/audio/SoundData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  cWaveFormat format;
  const unsigned char* pcm = nullptr;
  unsigned int pcmSize = 0;
  if (ReadWavData(data, size, &format, &pcm, &pcmSize)) return 0;
  if (pcm < data || pcmSize > size_t(data + size - pcm)) __builtin_trap();
  if (format.wFormatTag == kWaveFormatExtensible &&
      (format.cbSize != kWaveFormatExtensionBytes || (format.subFormat[0] != 1 && format.subFormat[0] != 3)))
    __builtin_trap();
  if (format.wFormatTag != kWaveFormatExtensible && format.cbSize != 0) __builtin_trap();
  // Touches every byte, so that a read past the input shows.
  volatile unsigned char sum = 0;
  for (unsigned int i = 0; i < pcmSize; ++i) sum = sum ^ pcm[i];
  return 0;
}
