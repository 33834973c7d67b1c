// The engine's two music players besides the sounds.
//
// Streamed OGG music (cMusicOGG) decodes an OGG Vorbis stream a chunk at a
// time with vorbisfile and keeps up to three chunks queued on a source voice
// of the platform's audio device, which the sounds start; the frame's swap runs
// the per-frame step, and the engine's clean-up deletes every music. The list
// of musics and each music have a lock, so that a music may be played,
// paused, stopped or deleted from any thread.
//
// The window-bound music player (cMusicMgr) plays whole music files through
// the platform's music player, chains the files of a playlist range and
// learns of a file's end through the player's events. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/audio/Sound.h"
#include "core/base/CriticalSection.h"
#include "core/base/String.h"
#include "platform/seam/Music.h"
#include "platform/seam/Sound.h"

class cFile;
struct OggVorbis_File;

// The bytes of an OGG stream: an open file, or a block of its own in memory.
class cOggSource {
 public:
  cOggSource() = default;
  ~cOggSource() { Close(); }
  cOggSource(const cOggSource&) = delete;
  cOggSource& operator=(const cOggSource&) = delete;

  // Opens a file through the file layer (raw, write folder, read folder).
  bool OpenFile(const char* path);
  // Takes a copy of the bytes.
  void SetData(const unsigned char* data, unsigned int size);
  void Close();

  // What vorbisfile's callbacks do: read whole items, seek as fseek does (0,
  // or -1 for a place outside the stream), tell the position.
  std::size_t Read(void* out, std::size_t size, std::size_t count);
  int Seek(std::int64_t offset, int whence);
  long Tell() const;
  // Keeps the bytes outside the ranges (the first byte of each, and the one
  // past its last, in order), in memory, and reads those from now on.
  void Cut(const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges);

  cFile* m_pFile = nullptr;
  unsigned char* m_pData = nullptr;
  unsigned int m_iDataSize = 0;
  unsigned int m_iDataPos = 0;
};

// Opens a vorbisfile stream on the source, read through its callbacks; the
// source stays open until the caller closes it. ov_open_callbacks' result: 0
// when the stream opens.
int OpenOggStream(OggVorbis_File* decoder, cOggSource* source);

// Opens the decoder on the source as a music plays it: an OGG Vorbis stream
// of mono or stereo whose links share their format and can be set up within
// the budget of their setup headers (VorbisSetup.h). Links that cannot be set
// up and claim no samples are cut from the source, and the decoder is opened
// again on the rest. Null when it opens; else the decoder is not open, and the
// answer is the ending of the load's report, such as " - Not an OGG Vorbis
// file".
const char* OpenMusicStream(OggVorbis_File* decoder, cOggSource* source);

// A music's source voice and the ring of three chunk buffers it plays from.
class cMusicOGGVoice {
 public:
  static constexpr int kBuffers = 3;

  cMusicOGGVoice();
  ~cMusicOGGVoice();
  cMusicOGGVoice(const cMusicOGGVoice&) = delete;
  cMusicOGGVoice& operator=(const cMusicOGGVoice&) = delete;

  // The pass ends held by buffers not yet reused.
  int CountMarkers() const;

  TYN::cVoiceBuffer m_Buffer;  // the descriptor of the buffer being submitted
  TYN::cVoice* m_pVoice = nullptr;
  unsigned char* m_pBuffers[kBuffers] = {};
  // Set while the buffer holds the last chunk of a pass.
  bool m_bEndMarkers[kBuffers] = {};
  int m_iNextBuffer = 0;
};

class cMusicOGG {
 public:
  static constexpr unsigned int kChunkBytes = 65536;
  // The look for the stream's end after a full chunk reads a frame more, and
  // the buffers hold it.
  static constexpr unsigned int kProbeBytes = 4;
  static constexpr unsigned int kBufferBytes = kChunkBytes + kProbeBytes;
  static constexpr unsigned int kSpinCount = 4000;
  enum : unsigned int {
    kPlaying = 2,
    kPaused = 4,
    kPassEnded = 8,        // the end of the current pass has been decoded
    kStoppedItself = 16,   // a submission failed: not playing, not rewound
    kLoopSeekFailed = 32,  // the pass after the last loop seek starts at the stream's start
  };

  // A music on an OGG Vorbis file or on bytes held in memory (copied), in
  // the music list; null after an error report.
  static cMusicOGG* Open(const char* path);
  static cMusicOGG* OpenData(const unsigned char* data, unsigned int size);
  // Leaves the list (unless the list is being cleared), stops and frees.
  ~cMusicOGG();
  cMusicOGG(const cMusicOGG&) = delete;
  cMusicOGG& operator=(const cMusicOGG&) = delete;

  // Plays from the decoder's position, once (loop 0), without end (1) or
  // loop times; a playing music starts again from its beginning.
  void Play(int loop);
  void Pause();
  void Resume();
  // Stops, rewinds to the start and clears the pause: a playing music, or
  // one that has stopped by itself.
  void Stop();
  // 0 to 100.
  void SetVolume(int volume);
  // Seconds, held inside the stream as a play's start is; a loop end of 0
  // or less, or at or past the stream's end, is the end of the stream.
  void SetLoopTimes(float start, float end);
  // Moves to the time in seconds (kept inside the stream); what is queued is
  // dropped, so the new place is heard at once.
  void Seek(float seconds);

  bool IsPlaying();
  bool IsPaused();
  float GetPosition();
  float GetDuration() const;
  int GetPlays();
  int GetVolume();

  // The per-frame step: every music's streaming step, then every music that
  // has played out is stopped.
  static void UpdateAll();
  static void UpdateList();
  static void DeleteAll();
  // One music's streaming step; runs under the list lock.
  void Update();
  // With this many buffers queued: when nothing is, and the last pass has
  // ended with no pass to come, the music has played out. It is finished
  // (the next stop pass stops it), and says why where it could give
  // nothing more.
  bool PlayedOut(int queued);
  // Says why the music can give nothing more, where it can't, once.
  void ReportEnd();

  // Decodes up to `wanted` bytes (at most one chunk) of 16-bit PCM into the
  // decode buffer, reading past holes in the stream's pages while the decoder
  // moves on through the stream, then,
  // at the stream's end, makes sure that the next read finds the end; what
  // that read finds is decoded too, and `overran` tells that it found some.
  // `sample` is the decoder's place, counted in samples from the stream's
  // first (vorbisfile's own place is on the stream's clock, which need not
  // start at 0), and moves on by the samples decoded. Answers the result of
  // the last read: 0 at the end of the stream, negative after an error, 1
  // when nothing was wanted.
  static int DecodeChunk(OggVorbis_File* decoder, int wanted, std::int64_t totalSamples, std::int64_t* sample,
                         bool* overran);
  // Moves the decoder to the sample, where a play goes on exactly, without
  // blending in the place left; true when the seek holds, with `at` the
  // sample the decoder is at: the one asked for, or a later one where the
  // seek landed past it. A stream without samples, or one whose seek fails
  // (a damaged one), goes back to its start instead (false, at 0).
  static bool SeekSample(OggVorbis_File* decoder, std::int64_t totalSamples, std::int64_t sample,
                         std::int64_t* at);
  // Every link of a chained stream has the first link's channels and rate.
  static bool SameFormatThroughout(OggVorbis_File* decoder);
  // A time in seconds as a position in a stream of that duration: a time
  // below 0 or not a number is 0, and one past the end is the end.
  static float PositionAt(double seconds, float duration);
  // The sample at the time, held inside the stream.
  std::int64_t SampleAt(float seconds) const;
  // The decoder's place as a time held inside the stream.
  float DecoderPosition() const;
  static unsigned char m_DecodeBuffer[kBufferBytes];
  static unsigned int m_iDecodedBytes;

  // The music's voice: made for the stream's format (without a device the
  // music has none: it plays, but never queues; false after an error
  // report), the decoded chunk submitted (0 after an error report), the
  // buffers queued, start, pause, stop with the queue dropped, the volume
  // applied, and the voice destroyed with its ring.
  bool CreateVoice();
  int PlatformSubmitBuffer(bool* marker);
  int PlatformGetQueuedBuffers();
  void StartVoice();
  void PauseVoice();
  void PlatformStopVoice();
  void ApplyVolume();
  void PlatformDeleteVoice();

  // The ring bookkeeping of a submission: the buffer to fill takes the
  // decoded bytes, the descriptor points at it, and its marker is set at a
  // pass end (with the end of stream flag after the last pass). The marker
  // out tells whether the buffer had held the end of a pass.
  void PrepareBuffer(bool* marker);
  // Passes decoded and not yet known to have been heard to their end.
  int PassesDecoded() const;
  // Where a pass after a loop starts: the loop start, or the stream's start
  // when the seek to it failed.
  float PassStart() const;
  // SeekSample on the music's decoder, and its place kept: where the
  // decoder is.
  bool SeekTo(std::int64_t sample);
  // The sample where a pass ends: the loop end, or the stream's end.
  std::int64_t PassEnd() const;
  // A pass begins at the decoder's place: it owes samples when that place
  // lies before the pass's end.
  void BeginPass();

  cMusicOGG* m_pPrev = nullptr;
  cMusicOGG* m_pNext = nullptr;
  unsigned int m_iFlags = 0;
  int m_iPlays = 0;
  int m_iLoop = 0;
  TYN::cCriticalSection m_Lock{kSpinCount};
  OggVorbis_File* m_pDecoder = nullptr;
  cOggSource m_Source;
  cString m_sName;
  std::uint16_t m_iChannels = 0;
  std::uint32_t m_iSampleRate = 0;
  std::int64_t m_iTotalSamples = 0;
  // The decoder's place: the next sample it decodes, counted from the
  // stream's first.
  std::int64_t m_iSample = 0;
  float m_fPosition = 0;
  double m_dLastTime = 0;
  cMusicOGGVoice* m_pVoice = nullptr;
  float m_fLoopStart = 0;
  float m_fLoopEnd = 0;
  unsigned char m_bFinished = 0;
  int m_iVolume = 100;
  // The current pass owes samples, and has decoded some.
  bool m_bPassOwes = false;
  bool m_bPassDecoded = false;
  // The current pass began at the loop start, as every pass after it will.
  bool m_bLoopPass = false;
  // Set where the music can give nothing more: the report's ending, made
  // when what is queued has played out and the music ends, or when it is
  // stopped or played again before that; loop times set or a seek made
  // before that clear it, and the music goes on by them.
  const char* m_pEndReason = nullptr;
  // This play has warned of samples past the stream's claimed end.
  bool m_bWarnedOverrun = false;

  // The music list, newest first, and its being-cleared flag; both under
  // the list lock.
  static cMusicOGG* m_pAllMusic;
  static bool m_bClearing;

 private:
  cMusicOGG() = default;
  static cMusicOGG* Finish(cMusicOGG* music, const cString& name);
  static long ReadDecoded(OggVorbis_File* decoder, int bytes, std::int64_t* sample, std::int64_t* errorAt);
  void StopLocked();
};

// One file of the window-bound player's slots.
struct cMusicFile {
  unsigned int m_iID = 0;
  cString m_sFile;
  int m_iVolume = 100;
};

class cMusicMgr {
 public:
  static constexpr unsigned int kMaxMusic = 50;  // music IDs 1 to 49

  cMusicMgr();
  ~cMusicMgr();
  cMusicMgr(const cMusicMgr&) = delete;
  cMusicMgr& operator=(const cMusicMgr&) = delete;

  // Fills a slot with a file (found as files are read: raw, write folder,
  // read folder) and its volume, 0 to 100; a filled slot takes the new file.
  void AddFile(unsigned int id, const char* path, int volume);
  void RemoveFile(unsigned int id);
  // Plays a slot, and with the loop flag on the range first..last after it.
  void Play(unsigned int id, bool loop, unsigned int first, unsigned int last);
  // Builds the platform player's graph for the slot's file; false after an
  // error report.
  bool PlatformLoadFile(unsigned int id);
  // Handles the graph's pending events: a finished file is followed by the
  // next one of the range.
  void HandleEvents();
  // What follows the current music n at its end: the next ID, 0 for none, or
  // n with rewind set when it plays again from its start.
  unsigned int NextAfter(unsigned int n, bool* rewind) const;
  // The player was made and not yet destroyed.
  static bool IsLive(const cMusicMgr* player);

  // The graph's level in hundredths of a decibel for a level of 0 to 1.
  static long VolumeToHundredthsOfDecibel(float level);

  cMusicFile* m_pMusicFiles[kMaxMusic] = {};
  unsigned int m_iStartID = 0;
  unsigned int m_iEndID = 0;
  bool m_bLoop = true;
  int m_iMasterVolume = 100;
  // The music the graph holds, engine-wide; none at start.
  static cMusicFile* m_pCurrentlyPlaying;

 private:
  cMusicMgr* m_pNextPlayer = nullptr;
  static cMusicMgr* m_pPlayers;
  unsigned int FirstFilled(unsigned int from, unsigned int to) const;
};

namespace TYN {
// The engine's window-bound music player.
extern cMusicMgr g_MusicMgr;
// Handler of the platform player's events (registered with it at start-up):
// the player is the events' parameter, or the engine's own player for 0.
// Anything but a live player is ignored.
void HandleMusicEvents(void* player);
}  // namespace TYN
