// The OGG reader on arbitrary bytes, from memory through the same callbacks
// the music reads its files with: the stream opens or is refused, and every
// chunk decodes inside the decode buffer, also after the seeks a loop makes.
#include <cstddef>
#include <cstdint>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/audio/Music.h"

namespace {

constexpr int kMostChunks = 64;

void DecodeChunks(OggVorbis_File* decoder, std::int64_t total, int chunks)
{
  for (int i = 0; i < chunks; ++i) {
    int last = cMusicOGG::DecodeChunk(decoder, int(cMusicOGG::kChunkBytes), total);
    if (cMusicOGG::m_iDecodedBytes > cMusicOGG::kChunkBytes) __builtin_trap();
    if (last <= 0) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0xFFFFFFFFu) return 0;
  cOggSource source;
  source.SetData(data, unsigned(size));
  OggVorbis_File decoder;
  if (OpenOggStream(&decoder, &source) != 0) return 0;
  std::int64_t total = ov_pcm_total(&decoder, -1);
  DecodeChunks(&decoder, total, kMostChunks);
  // The music's own seeks: back to the start, as a stop or a loop does, and
  // to the middle, as a seek does.
  cMusicOGG::SeekTime(&decoder, total, 0);
  DecodeChunks(&decoder, total, 2);
  cMusicOGG::SeekSample(&decoder, total, total / 2);
  DecodeChunks(&decoder, total, 2);
  ov_clear(&decoder);
  return 0;
}
