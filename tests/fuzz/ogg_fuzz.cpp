// The OGG reader on arbitrary bytes, from memory through the same callbacks
// the music reads its files with: the stream opens or is refused, its setup
// headers are read again and checked as the music checks them at load (a
// stream that fails is refused, and never decoded), and every chunk decodes
// inside the decode buffer, also after the seeks a loop makes.
// A music on the bytes then goes through the operations that seek and ask
// for its position: play, play again, seek, a loop's pass ends and stop.
// vorbisfile is the system's library, which the sanitizers do not see into:
// its time is asked through a check, linked in place of it (--wrap), that the
// decoder has a sample position. After a failed seek it has none, and the
// time is read from before the decoder's list of streams.
#include <cmath>
#include <cstddef>
#include <cstdint>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/audio/Music.h"
#include "core/audio/VorbisSetup.h"
#include "fuzz/FuzzSupport.h"
#include "platform/seam/Time.h"

extern "C" double __real_ov_time_tell(OggVorbis_File* decoder);
extern "C" double __wrap_ov_time_tell(OggVorbis_File* decoder)
{
  FUZZ_CHECK(ov_pcm_tell(decoder) >= 0);
  return __real_ov_time_tell(decoder);
}

namespace {

constexpr int kMostChunks = 64;

// From the sample, as counted from the stream's first.
void DecodeChunks(OggVorbis_File* decoder, std::int64_t total, int chunks, std::int64_t sample)
{
  for (int i = 0; i < chunks; ++i) {
    int last = cMusicOGG::DecodeChunk(decoder, int(cMusicOGG::kChunkBytes), total, &sample);
    if (cMusicOGG::m_iDecodedBytes > cMusicOGG::kBufferBytes) __builtin_trap();
    if (last <= 0) break;
  }
}

// The position a music answers after a play, a seek or a stop lies inside
// its stream; while it plays, the time played is added to it.
void CheckPosition(cMusicOGG* music, bool played)
{
  const float position = music->GetPosition();
  FUZZ_CHECK(position >= 0 && std::isfinite(position));
  if (!played) FUZZ_CHECK(position <= music->GetDuration());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool kStarted = [] {
    tyn_fuzz::TempHome();
    TYN::PlatformStartTimer();
    return true;
  }();
  (void)kStarted;
  if (size > 0xFFFFFFFFu) return 0;
  cOggSource source;
  source.SetData(data, unsigned(size));
  OggVorbis_File decoder;
  if (OpenOggStream(&decoder, &source) != 0) return 0;
  // Every header that the open took is read again.
  const cVorbisSetupCheck setup = CheckVorbisSetups(&decoder, &source);
  FUZZ_CHECK(setup != cVorbisSetupCheck::kUnread);
  if (setup == cVorbisSetupCheck::kUndecodable) {
    ov_clear(&decoder);
    FUZZ_CHECK(cMusicOGG::OpenData(data, unsigned(size)) == nullptr);
    return 0;
  }
  std::int64_t total = ov_pcm_total(&decoder, -1);
  const vorbis_info* info = ov_info(&decoder, -1);
  // What a music is made on; the rest is refused with a report.
  const bool playable = total >= 0 && info && info->rate > 0 && (info->channels == 1 || info->channels == 2);
  DecodeChunks(&decoder, total, kMostChunks, 0);
  // The music's own seeks: back to the start, as a stop or a loop does, and
  // to the middle, as a seek does.
  cMusicOGG::SeekSample(&decoder, total, 0);
  DecodeChunks(&decoder, total, 2, 0);
  const bool there = cMusicOGG::SeekSample(&decoder, total, total / 2);
  DecodeChunks(&decoder, total, 2, there ? total / 2 : 0);
  ov_clear(&decoder);
  if (!playable) return 0;

  cMusicOGG* music = cMusicOGG::OpenData(data, unsigned(size));
  FUZZ_CHECK(music != nullptr);
  music->SetLoopTimes(music->GetDuration() / 4, music->GetDuration() / 2);
  music->Play(3);
  music->Play(3);
  CheckPosition(music, false);
  for (int i = 0; i < 3; ++i) {
    music->Update();
    CheckPosition(music, true);
  }
  music->Seek(music->GetDuration() / 2);
  CheckPosition(music, false);
  music->Play(0);
  CheckPosition(music, false);
  music->Stop();
  CheckPosition(music, false);
  delete music;
  return 0;
}
