#include "core/audio/Music.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/audio/VorbisSetup.h"
#include "core/display/Clock.h"
#include "core/base/Error.h"
#include "core/base/File.h"
#include "core/base/Folders.h"

namespace {

TYN::cCriticalSection g_listLock(cMusicOGG::kSpinCount);

// Bytes of one frame of 16-bit PCM as the chunk arithmetic counts them.
int FrameBytes(int channels) { return channels == 2 ? 4 : 2; }

void ReportOpen(const cString& name, const char* ending)
{
  cString error("Could not load music file ");
  error.Append(name);
  error.Append(ending);
  TYN::ReportError(error);
}

std::size_t ReadCallback(void* out, std::size_t size, std::size_t count, void* source)
{
  return static_cast<cOggSource*>(source)->Read(out, size, count);
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
  return static_cast<cOggSource*>(source)->Seek(offset, whence);
}

long TellCallback(void* source) { return static_cast<cOggSource*>(source)->Tell(); }

// The format tag of integer PCM samples.
constexpr std::uint16_t kWavePcm = 1;
// The music never changes its rate.
constexpr float kMusicMaxRatio = 1.0f;

bool HaveVoice(const cMusicOGGVoice* voice) { return voice && voice->m_pVoice && TYN::PlatformHasAudio(); }

// One read of 16-bit PCM. A hole in the stream's pages (a page lost, or a
// rewind to the first byte that meets pages out of order) is read past, as
// vorbisfile's own reads go on after it, for as long as the decoder moves on
// through the stream's bytes: each hole means a page read, so a stream of any
// length ends in its end. A hole where the decoder has not moved since the
// last one is answered, as is any other error: a link that the decoder
// cannot set up (which the load keeps from it) is never read on into, as
// the set-up after a failed one takes the link's half-made codebooks.
long ReadPastErrors(OggVorbis_File* decoder, char* out, int bytes, int* bitstream, std::int64_t* errorAt)
{
  for (;;) {
    long read = ov_read(decoder, out, bytes, 0, 2, 1, bitstream);
    if (read != OV_HOLE) return read;
    const std::int64_t at = ov_raw_tell(decoder);
    if (at <= *errorAt) return read;
    *errorAt = at;
  }
}

// Decodes and drops up to `frames` frames from the decoder's place; answers
// the frames dropped, fewer where the stream ends first.
std::int64_t DropFrames(OggVorbis_File* decoder, std::int64_t frames)
{
  char scratch[4096];
  std::int64_t dropped = 0;
  std::int64_t errorAt = -1;
  while (dropped < frames) {
    const vorbis_info* current = ov_info(decoder, -1);
    const std::int64_t frameBytes = 2 * (current && current->channels > 0 ? current->channels : 1);
    // Counted in frames up to the scratch's room before they are bytes: a
    // damaged stream's claimed length can be near the largest count.
    const std::int64_t room = std::int64_t(sizeof(scratch)) / frameBytes;
    const std::int64_t bytes = (frames - dropped < room ? frames - dropped : room) * frameBytes;
    int bitstream = 0;
    long read = ReadPastErrors(decoder, scratch, int(bytes), &bitstream, &errorAt);
    if (read <= 0) break;
    const vorbis_info* info = ov_info(decoder, bitstream);
    dropped += read / (2 * (info && info->channels > 0 ? info->channels : 1));
  }
  return dropped;
}

// Whether the decoder's packets are whole: the bytes it holds past those it
// has handed out are the bytes its segments count. vorbisfile 1.3.7's page
// seek, where its bisection leaves it no page before the sample in a stream
// of junk or of pages out of their place, takes in a page that it read
// earlier, whose bytes the reads since have moved: its segments then count
// more or fewer bytes than it holds, and the next page taken in moves its
// bytes by a negative count, writing over the heap.
bool PacketsWhole(const ogg_stream_state& stream)
{
  if (stream.body_returned > stream.body_fill || stream.lacing_returned > stream.lacing_fill) return false;
  long counted = 0;
  for (long i = stream.lacing_returned; i < stream.lacing_fill; ++i) counted += stream.lacing_vals[i] & 0xff;
  return counted == stream.body_fill - stream.body_returned;
}

}  // namespace

// ---------------------------------------------------------------- cOggSource

bool cOggSource::OpenFile(const char* path)
{
  Close();
  m_pFile = new cFile;
  if (m_pFile->OpenToRead(path)) return true;
  Close();
  return false;
}

void cOggSource::SetData(const unsigned char* data, unsigned int size)
{
  Close();
  m_pData = new unsigned char[size ? size : 1];
  if (size) std::memcpy(m_pData, data, size);
  m_iDataSize = size;
}

void cOggSource::Close()
{
  delete m_pFile;
  m_pFile = nullptr;
  delete[] m_pData;
  m_pData = nullptr;
  m_iDataSize = 0;
  m_iDataPos = 0;
}

std::size_t cOggSource::Read(void* out, std::size_t size, std::size_t count)
{
  if (size == 0 || count == 0) return 0;
  std::size_t left = 0;
  if (m_pFile) left = std::size_t(m_pFile->GetSize() - m_pFile->GetPos());
  else left = m_iDataSize - m_iDataPos;
  std::size_t items = count < left / size ? count : left / size;
  if (items == 0) return 0;
  std::size_t bytes = items * size;
  if (m_pFile) {
    int read = m_pFile->ReadData(out, unsigned(bytes));
    return read > 0 ? std::size_t(read) / size : 0;
  }
  std::memcpy(out, m_pData + m_iDataPos, bytes);
  m_iDataPos += unsigned(bytes);
  return items;
}

int cOggSource::Seek(std::int64_t offset, int whence)
{
  std::int64_t size = m_pFile ? m_pFile->GetSize() : m_iDataSize;
  std::int64_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? Tell() : size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  if (offset < -base || offset > size - base) return -1;
  std::int64_t target = base + offset;
  if (m_pFile) m_pFile->Seek(int(target));
  else m_iDataPos = unsigned(target);
  return 0;
}

long cOggSource::Tell() const { return m_pFile ? long(m_pFile->GetPos()) : long(m_iDataPos); }

void cOggSource::Cut(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges)
{
  const std::int64_t size = m_pFile ? m_pFile->GetSize() : m_iDataSize;
  std::vector<unsigned char> kept;
  std::int64_t from = 0;
  auto keep = [&](std::int64_t end) {
    if (end > size) end = size;
    if (end <= from || Seek(from, SEEK_SET) != 0) return;
    const std::size_t at = kept.size();
    kept.resize(at + std::size_t(end - from));
    kept.resize(at + Read(kept.data() + at, 1, std::size_t(end - from)));
  };
  for (const auto& range : ranges) {
    keep(range.first);
    if (range.second > from) from = range.second;
  }
  keep(size);
  SetData(kept.data(), unsigned(kept.size()));
}

int OpenOggStream(OggVorbis_File* decoder, cOggSource* source)
{
  // No close callback: the source is closed by its owner.
  ov_callbacks callbacks = {ReadCallback, SeekCallback, nullptr, TellCallback};
  return ov_open_callbacks(source, decoder, nullptr, 0, callbacks);
}

const char* OpenMusicStream(OggVorbis_File* decoder, cOggSource* source)
{
  const char* const undecodable = " - Its Vorbis setup header cannot be decoded";
  const char* const costly = " - Its Vorbis setup header asks too much work of the decoder";
  for (bool cut = false;; cut = true) {
    const cVorbisSetupCheck scan = ScanVorbisSetups(source);
    if (scan == cVorbisSetupCheck::kCostly) return costly;
    if (scan == cVorbisSetupCheck::kCostlyPages) return " - Its pages ask too much work of the decoder";
    // A failed open has cleared the decoder already.
    if (OpenOggStream(decoder, source) != 0) return cut ? undecodable : " - Not an OGG Vorbis file";
    const vorbis_info* info = ov_info(decoder, 0);
    const ogg_int64_t total = ov_pcm_total(decoder, -1);
    const char* failure = nullptr;
    cVorbisSetups setups;
    if (!info || (info->channels != 1 && info->channels != 2)) failure = " - Only mono and stereo are played";
    else if (total < 0 || info->rate <= 0) failure = " - Not an OGG Vorbis file";
    else if (!cMusicOGG::SameFormatThroughout(decoder))
      failure = " - Its chained streams differ in channels or sample rate";
    else {
      setups = CheckVorbisSetups(decoder, source);
      if (setups.check == cVorbisSetupCheck::kCostly) failure = costly;
      else if (setups.check != cVorbisSetupCheck::kDecodable || (cut && !setups.unusable.empty()))
        failure = undecodable;
    }
    if (!failure && setups.unusable.empty()) return nullptr;
    ov_clear(decoder);
    if (failure) return failure;
    // The links that cannot be used claim no samples: the decoder is opened
    // again on the rest of the bytes, and never meets them.
    source->Cut(setups.unusable);
  }
}

// ------------------------------------------------------------ cMusicOGGVoice

cMusicOGGVoice::cMusicOGGVoice()
{
  for (unsigned char*& buffer : m_pBuffers) buffer = new unsigned char[cMusicOGG::kBufferBytes];
}

cMusicOGGVoice::~cMusicOGGVoice()
{
  for (unsigned char* buffer : m_pBuffers) delete[] buffer;
}

int cMusicOGGVoice::CountMarkers() const
{
  int count = 0;
  for (bool marker : m_bEndMarkers) count += marker ? 1 : 0;
  return count;
}

// ----------------------------------------------------------------- cMusicOGG

cMusicOGG* cMusicOGG::m_pAllMusic = nullptr;
bool cMusicOGG::m_bClearing = false;
unsigned char cMusicOGG::m_DecodeBuffer[cMusicOGG::kBufferBytes];
unsigned int cMusicOGG::m_iDecodedBytes = 0;

cMusicOGG* cMusicOGG::Open(const char* path)
{
  cString name(path ? path : "");
  name.ReplaceChar('\\', '/');
  auto* music = new cMusicOGG;
  if (!music->m_Source.OpenFile(name.GetStr())) {
    delete music;
    ReportOpen(name, " - Could not load file");
    return nullptr;
  }
  return Finish(music, name);
}

cMusicOGG* cMusicOGG::OpenData(const unsigned char* data, unsigned int size)
{
  auto* music = new cMusicOGG;
  music->m_Source.SetData(data, size);
  return Finish(music, cString("from memory"));
}

// Opens the decoder on the music's source, reads the stream's format and
// makes the voice; the music joins the list when all of it stands.
cMusicOGG* cMusicOGG::Finish(cMusicOGG* music, const cString& name)
{
  music->m_sName = name;
  music->m_pDecoder = new OggVorbis_File;
  const char* failure = OpenMusicStream(music->m_pDecoder, &music->m_Source);
  if (failure) {
    delete music->m_pDecoder;
    music->m_pDecoder = nullptr;
  } else {
    const vorbis_info* info = ov_info(music->m_pDecoder, 0);
    music->m_iChannels = std::uint16_t(info->channels);
    music->m_iSampleRate = std::uint32_t(info->rate);
    music->m_iTotalSamples = ov_pcm_total(music->m_pDecoder, -1);
    // The open can leave the decoder past its start: in a later link of a
    // chain, where it looked for the links' lengths, or at the end of a
    // damaged stream. A fresh play begins where a rewind does.
    music->SeekTo(0);
  }
  if (failure) {
    delete music;
    ReportOpen(name, failure);
    return nullptr;
  }
  music->m_pVoice = new cMusicOGGVoice;
  if (!music->CreateVoice()) {
    delete music;
    return nullptr;
  }
  TYN::cCriticalSectionHold hold(g_listLock);
  music->m_pNext = m_pAllMusic;
  if (m_pAllMusic) m_pAllMusic->m_pPrev = music;
  m_pAllMusic = music;
  return music;
}

cMusicOGG::~cMusicOGG()
{
  {
    TYN::cCriticalSectionHold hold(g_listLock);
    if (!m_bClearing) {
      if (m_pPrev) m_pPrev->m_pNext = m_pNext;
      else if (m_pAllMusic == this) m_pAllMusic = m_pNext;
      if (m_pNext) m_pNext->m_pPrev = m_pPrev;
      m_pPrev = m_pNext = nullptr;
    }
  }
  TYN::cCriticalSectionHold hold(m_Lock);
  // Deleted while what it gave plays out, it still says why it would have
  // stopped; a report that would abort a start-up cannot leave a
  // destructor.
  try {
    ReportEnd();
  } catch (...) {
  }
  StopLocked();
  if (m_pDecoder) ov_clear(m_pDecoder);
  delete m_pDecoder;
  m_pDecoder = nullptr;
  if (m_pVoice) PlatformDeleteVoice();
  m_Source.Close();
}

void cMusicOGG::Play(int loop)
{
  TYN::cCriticalSectionHold hold(m_Lock);
  if (!m_pDecoder) return;
  if (m_iFlags & kPlaying) {
    ReportEnd();
    StopLocked();
  }
  m_iLoop = loop < 0 ? 0 : loop;
  m_iPlays = 0;
  m_bFinished = 0;
  m_bWarnedOverrun = false;
  m_iFlags = kPlaying;
  m_fPosition = DecoderPosition();
  m_bLoopPass = false;
  m_pEndReason = nullptr;
  BeginPass();
  m_dLastTime = TYN::PlatformGetRawTime();
  StartVoice();
}

void cMusicOGG::Pause()
{
  TYN::cCriticalSectionHold hold(m_Lock);
  if (!(m_iFlags & kPlaying) || (m_iFlags & kPaused)) return;
  // The position holds the time played up to the pause, and goes on from the
  // resume.
  double now = TYN::PlatformGetRawTime();
  m_fPosition += float(now - m_dLastTime);
  m_dLastTime = now;
  m_iFlags |= kPaused;
  PauseVoice();
}

void cMusicOGG::Resume()
{
  TYN::cCriticalSectionHold hold(m_Lock);
  if (!(m_iFlags & kPaused)) return;
  m_iFlags &= ~kPaused;
  m_dLastTime = TYN::PlatformGetRawTime();
  StartVoice();
}

void cMusicOGG::Stop()
{
  TYN::cCriticalSectionHold hold(m_Lock);
  // Stopped while what it gave plays out, it still says why it would have
  // stopped.
  ReportEnd();
  StopLocked();
}

void cMusicOGG::StopLocked()
{
  if (!(m_iFlags & (kPlaying | kStoppedItself))) return;
  m_iFlags &= ~(kPlaying | kPaused | kPassEnded | kStoppedItself);
  PlatformStopVoice();
  SeekTo(0);
  m_fPosition = 0;
  m_bFinished = 0;
  m_pEndReason = nullptr;
}

void cMusicOGG::SetVolume(int volume)
{
  TYN::cCriticalSectionHold hold(m_Lock);
  m_iVolume = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
  ApplyVolume();
}

void cMusicOGG::SetLoopTimes(float start, float end)
{
  // A time without end would reach the decoder's sample positions.
  if (!std::isfinite(start) || !std::isfinite(end)) {
    TYN::ReportErrorText("Music loop times must be finite numbers");
    return;
  }
  TYN::cCriticalSectionHold hold(m_Lock);
  // Held inside the stream as a play's start is; an end at or past the
  // stream's is its end.
  const float duration = GetDuration();
  m_fLoopStart = PositionAt(start, duration);
  m_fLoopEnd = end < duration ? PositionAt(end, duration) : 0;
  // A pass that has decoded nothing yet still begins at the decoder's place,
  // and owes samples by its new end; a music that could give nothing more
  // by the old times goes on to a pass of the new ones.
  m_pEndReason = nullptr;
  if (!m_bPassDecoded) BeginPass();
}

void cMusicOGG::Seek(float seconds)
{
  TYN::cCriticalSectionHold hold(m_Lock);
  if (!m_pDecoder) return;
  std::int64_t target = SampleAt(seconds);
  bool playing = (m_iFlags & kPlaying) != 0;
  if (playing) PlatformStopVoice();
  SeekTo(target);
  m_iFlags &= ~kPassEnded;
  m_fPosition = DecoderPosition();
  m_bLoopPass = false;
  m_pEndReason = nullptr;
  BeginPass();
  if (playing && !(m_iFlags & kPaused)) StartVoice();
}

bool cMusicOGG::IsPlaying()
{
  TYN::cCriticalSectionHold hold(m_Lock);
  return (m_iFlags & kPlaying) != 0;
}

bool cMusicOGG::IsPaused()
{
  TYN::cCriticalSectionHold hold(m_Lock);
  return (m_iFlags & kPaused) != 0;
}

float cMusicOGG::GetPosition()
{
  TYN::cCriticalSectionHold hold(m_Lock);
  return m_fPosition;
}

// By the sample, which reaches the very end of the stream as well.
std::int64_t cMusicOGG::SampleAt(float seconds) const
{
  double sample = seconds > 0 ? double(seconds) * m_iSampleRate : 0;
  return sample < double(m_iTotalSamples) ? std::int64_t(sample) : m_iTotalSamples;
}

float cMusicOGG::DecoderPosition() const
{
  return PositionAt(double(m_iSample) / m_iSampleRate, GetDuration());
}

float cMusicOGG::PositionAt(double seconds, float duration)
{
  // Written so that NaN, which fails every comparison, ends at 0.
  if (!(seconds > 0)) return 0;
  return seconds < double(duration) ? float(seconds) : duration;
}

float cMusicOGG::GetDuration() const
{
  return m_iSampleRate ? float(double(m_iTotalSamples) / m_iSampleRate) : 0;
}

int cMusicOGG::GetPlays()
{
  TYN::cCriticalSectionHold hold(m_Lock);
  return m_iPlays;
}

int cMusicOGG::GetVolume()
{
  TYN::cCriticalSectionHold hold(m_Lock);
  return m_iVolume;
}

// The stop pass walks the list under its lock too, so that a music deleted
// on another thread meanwhile is never reached.
void cMusicOGG::UpdateAll()
{
  TYN::cCriticalSectionHold hold(g_listLock);
  UpdateList();
  for (cMusicOGG* music = m_pAllMusic; music; music = music->m_pNext) {
    TYN::cCriticalSectionHold holdMusic(music->m_Lock);
    if (music->m_bFinished) music->StopLocked();
  }
}

void cMusicOGG::UpdateList()
{
  TYN::cCriticalSectionHold hold(g_listLock);
  for (cMusicOGG* music = m_pAllMusic; music; music = music->m_pNext) music->Update();
}

void cMusicOGG::DeleteAll()
{
  TYN::cCriticalSectionHold hold(g_listLock);
  m_bClearing = true;
  while (cMusicOGG* music = m_pAllMusic) {
    m_pAllMusic = music->m_pNext;
    if (m_pAllMusic) m_pAllMusic->m_pPrev = nullptr;
    delete music;
  }
  m_bClearing = false;
}

// The seeks go on from the very sample, without crosslap. vorbisfile's
// lapping seeks write the blend of the place left into the decoder's buffer
// through a pointer that a damaged stream can move before that buffer: when a
// seek skips packets to reach its place and the first granule position among
// them is below the samples skipped (one below 0, say), libvorbis drops the
// difference from the start of a buffer it has not filled, and the lap then
// lands in the memory before it. The plain seeks never write there.
// The seek refuses a stream that reports no samples, and a damaged stream
// fails it; a failed seek leaves the decoder at no known place, so such a
// stream is set back to its first byte, which needs no sample positions.
// The start itself is reached that way too: a stream whose first page claims
// a granule position below 0 has the sample seek report sample 0 and land
// later in the stream, while the stream's first byte is always its first
// sample.
// Elsewhere the seek goes to the page before the sample and decodes forward
// from there. vorbisfile's own sample seek does that too, but on a stream
// whose clock starts late it takes the stream's clock, met in the packets it
// decodes, for its count from the first sample, and stops short of the
// sample asked for. The page seek tells its place from the first sample
// before any packet is decoded, and the rest is counted here. A page seek
// that lands after the sample stays where it landed, inside the stream: the
// place kept is where the decoder is. One whose stream ends before the
// sample has landed where the stream's granule positions are wrong, and
// fails as any failed seek does, as does one that leaves the decoder's
// packets broken (PacketsWhole).
bool cMusicOGG::SeekSample(OggVorbis_File* decoder, std::int64_t totalSamples, std::int64_t sample,
                           std::int64_t* at)
{
  *at = 0;
  if (totalSamples > 0 && sample == 0 && ov_raw_seek(decoder, 0) == 0) return true;
  if (totalSamples > 0 && sample > 0 && ov_pcm_seek_page(decoder, sample) == 0 && PacketsWhole(decoder->os)) {
    const std::int64_t landed = ov_pcm_tell(decoder);
    if (landed >= sample && landed <= totalSamples) {
      *at = landed;
      return true;
    }
    if (landed >= 0 && landed < sample && DropFrames(decoder, sample - landed) == sample - landed) {
      *at = sample;
      return true;
    }
  }
  ov_raw_seek(decoder, 0);
  return false;
}

bool cMusicOGG::SeekTo(std::int64_t sample)
{
  return SeekSample(m_pDecoder, m_iTotalSamples, sample, &m_iSample);
}

std::int64_t cMusicOGG::PassEnd() const
{
  if (m_fLoopEnd > 0) {
    const double loopEnd = double(m_fLoopEnd) * m_iSampleRate;
    if (loopEnd < double(m_iTotalSamples)) return std::int64_t(loopEnd);
  }
  return m_iTotalSamples;
}

void cMusicOGG::BeginPass()
{
  m_bPassOwes = m_iSample < PassEnd();
  m_bPassDecoded = false;
}

bool cMusicOGG::SameFormatThroughout(OggVorbis_File* decoder)
{
  const vorbis_info* first = ov_info(decoder, 0);
  for (long link = 1; link < ov_streams(decoder); ++link) {
    const vorbis_info* info = ov_info(decoder, int(link));
    if (!info || info->channels != first->channels || info->rate != first->rate) return false;
  }
  return true;
}

float cMusicOGG::PassStart() const { return (m_iFlags & kLoopSeekFailed) ? 0 : m_fLoopStart; }

int cMusicOGG::PassesDecoded() const { return m_iPlays + (m_pVoice ? m_pVoice->CountMarkers() : 0); }

// Reads into the decode buffer after what is there, counting the samples.
long cMusicOGG::ReadDecoded(OggVorbis_File* decoder, int bytes, std::int64_t* sample, std::int64_t* errorAt)
{
  int bitstream = 0;
  char* at = reinterpret_cast<char*>(m_DecodeBuffer) + m_iDecodedBytes;
  long read = ReadPastErrors(decoder, at, bytes, &bitstream, errorAt);
  if (read <= 0) return read;
  m_iDecodedBytes += unsigned(read);
  const vorbis_info* info = ov_info(decoder, bitstream);
  if (info && info->channels > 0) *sample += read / (2 * info->channels);
  return read;
}

int cMusicOGG::DecodeChunk(OggVorbis_File* decoder, int wanted, std::int64_t totalSamples,
                           std::int64_t* sample, bool* overran)
{
  if (wanted > int(kChunkBytes)) wanted = int(kChunkBytes);
  m_iDecodedBytes = 0;
  *overran = false;
  long last = 1;
  std::int64_t errorAt = -1;
  while (m_iDecodedBytes < unsigned(wanted > 0 ? wanted : 0)) {
    last = ReadDecoded(decoder, wanted - int(m_iDecodedBytes), sample, &errorAt);
    if (last <= 0) break;
  }
  // A chunk that ends on the stream's last sample does not see the end; one
  // more read, into the room the buffer has past a chunk, finds it. A
  // stream that holds more samples than it claims has its read played.
  if (last > 0 && *sample >= totalSamples) {
    last = ReadDecoded(decoder, int(kProbeBytes), sample, &errorAt);
    *overran = last > 0;
  }
  return int(last);
}

void cMusicOGG::PrepareBuffer(bool* marker)
{
  cMusicOGGVoice& voice = *m_pVoice;
  int k = voice.m_iNextBuffer;
  *marker = voice.m_bEndMarkers[k];
  std::memcpy(voice.m_pBuffers[k], m_DecodeBuffer, m_iDecodedBytes);
  voice.m_bEndMarkers[k] = false;
  voice.m_Buffer = TYN::cVoiceBuffer();
  voice.m_Buffer.bytes = m_iDecodedBytes;
  voice.m_Buffer.data = voice.m_pBuffers[k];
  if (m_iFlags & kPassEnded) {
    voice.m_bEndMarkers[k] = true;
    // The pass whose end this buffer holds is the last one.
    int decoded = m_iPlays + (*marker ? 1 : 0) + voice.CountMarkers();
    if (m_iLoop != 1 && decoded >= m_iLoop) voice.m_Buffer.endOfStream = true;
  }
  voice.m_iNextBuffer = (k + 1) % cMusicOGGVoice::kBuffers;
}

bool cMusicOGG::CreateVoice()
{
  if (!TYN::PlatformHasAudio()) return true;
  cWaveFormat format;
  format.wFormatTag = kWavePcm;
  format.nChannels = m_iChannels;
  format.nSamplesPerSec = m_iSampleRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = std::uint16_t(m_iChannels * 2);
  format.nAvgBytesPerSec = m_iSampleRate * format.nBlockAlign;
  m_pVoice->m_pVoice = TYN::PlatformCreateSourceVoice(format, kMusicMaxRatio);
  if (!m_pVoice->m_pVoice) {
    ReportOpen(m_sName, " - Failed to create music source voice");
    return false;
  }
  ApplyVolume();
  return true;
}

int cMusicOGG::PlatformSubmitBuffer(bool* marker)
{
  *marker = false;
  if (!HaveVoice(m_pVoice)) return 0;
  PrepareBuffer(marker);
  if (!TYN::PlatformSubmitSourceBuffer(m_pVoice->m_pVoice, m_pVoice->m_Buffer)) {
    TYN::ReportError(cString("Failed to submit music source voice"));
    return 0;
  }
  return 1;
}

int cMusicOGG::PlatformGetQueuedBuffers()
{
  if (!HaveVoice(m_pVoice)) return 0;
  return int(TYN::PlatformGetQueuedSourceBuffers(m_pVoice->m_pVoice));
}

void cMusicOGG::StartVoice()
{
  if (HaveVoice(m_pVoice)) TYN::PlatformStartSourceVoice(m_pVoice->m_pVoice);
}

void cMusicOGG::PauseVoice()
{
  if (HaveVoice(m_pVoice)) TYN::PlatformStopSourceVoice(m_pVoice->m_pVoice, false);
}

void cMusicOGG::PlatformStopVoice()
{
  if (!HaveVoice(m_pVoice)) return;
  TYN::PlatformStopSourceVoice(m_pVoice->m_pVoice, true);
  for (bool& marker : m_pVoice->m_bEndMarkers) marker = false;
}

void cMusicOGG::ApplyVolume()
{
  if (HaveVoice(m_pVoice)) TYN::PlatformSetSourceVolume(m_pVoice->m_pVoice, m_iVolume / 100.0f);
}

// The voice goes first: once it is destroyed, nothing reads the buffers.
void cMusicOGG::PlatformDeleteVoice()
{
  TYN::PlatformDestroySourceVoice(m_pVoice->m_pVoice);
  m_pVoice->m_pVoice = nullptr;
  delete m_pVoice;
  m_pVoice = nullptr;
}

bool cMusicOGG::PlayedOut(int queued)
{
  const bool more = !m_pEndReason && (m_iLoop == 1 || PassesDecoded() < m_iLoop);
  if (queued > 0 || more || !(m_iFlags & kPassEnded)) return false;
  // The last pass has played out: what was still marked has been heard.
  m_iPlays = PassesDecoded();
  for (bool& marker : m_pVoice->m_bEndMarkers) marker = false;
  m_bFinished = 1;
  ReportEnd();
  return true;
}

void cMusicOGG::ReportEnd()
{
  if (!m_pEndReason) return;
  cString error("Could not play music file ");
  error.Append(m_sName);
  error.Append(m_pEndReason);
  m_pEndReason = nullptr;
  TYN::ReportError(error);
}

void cMusicOGG::Update()
{
  TYN::cCriticalSectionHold hold(m_Lock);
  if (!(m_iFlags & kPlaying) || m_bFinished) return;
  double now = TYN::PlatformGetRawTime();
  if (!(m_iFlags & kPaused)) m_fPosition += float(now - m_dLastTime);
  m_dLastTime = now;

  int queued = PlatformGetQueuedBuffers();
  if (queued >= cMusicOGGVoice::kBuffers) return;
  if (PlayedOut(queued)) return;

  for (int free = cMusicOGGVoice::kBuffers - queued; free > 0 && !m_pEndReason; --free) {
    if (m_iFlags & kPassEnded) {
      if (m_iLoop != 1 && m_iLoop <= PassesDecoded()) break;
      m_iFlags &= ~(kPassEnded | kLoopSeekFailed);
      if (!SeekTo(SampleAt(m_fLoopStart))) m_iFlags |= kLoopSeekFailed;
      m_bLoopPass = true;
      BeginPass();
    }

    int wanted = int(kChunkBytes);
    bool loopEndChunk = false;
    if (m_fLoopEnd > 0) {
      // Counted in whole frames from the decoder's sample position, so that
      // no rounding of times loses a frame before the loop end.
      int b = FrameBytes(m_iChannels);
      // A loop end past the stream's end acts as the end; held below a
      // chunk beyond it, it stays in range of the sample count.
      const double endSample = double(m_fLoopEnd) * m_iSampleRate;
      const double beyond = double(m_iTotalSamples) + double(kChunkBytes);
      std::int64_t left = std::int64_t(endSample < beyond ? endSample : beyond) - m_iSample;
      if (left * b < std::int64_t(kChunkBytes)) {
        loopEndChunk = true;
        // Past the loop end already (after a seek), nothing is wanted.
        wanted = left > 0 ? int(left) * b : 0;
      }
    }

    bool overran = false;
    int last = DecodeChunk(m_pDecoder, wanted, m_iTotalSamples, &m_iSample, &overran);
    if (overran && !m_bWarnedOverrun) {
      // Said once a play: a stream that misstates its end does so at every
      // chunk past it.
      m_bWarnedOverrun = true;
      TYN::ReportWarning(cString("Something went wrong trying to trigger end of OGG file"));
    }
    // An error with nothing decoded ends the pass: there is nothing to
    // submit.
    if (last == 0 || loopEndChunk || (last < 0 && m_iDecodedBytes == 0)) m_iFlags |= kPassEnded;
    if (m_iDecodedBytes > 0) m_bPassDecoded = true;
    if ((m_iFlags & kPassEnded) && !m_bPassDecoded && (m_bPassOwes || m_bLoopPass)) {
      // Nothing of the pass could be decoded, although it owed samples or
      // began at the loop start, where every pass after it begins: played
      // on, the music would count plays in silence. What is queued plays
      // out, and then the music ends, as its last pass would, and says why.
      const bool emptyLoop = m_iTotalSamples > 0 && PassEnd() <= SampleAt(PassStart());
      m_pEndReason = emptyLoop ? " - Its loop ends at or before its start" : " - No samples could be decoded";
      PlayedOut(PlatformGetQueuedBuffers());
      break;
    }

    if (m_iDecodedBytes == 0 && (m_iFlags & kPassEnded)) {
      // A pass that ends with nothing left to play: nothing is queued for
      // it, and it counts as heard now.
      ++m_iPlays;
      m_fPosition = PassStart();
      continue;
    }
    bool marker = false;
    if (!PlatformSubmitBuffer(&marker)) {
      m_iFlags = (m_iFlags & ~kPlaying) | kStoppedItself;
      break;
    }
    if (marker) {
      // The buffer just reused held the last chunk of a pass: that pass has
      // been heard to its end.
      ++m_iPlays;
      m_fPosition = PassStart();
    }
  }
}

// ----------------------------------------------------------------- cMusicMgr

cMusicMgr* cMusicMgr::m_pPlayers = nullptr;
cMusicFile* cMusicMgr::m_pCurrentlyPlaying = nullptr;

namespace TYN {
cMusicMgr g_MusicMgr;
}  // namespace TYN

cMusicMgr::cMusicMgr()
{
  m_pNextPlayer = m_pPlayers;
  m_pPlayers = this;
  TYN::PlatformSetMusicEventHandler(TYN::HandleMusicEvents);
}

cMusicMgr::~cMusicMgr()
{
  for (cMusicMgr** at = &m_pPlayers; *at; at = &(*at)->m_pNextPlayer) {
    if (*at == this) {
      *at = m_pNextPlayer;
      break;
    }
  }
  for (cMusicFile*& file : m_pMusicFiles) {
    if (file == m_pCurrentlyPlaying) m_pCurrentlyPlaying = nullptr;
    delete file;
    file = nullptr;
  }
}

bool cMusicMgr::IsLive(const cMusicMgr* player)
{
  for (const cMusicMgr* live = m_pPlayers; live; live = live->m_pNextPlayer)
    if (live == player) return true;
  return false;
}

void cMusicMgr::AddFile(unsigned int id, const char* path, int volume)
{
  cString file(path ? path : "");
  file.ReplaceChar('\\', '/');
  if (id < 1 || id >= kMaxMusic) {
    cString error("Could not add music file ");
    error.Append(file);
    error.Append(" - ID must be between 1 and 49");
    return TYN::ReportError(error);
  }
  TYN::GetRealPath(file);
  if (!m_pMusicFiles[id]) m_pMusicFiles[id] = new cMusicFile;
  cMusicFile* record = m_pMusicFiles[id];
  record->m_iID = id;
  record->m_sFile = file;
  record->m_iVolume = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
}

void cMusicMgr::RemoveFile(unsigned int id)
{
  if (id < 1 || id >= kMaxMusic || !m_pMusicFiles[id]) return;
  if (m_pCurrentlyPlaying == m_pMusicFiles[id]) m_pCurrentlyPlaying = nullptr;
  delete m_pMusicFiles[id];
  m_pMusicFiles[id] = nullptr;
}

long cMusicMgr::VolumeToHundredthsOfDecibel(float level)
{
  if (level < 1e-5f) return -10000;
  return std::lround(2000 * std::log10(level));
}

void cMusicMgr::Play(unsigned int id, bool loop, unsigned int first, unsigned int last)
{
  const unsigned int highest = kMaxMusic - 1;
  if (first == 0) first = 1;
  if (first > highest) first = highest;
  if (last < first) last = first;
  if (last > highest) last = highest;
  m_iStartID = first;
  m_iEndID = last;
  m_bLoop = loop;

  if (id < 1 || id > highest || !m_pMusicFiles[id]) {
    cString error("Could not play music file ");
    error.AppendUInt(id);
    error.Append(id < 1 || id > highest ? " - ID must be between 1 and 49" : " - ID does not exist");
    return TYN::ReportError(error);
  }
  cMusicFile* record = m_pMusicFiles[id];
  if (m_pCurrentlyPlaying && m_pCurrentlyPlaying->m_sFile.Compare(record->m_sFile) == 0) {
    m_pCurrentlyPlaying = record;
    TYN::PlatformRewindMusic();
    TYN::PlatformRunMusic();
    return;
  }
  if (!PlatformLoadFile(id)) return;
  float level = m_iMasterVolume * record->m_iVolume / 10000.0f;
  if (level > 1) level = 1;
  TYN::PlatformSetMusicVolume(VolumeToHundredthsOfDecibel(level));
  TYN::PlatformRewindMusic();
  m_pCurrentlyPlaying = record;
  if (!TYN::PlatformRunMusic()) {
    m_pCurrentlyPlaying = nullptr;
    TYN::ReportError(cString("Failed to play music file"));
  }
}

bool cMusicMgr::PlatformLoadFile(unsigned int id)
{
  if (!TYN::PlatformCanPlayMusicFiles()) {
    TYN::ReportErrorText(
        "Music commands are not supported without a window, try the OGG music commands instead");
    return false;
  }
  m_pCurrentlyPlaying = nullptr;
  return TYN::PlatformLoadMusicFile(m_pMusicFiles[id]->m_sFile.GetStr(), this);
}

unsigned int cMusicMgr::FirstFilled(unsigned int from, unsigned int to) const
{
  for (unsigned int id = from; id <= to && id < kMaxMusic; ++id)
    if (m_pMusicFiles[id]) return id;
  return 0;
}

unsigned int cMusicMgr::NextAfter(unsigned int n, bool* rewind) const
{
  *rewind = false;
  if (n < m_iEndID) {
    unsigned int next = FirstFilled(n + 1, m_iEndID);
    if (!next && m_bLoop) next = FirstFilled(m_iStartID, n);
    return next;
  }
  if (!m_bLoop) return 0;
  if (m_iStartID == m_iEndID) {
    *rewind = true;
    return n;
  }
  return FirstFilled(m_iStartID, m_iEndID);
}

void cMusicMgr::HandleEvents()
{
  bool complete = false;
  while (TYN::PlatformNextMusicEvent(&complete)) {
    if (!complete || !m_pCurrentlyPlaying) continue;
    bool rewind = false;
    unsigned int next = NextAfter(m_pCurrentlyPlaying->m_iID, &rewind);
    if (rewind) TYN::PlatformRewindMusic();
    else if (next) Play(next, m_bLoop, m_iStartID, m_iEndID);
    else m_pCurrentlyPlaying = nullptr;
  }
}

namespace TYN {

void HandleMusicEvents(void* player)
{
  auto* target = player ? static_cast<cMusicMgr*>(player) : &g_MusicMgr;
  // The parameter comes with a window message: only a player that exists is
  // asked.
  if (!cMusicMgr::IsLive(target)) return;
  target->HandleEvents();
}

}  // namespace TYN
