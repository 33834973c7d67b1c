// The OGG reader on arbitrary bytes, from memory through the same callbacks
// the music reads its files with: every setup header that the open could
// read is walked before it (a stream whose setups, or the heads of its
// pages, ask too much is refused without an open), the stream opens or is
// refused, its setup headers are read again and checked as the music checks
// them at load (a stream that fails is refused, and never decoded; the
// links that cannot be used are cut from it), and every chunk decodes
// inside the decode buffer, also after the seeks a loop makes and seeks to
// places all along the stream. A music on the bytes then goes through the
// operations that seek and ask for its position: play, play again, seek, a
// loop's pass ends and stop. It plays through the stand-in's XAudio2, mixed here without a sound
// card: a fresh play sounds as a play after a stop does, and a music that is
// refused, or stops while it was to play without end, says why, naming
// itself; while it plays without end, it has something queued. vorbisfile
// is the system's library, which the sanitizers do not see into: its time is
// asked through a check, linked in place of it (--wrap), that the decoder has
// a sample position. After a failed seek it has none, and the time is read
// from before the decoder's list of streams. vorbisfile 1.3.7 leaks what it
// gathered when its open of a damaged chain fails (a list of serial numbers,
// a link's headers): such a stream is opened once with the leak check off,
// as is the rest of a stream whose unusable links are cut, and the rest only
// after an open that holds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/audio/Music.h"
#include "core/audio/Sound.h"
#include "core/audio/VorbisSetup.h"
#include "core/base/Error.h"
#include "fuzz/FuzzSupport.h"
#include "platform/seam/Time.h"
#include "standin/audio_testing.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define TYN_LEAK_CHECK 1
#endif
#endif

extern "C" double __real_ov_time_tell(OggVorbis_File* decoder);
extern "C" double __wrap_ov_time_tell(OggVorbis_File* decoder)
{
  FUZZ_CHECK(ov_pcm_tell(decoder) >= 0);
  return __real_ov_time_tell(decoder);
}

namespace {

constexpr int kMostChunks = 64;
// Frames mixed after each streaming step: a chunk of stereo at 44100 Hz
// over four steps.
constexpr unsigned kMixedFrames = 4096;

// From the sample, as counted from the stream's first, chunks of the bytes
// wanted.
void DecodeChunks(OggVorbis_File* decoder, std::int64_t total, int chunks, std::int64_t sample,
                  int wanted = int(cMusicOGG::kChunkBytes))
{
  for (int i = 0; i < chunks; ++i) {
    bool overran = false;
    int last = cMusicOGG::DecodeChunk(decoder, wanted, total, &sample, &overran);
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

// The last report begins with the text.
bool LastReportBegins(const char* text)
{
  char* last = TYN::GetLastErrorText();
  const bool begins = last && std::strncmp(last, text, std::strlen(text)) == 0;
  delete[] last;
  return begins;
}

// Leak reports are off while it is held.
class cLeaksIgnored {
 public:
  explicit cLeaksIgnored(bool ignored) : m_bIgnored(ignored)
  {
#ifdef TYN_LEAK_CHECK
    if (m_bIgnored) __lsan_disable();
#endif
  }
  ~cLeaksIgnored()
  {
#ifdef TYN_LEAK_CHECK
    if (m_bIgnored) __lsan_enable();
#endif
  }

 private:
  bool m_bIgnored;
};

// vorbisfile opens the bytes.
bool Opens(cOggSource* source)
{
  cLeaksIgnored ignored(true);
  OggVorbis_File decoder;
  const bool opens = OpenOggStream(&decoder, source) == 0;
  if (opens) ov_clear(&decoder);
  return opens;
}

// What the music sounds like over these per-frame steps (the only music's).
// Played without end, it has something queued after each step, or has
// stopped.
std::vector<float> Steps(cMusicOGG* music, int steps, bool endless = false)
{
  std::vector<float> out;
  std::vector<float> mixed(2 * kMixedFrames);
  for (int i = 0; i < steps; ++i) {
    cMusicOGG::UpdateAll();
    CheckPosition(music, true);
    if (endless) FUZZ_CHECK(!music->IsPlaying() || music->PlatformGetQueuedBuffers() > 0);
    FUZZ_CHECK(standin::MixAudio(mixed.data(), kMixedFrames));
    out.insert(out.end(), mixed.begin(), mixed.end());
  }
  return out;
}

// Places all along a stream, as fractions of its length, and what is decoded
// after a seek to each: some packets.
constexpr int kPlaces = 20;
constexpr int kAfterSeekBytes = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool kStarted = [] {
    tyn_fuzz::TempHome();
    TYN::PlatformStartTimer();
    standin::SetAudioWithoutDevice(true);
    cSoundMgr::Init();
    return true;
  }();
  (void)kStarted;
  if (size > 0xFFFFFFFFu) return 0;
  cOggSource source;
  source.SetData(data, unsigned(size));
  // Setups that vorbisfile's open could read and keep too much of, and
  // heads of pages whose checksums would hold its searches, are never given
  // to it.
  const cVorbisSetupCheck scan = ScanVorbisSetups(&source);
  FUZZ_CHECK(source.Tell() == 0);
  if (scan == cVorbisSetupCheck::kCostly || scan == cVorbisSetupCheck::kCostlyPages) {
    TYN::ClearLastError();
    FUZZ_CHECK(cMusicOGG::OpenData(data, unsigned(size)) == nullptr);
    FUZZ_CHECK(
        LastReportBegins(scan == cVorbisSetupCheck::kCostly
                             ? "Could not load music file from memory - Its Vorbis setup header asks too "
                               "much work of the decoder"
                             : "Could not load music file from memory - Its pages ask too much work of "
                               "the decoder"));
    return 0;
  }
  if (!Opens(&source)) return 0;
  source.Seek(0, SEEK_SET);
  OggVorbis_File decoder;
  FUZZ_CHECK(OpenOggStream(&decoder, &source) == 0);
  // Every header that the open took is read again.
  const cVorbisSetups setups = CheckVorbisSetups(&decoder, &source);
  FUZZ_CHECK(setups.check != cVorbisSetupCheck::kUnread);
  ov_clear(&decoder);
  // The rest of a stream whose unusable links are cut is opened again.
  const bool cut = !setups.unusable.empty();
  source.Seek(0, SEEK_SET);
  const char* failure = nullptr;
  {
    cLeaksIgnored ignored(cut);
    failure = OpenMusicStream(&decoder, &source);
  }
  if (failure) {
    TYN::ClearLastError();
    cLeaksIgnored ignored(cut);
    FUZZ_CHECK(cMusicOGG::OpenData(data, unsigned(size)) == nullptr);
    FUZZ_CHECK(LastReportBegins("Could not load music file from memory - "));
    return 0;
  }
  const std::int64_t total = ov_pcm_total(&decoder, -1);
  DecodeChunks(&decoder, total, kMostChunks, 0);
  // The music's own seeks: back to the start, as a stop or a loop does, and
  // to places all along the stream, as seeks do.
  std::int64_t at = 0;
  cMusicOGG::SeekSample(&decoder, total, 0, &at);
  FUZZ_CHECK(at == 0);
  DecodeChunks(&decoder, total, 2, 0);
  for (int k = 1; k < kPlaces; ++k) {
    cMusicOGG::SeekSample(&decoder, total, total / kPlaces * k + total % kPlaces * k / kPlaces, &at);
    FUZZ_CHECK(at >= 0 && at <= total);
    DecodeChunks(&decoder, total, 1, at, kAfterSeekBytes);
  }
  ov_clear(&decoder);

  TYN::ClearLastError();
  cMusicOGG* music = cMusicOGG::OpenData(data, unsigned(size));
  if (!music) {
    FUZZ_CHECK(LastReportBegins("Could not load music file from memory - "));
    return 0;
  }
  // Played without end: it plays on, or it says why it stopped.
  music->Play(1);
  CheckPosition(music, false);
  const std::vector<float> fresh = Steps(music, 3, true);
  FUZZ_CHECK(music->IsPlaying() || LastReportBegins("Could not play music file from memory - "));
  music->Stop();
  CheckPosition(music, false);
  music->Play(1);
  FUZZ_CHECK(Steps(music, 3, true) == fresh);
  // Seeks all along it while it plays without end.
  for (int k = 1; k < kPlaces; k += 3) {
    music->Seek(music->GetDuration() * float(k) / kPlaces);
    CheckPosition(music, false);
    Steps(music, 1, true);
    FUZZ_CHECK(music->IsPlaying() || LastReportBegins("Could not play music file from memory - "));
  }
  music->Stop();

  music->SetLoopTimes(music->GetDuration() / 4, music->GetDuration() / 2);
  music->Play(3);
  music->Play(3);
  CheckPosition(music, false);
  Steps(music, 3);
  music->Seek(music->GetDuration() / 2);
  CheckPosition(music, false);
  music->Play(0);
  CheckPosition(music, false);
  music->Stop();
  CheckPosition(music, false);
  delete music;
  return 0;
}
