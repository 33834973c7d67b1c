// The sound memblock reader on arbitrary bytes: it reads nothing outside them,
// and a block it accepts holds every frame its header declares.
#include <cstddef>
#include <cstdint>

#include "core/audio/SoundData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0xFFFFFFFFu) return 0;
  cWaveFormat format;
  unsigned int pcmSize = 0;
  if (ReadSoundMemblock(data, unsigned(size), &format, &pcmSize) != cSoundMemblockCheck::kOk) return 0;
  if (kSoundMemblockHeader + uint64_t(pcmSize) > size) __builtin_trap();
  if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) __builtin_trap();
  return 0;
}
