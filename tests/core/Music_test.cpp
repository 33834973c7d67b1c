// Streamed OGG music: files made here with the Vorbis encoder stream through
// the stand-in's XAudio2, and the mixed samples at 44100 Hz in stereo are
// held against the stream's PCM as vorbisfile decodes it on its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/AudioTest.h"
#include "core/run/FrameDriver.h"
#include "core/audio/Music.h"
#include "core/audio/Sound.h"
#include "core/base/Error.h"
#include "core/OggFixture.h"
#include "standin/audio_testing.h"
#include "support/TestEngine.h"

namespace {

using tyn_test::Bytes;
using tyn_test::TakeReports;

constexpr int kRate = 44100;
constexpr unsigned kFrameSamples = 735;  // one frame at 60 per second

// The clock counts mixed frames: one tick per sample frame.
long long g_ticks = 0;
const TYN::cClockSource kClock = {[] { return g_ticks; }, [] { return (long long)kRate; }, [](unsigned) {}};

// A stream made once per program: its file and decoded PCM.
struct Stream {
  int channels;
  Bytes file;
  std::vector<std::int16_t> pcm;
  unsigned Frames() const { return unsigned(pcm.size() / channels); }
};

Stream MakeStream(unsigned frames, int channels)
{
  Stream s{channels, tyn_test::EncodeOgg(tyn_test::OggTone(frames, channels, kRate), channels, kRate), {}};
  s.pcm = tyn_test::DecodeOgg(s.file);
  return s;
}

// 1.5 s of stereo: more than three chunks to a pass.
const Stream& Long()
{
  static const Stream s = MakeStream(66150, 2);
  return s;
}

// 0.2 s of stereo: a pass of one chunk.
const Stream& Short()
{
  static const Stream s = MakeStream(8820, 2);
  return s;
}

// 0.5 s of mono.
const Stream& Mono()
{
  static const Stream s = MakeStream(22050, 1);
  return s;
}

// Exactly two chunks of stereo: the last chunk ends on the stream's last
// sample.
const Stream& TwoChunks()
{
  static const Stream s = MakeStream(2 * 16384, 2);
  return s;
}

// A stream with each page's header changed, which plays the samples given.
template <typename Change>
Stream Rewritten(const Stream& s, std::vector<std::int16_t> pcm, Change change)
{
  return Stream{s.channels, tyn_test::RewritePages(s.file, change), std::move(pcm)};
}

// Long's stream on a clock that starts at 1,000,000, as a stream cut out of
// a broadcast does: its samples are the same.
const Stream& LateStart()
{
  static const Stream s = Rewritten(Long(), Long().pcm, [](ogg_page* page) {
    std::int64_t granule = ogg_page_granulepos(page);
    if (granule > 0) tyn_test::SetPageValue(page, tyn_test::kGranule, granule + 1000000);
  });
  return s;
}

// Long's stream with a page missing from the count after its two header
// pages: the sequence numbers of its audio pages start at 3, not 2.
const Stream& HoleAfterHeaders()
{
  static const Stream s = Rewritten(Long(), Long().pcm, [](ogg_page* page) {
    std::int64_t sequence = ogg_page_pageno(page);
    if (sequence >= 2) tyn_test::SetPageValue(page, tyn_test::kSequence, sequence + 1);
  });
  return s;
}

// Long's stream with one code length of its setup header changed, as a
// damaged byte changes it: the first codebook's second code, 3 bits long, is
// made 1 bit long, as its first is, so that the book's lengths ask for more
// codes than there is room for. libvorbis opens the stream, and cannot set
// its decoder up from it.
const Stream& OverfullCodebook()
{
  static const Stream s = Rewritten(Long(), {}, [](ogg_page* page) {
    if (ogg_page_pageno(page) != 1) return;
    // The page holds the comment header, then the setup header.
    long at = 0;
    for (int i = 0; i < page->header[26]; ++i) {
      at += page->header[27 + i];
      if (page->header[27 + i] < 255) break;
    }
    unsigned char* setup = page->body + at;
    // The packet's type and "vorbis", the count of codebooks, the first
    // one's sync pattern, dimensions and entries, then from bit 128 its
    // flags (unordered, not sparse) and its lengths less one, five bits
    // each.
    EXPECT_EQ(std::memcmp(setup, "\x05vorbis", 7), 0);
    EXPECT_EQ(std::memcmp(setup + 8, "BCV", 3), 0);
    EXPECT_EQ(setup[16] & 0x7f, 0);
    EXPECT_EQ((setup[16] >> 7 | (setup[17] & 0x0f) << 1), 2);
    setup[17] &= 0xf0;
  });
  return s;
}

// The stream's header pages, those before its first audio page.
Bytes HeaderPages(const Bytes& file)
{
  Bytes out;
  tyn_test::RewritePagesInto(file, [&out](ogg_page* page, Bytes*) {
    if (ogg_page_pageno(page) < 2) tyn_test::AppendPage(&out, *page);
  });
  return out;
}

// The stream with the serial number given, to follow another in a chain.
Bytes WithSerial(const Bytes& file, std::int64_t serial)
{
  return tyn_test::RewritePages(
      file, [serial](ogg_page* page) { tyn_test::SetPageValue(page, tyn_test::kSerial, serial); });
}

// Short's stream followed by Long's, as cat joins them.
const Stream& Chain()
{
  static const Stream s = [] {
    Stream chain{2, Short().file, Short().pcm};
    Bytes second = WithSerial(Long().file, 5678);
    chain.file.insert(chain.file.end(), second.begin(), second.end());
    chain.pcm.insert(chain.pcm.end(), Long().pcm.begin(), Long().pcm.end());
    return chain;
  }();
  return s;
}

// The stream's file with its PCM read past holes.
Stream Decoded(int channels, Bytes file)
{
  Stream s{channels, std::move(file), {}};
  s.pcm = tyn_test::DecodeOgg(s.file);
  return s;
}

// Long's stream whose last page claims a granule position near the largest
// count, 2^63 - 2: the stream claims some 2^63 samples. Its last packet is
// no longer cut to the end its page claims: 67136 frames.
const Stream& ClaimsTwoToTheSixtyThree()
{
  static const Stream s = Decoded(2, tyn_test::RewritePages(Long().file, [](ogg_page* page) {
                                    if (ogg_page_eos(page))
                                      tyn_test::SetPageValue(page, tyn_test::kGranule,
                                                             std::numeric_limits<std::int64_t>::max() - 1);
                                  }));
  return s;
}

// 1.5 s of mono with each audio packet on a page of its own: a chunk holds
// some 32 pages.
const Stream& PagePerPacket()
{
  static const Stream s =
      Decoded(1, tyn_test::EncodeOgg(tyn_test::OggTone(66150, 1, kRate), 1, kRate, 0.6f, 0, true));
  return s;
}

// Its audio pages each after a page missing from the count: more holes in
// a chunk than any fixed number would pass. No packet is lost: the decoder
// loses only its count of samples, and with it the cut of the last packet
// to the stream's end.
const Stream& HoleBeforeEveryPage()
{
  static const Stream s = Decoded(1, tyn_test::RewritePages(PagePerPacket().file, [](ogg_page* page) {
                                    std::int64_t sequence = ogg_page_pageno(page);
                                    if (sequence >= 2)
                                      tyn_test::SetPageValue(page, tyn_test::kSequence, 2 * sequence);
                                  }));
  return s;
}

// Long's stream with a run of 41 holes after its first audio page (40 empty
// pages, each after a missing one), as a stream that lost pages has.
const Stream& RunOfHoles()
{
  static const Stream s = Decoded(2, tyn_test::WithHolesBeforePage(Long().file, 3, 40));
  return s;
}

// Page per packet's audio pages each after a hole and marked as going on
// with a packet from the page before: the first packet of each page is
// dropped, and, with one a page, nothing decodes. The stream still claims
// all its samples.
Stream Undecodable()
{
  return Decoded(1, tyn_test::RewritePages(PagePerPacket().file, [](ogg_page* page) {
                   std::int64_t sequence = ogg_page_pageno(page);
                   if (sequence < 2) return;
                   tyn_test::SetPageValue(page, tyn_test::kSequence, 2 * sequence);
                   page->header[5] |= 1;  // continued
                 }));
}

// A damaged stream kept as an input of the OGG reader's fuzz target.
Bytes FuzzRegression(const char* name)
{
  std::ifstream in(std::string(TYN_TEST_DIR "/../fuzz/regressions/ogg/") + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Range {
  unsigned begin, end;  // frames of the stream
};

// What the mixer plays for these ranges of the stream, then `silence`
// silent frames, in stereo (mono on both sides), at the level.
std::vector<float> Expected(const Stream& s, const std::vector<Range>& ranges, unsigned silence = 0,
                            float level = 1)
{
  std::vector<float> out;
  for (const Range& r : ranges) {
    for (unsigned f = r.begin; f < r.end; ++f) {
      float left = s.pcm[std::size_t(f) * s.channels] / 32768.0f * level;
      float right = s.pcm[std::size_t(f) * s.channels + s.channels - 1] / 32768.0f * level;
      out.insert(out.end(), {left, right});
    }
  }
  out.resize(out.size() + 2 * std::size_t(silence), 0.0f);
  return out;
}

// Frames that differ, the first one named. A seek goes on from its very
// sample, with nothing of the place it left, so every frame is compared, also
// those right after a seek or a loop.
::testing::AssertionResult SameFrames(const std::vector<float>& actual, const std::vector<float>& expected)
{
  if (actual.size() < expected.size())
    return ::testing::AssertionFailure()
           << "only " << actual.size() / 2 << " of " << expected.size() / 2 << " frames";
  unsigned differing = 0, first = 0;
  for (std::size_t f = 0; f < expected.size() / 2; ++f) {
    if (actual[2 * f] != expected[2 * f] || actual[2 * f + 1] != expected[2 * f + 1]) {
      if (differing++ == 0) first = unsigned(f);
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " frames differ, the first at " << first << ": "
                                       << actual[2 * first] << " for " << expected[2 * first];
}

// The frames from the first until the last that is not silent.
unsigned HeardFrames(const std::vector<float>& out)
{
  std::size_t last = out.size();
  while (last > 0 && out[last - 1] == 0) --last;
  return unsigned((last + 1) / 2);
}

class Music : public tyn_test::AudioTest {
 protected:
  void SetUp() override
  {
    g_ticks = 0;
    TYN::SetClockSource(&kClock);
    TYN::PlatformStartTimer();
    AudioTest::SetUp();
  }
  void TearDown() override
  {
    cMusicOGG::DeleteAll();
    EXPECT_EQ(cMusicOGG::m_pAllMusic, nullptr);
    AudioTest::TearDown();
    TYN::SetClockSource(nullptr);
  }

  cMusicOGG* Open(const Stream& s)
  {
    cMusicOGG* music = cMusicOGG::OpenData(s.file.data(), unsigned(s.file.size()));
    EXPECT_NE(music, nullptr);
    return music;
  }

  // Frames of the engine: the per-frame step, then one frame's mixing while
  // the clock runs on.
  std::vector<float> Frames(unsigned count)
  {
    std::vector<float> out;
    for (unsigned i = 0; i < count; ++i) {
      cMusicOGG::UpdateAll();
      std::vector<float> frame(2 * kFrameSamples);
      EXPECT_TRUE(standin::MixAudio(frame.data(), kFrameSamples));
      out.insert(out.end(), frame.begin(), frame.end());
      g_ticks += kFrameSamples;
    }
    return out;
  }

  // Frames enough for this many sample frames, and a second more.
  std::vector<float> FramesFor(unsigned samples) { return Frames(samples / kFrameSamples + 61); }
};

TEST_F(Music, AStreamPlaysWholeWithItsSamplesAndThenStops)
{
  std::string path = "raw:" + tyn_test::WriteTempFile("long.ogg", Long().file);
  // Chains with a link of headers alone whose codebooks libvorbis cannot
  // make, before Long's stream or after it: that link is cut from the bytes
  // the decoder reads.
  const Bytes unusable = HeaderPages(OverfullCodebook().file);
  const Bytes longAfter = WithSerial(Long().file, 5678);
  Stream unusableFirst{2, unusable, Long().pcm};
  unusableFirst.file.insert(unusableFirst.file.end(), longAfter.begin(), longAfter.end());
  Stream unusableLast{2, Long().file, Long().pcm};
  const Bytes unusableAfter = WithSerial(unusable, 5678);
  unusableLast.file.insert(unusableLast.file.end(), unusableAfter.begin(), unusableAfter.end());
  struct Case {
    const char* name;
    const Stream& stream;
    bool fromFile;
    std::int64_t claimed;  // the samples its last page claims
  } cases[] = {
      {"stereo from memory", Long(), false, 66150},
      {"stereo from a file", Long(), true, 66150},
      {"mono", Mono(), false, 22050},
      {"a stream of whole chunks", TwoChunks(), false, 32768},
      // Past its holes, the decoder no longer cuts the last packet to the
      // end its page claims, as oggdec's reads do not: 67136 frames.
      {"a hole before every page", HoleBeforeEveryPage(), false, 66150},
      {"a run of 41 holes", RunOfHoles(), false, 66150},
      {"a chain whose first link cannot be set up", unusableFirst, false, 66150},
      {"a chain whose last link cannot be set up", unusableLast, false, 66150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cMusicOGG* music = c.fromFile ? cMusicOGG::Open(path.c_str()) : Open(c.stream);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->m_iChannels, c.stream.channels);
    EXPECT_EQ(music->m_iSampleRate, unsigned(kRate));
    EXPECT_EQ(music->m_iTotalSamples, c.claimed);
    music->Play(0);
    std::vector<float> out = FramesFor(c.stream.Frames());
    EXPECT_TRUE(SameFrames(out, Expected(c.stream, {{0, c.stream.Frames()}}, 60 * kFrameSamples)));
    // The last buffer ended the stream; the music has stopped and rewound.
    EXPECT_TRUE(music->m_pVoice->m_Buffer.endOfStream);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetPlays(), 1);
    EXPECT_EQ(music->GetPosition(), 0.0f);
    EXPECT_TRUE(TakeReports().empty());
    delete music;
  }
}

TEST_F(Music, LoopsPlayTheirPassesBetweenTheLoopPoints)
{
  const unsigned L = Long().Frames(), S = Short().Frames(), M = Mono().Frames(), T = TwoChunks().Frames();
  struct Case {
    const char* name;
    const Stream& stream;
    int loop;
    float start, end;
    std::vector<Range> passes;
  } cases[] = {
      {"loop 3", Long(), 3, 0, 0, {{0, L}, {0, L}, {0, L}}},
      {"loop 3 on passes shorter than the ring", Short(), 3, 0, 0, {{0, S}, {0, S}, {0, S}}},
      {"loop 2 of mono", Mono(), 2, 0, 0, {{0, M}, {0, M}}},
      {"loop 2 of whole chunks", TwoChunks(), 2, 0, 0, {{0, T}, {0, T}}},
      {"a loop start", Long(), 3, 1.0f, 0, {{0, L}, {44100, L}, {44100, L}}},
      {"a loop start and end", Long(), 2, 0.5f, 1.0f, {{0, 44100}, {22050, 44100}}},
      {"a loop end below the first chunk's end",
       Long(),
       2,
       0.25f,
       0.25f + 0.0625f,
       {{0, 13781}, {11025, 13781}}},
      {"a negative loop start", Long(), 2, -1, 0.75f, {{0, 33075}, {0, 33075}}},
      {"a loop end past the stream", Short(), 2, 0, 5, {{0, S}, {0, S}}},
      {"a loop start and end in a stream that starts late",
       LateStart(),
       2,
       0.5f,
       1.0f,
       {{0, 44100}, {22050, 44100}}},
      {"a loop start and end in a chain", Chain(), 2, 0.1f, 0.5f, {{0, 22050}, {4410, 22050}}},
      {"a loop end after a hole before every page",
       HoleBeforeEveryPage(),
       2,
       0,
       0.5f,
       {{0, 22050}, {0, 22050}}},
      {"a loop start before a run of holes", RunOfHoles(), 2, 0.8f, 0, {{0, 67136}, {35280, 67136}}},
      // The stream's clock counts from 1,000,000: where vorbisfile's own
      // seek meets it, the loop started early.
      {"a loop start in a stream that starts late",
       LateStart(),
       3,
       0.88f,
       1.2f,
       {{0, 52920}, {38807, 52920}, {38807, 52920}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cMusicOGG* music = Open(c.stream);
    music->SetLoopTimes(c.start, c.end);
    music->Play(c.loop);
    unsigned total = 0;
    for (const Range& r : c.passes) total += r.end - r.begin;
    std::vector<float> out = FramesFor(total);
    EXPECT_EQ(HeardFrames(out), total);
    EXPECT_TRUE(SameFrames(out, Expected(c.stream, c.passes)));
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetPlays(), c.loop);
    EXPECT_TRUE(TakeReports().empty());
    delete music;
  }
}

TEST_F(Music, LoopOnePlaysUntilStopped)
{
  cMusicOGG* music = Open(Short());
  music->Play(1);
  std::vector<float> out = Frames(60);  // five passes and more
  EXPECT_EQ(HeardFrames(out), 60 * kFrameSamples);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_GE(music->GetPlays(), 4);
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(music->GetPosition(), 0.0f);
  EXPECT_EQ(HeardFrames(Frames(2)), 0u);
  // Played again, it starts from its first sample.
  music->Play(0);
  EXPECT_TRUE(SameFrames(Frames(2), Expected(Short(), {{0, 2 * kFrameSamples}})));
}

TEST_F(Music, TheClockMovesThePositionAndAPassEndMovesItBack)
{
  cMusicOGG* music = Open(Long());
  music->SetLoopTimes(0.5f, 0);
  music->Play(2);
  Frames(61);  // the updates run at 0 to 60 frames of the clock
  EXPECT_NEAR(music->GetPosition(), 1.0f, 1e-5);
  // The first pass is heard to its end at 1.5 s; when its last buffer is
  // reused, the position goes back to the loop start.
  Frames(30);
  EXPECT_EQ(music->GetPlays(), 1);
  EXPECT_GE(music->GetPosition(), 0.5f);
  EXPECT_LT(music->GetPosition(), 0.6f);
}

TEST_F(Music, PausedMusicKeepsItsPlaceAndItsQueue)
{
  cMusicOGG* music = Open(Long());
  music->Play(0);
  std::vector<float> out = Frames(5);
  music->Pause();
  // Played up to the pause: five frames of the clock.
  float position = music->GetPosition();
  EXPECT_NEAR(position, 5 * kFrameSamples / float(kRate), 1e-5);
  EXPECT_TRUE(music->IsPaused());
  std::vector<float> paused = Frames(10);
  EXPECT_EQ(HeardFrames(paused), 0u);
  EXPECT_EQ(music->GetPosition(), position);
  EXPECT_EQ(music->PlatformGetQueuedBuffers(), 3);
  music->Resume();
  std::vector<float> rest = Frames(2);
  EXPECT_NEAR(music->GetPosition(), position + kFrameSamples / float(kRate), 1e-5);
  std::vector<float> end = FramesFor(Long().Frames());
  rest.insert(rest.end(), end.begin(), end.end());
  out.insert(out.end(), rest.begin(), rest.end());
  EXPECT_TRUE(SameFrames(out, Expected(Long(), {{0, Long().Frames()}}, kFrameSamples)));
  // Stop clears the pause.
  music->Play(0);
  music->Pause();
  music->Stop();
  EXPECT_FALSE(music->IsPaused());
}

TEST_F(Music, TheVolumeScalesTheSamples)
{
  cMusicOGG* music = Open(Long());
  struct Case {
    int volume;
    float level;
  } cases[] = {{50, 0.5f}, {150, 1}, {-5, 0}, {25, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    music->SetVolume(c.volume);
    music->Play(0);
    EXPECT_TRUE(SameFrames(Frames(3), Expected(Long(), {{0, 3 * kFrameSamples}}, 0, c.level)));
  }
}

TEST_F(Music, ASeekIsHeardAtOnce)
{
  const unsigned L = Long().Frames(), H = RunOfHoles().Frames();
  const unsigned early = 10 * kFrameSamples;
  struct Case {
    const char* name;
    const Stream& stream;
    int loop;
    float start, end, to;
    std::vector<Range> heard;  // after the first ten frames
    int plays;
    bool loopTimesAfter = false;  // the loop times are set after the seek, not before the play
  } cases[] = {
      {"to one second", Long(), 0, 0, 0, 1.0f, {{44100, L}}, 1},
      {"back to the start", Long(), 0, 0, 0, -3, {{0, L}}, 1},
      {"past the end", Long(), 0, 0, 0, 5, {}, 1},
      {"past the loop end", Long(), 2, 0.25f, 0.5f, 1.0f, {{11025, 22050}}, 2},
      // The pass that the seek began ends at the loop end set after it.
      {"past a loop end set after the seek", Long(), 2, 0.25f, 0.5f, 1.0f, {{11025, 22050}}, 2, true},
      // Its holes follow sample 39488.
      {"to just before a run of holes", RunOfHoles(), 0, 0, 0, 0.85f, {{37485, H}}, 1},
      // The stream's clock counts from 1,000,000: where vorbisfile's own
      // seek meets it, the play began early.
      {"in a stream that starts late", LateStart(), 0, 0, 0, 0.6f, {{26460, L}}, 1},
      {"in a stream that starts late, by its second page", LateStart(), 0, 0, 0, 0.9f, {{39689, L}}, 1},
      // Its middle lies far past the samples there are: the seek decodes up
      // to the stream's end, fails, and the play goes on from the start.
      {"to the middle of a stream that claims 2^63 samples",
       ClaimsTwoToTheSixtyThree(),
       0,
       0,
       0,
       1e14f,
       {{0, 67136}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cMusicOGG* music = Open(c.stream);
    if (!c.loopTimesAfter) music->SetLoopTimes(c.start, c.end);
    music->Play(c.loop);
    std::vector<float> out = Frames(10);
    music->Seek(c.to);
    if (c.loopTimesAfter) music->SetLoopTimes(c.start, c.end);
    std::vector<float> rest = FramesFor(c.stream.Frames());
    out.insert(out.end(), rest.begin(), rest.end());
    std::vector<Range> ranges = {{0, early}};
    ranges.insert(ranges.end(), c.heard.begin(), c.heard.end());
    unsigned total = 0;
    for (const Range& r : ranges) total += r.end - r.begin;
    EXPECT_EQ(HeardFrames(out), total);
    EXPECT_TRUE(SameFrames(out, Expected(c.stream, ranges)));
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetPlays(), c.plays);
    EXPECT_TRUE(TakeReports().empty());
    delete music;
  }
  // A seek while stopped sets where the next play begins.
  cMusicOGG* music = Open(Long());
  music->Seek(1.0f);
  EXPECT_EQ(music->GetPosition(), 1.0f);
  music->Play(0);
  EXPECT_TRUE(SameFrames(Frames(2), Expected(Long(), {{44100, 44100 + 2 * kFrameSamples}})));
}

TEST_F(Music, WhatCannotPlayIsReported)
{
  Bytes threeChannels = tyn_test::EncodeOgg(tyn_test::OggTone(4410, 3, kRate), 3, kRate);
  Bytes cut(Long().file.begin(), Long().file.begin() + 40);
  Bytes none;
  Bytes wav = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::string missing = "raw:" + tyn_test::TempHome() + "/missing.ogg";
  // A chain whose mono stream is followed by a stereo one.
  Bytes monoThenStereo = Mono().file;
  Bytes stereo = WithSerial(Short().file, 5678);
  monoThenStereo.insert(monoThenStereo.end(), stereo.begin(), stereo.end());
  std::string chain = "raw:" + tyn_test::WriteTempFile("mono-then-stereo.ogg", monoThenStereo);
  std::string overfull = "raw:" + tyn_test::WriteTempFile("overfull-codebook.ogg", OverfullCodebook().file);
  // Its headers alone, joined to Long's stream, of the same serial number:
  // vorbisfile reads the two as one link, whose set-up fails, and libvorbis
  // read on divides by zero in Long's audio.
  Bytes overfullHeadersThenLong = HeaderPages(OverfullCodebook().file);
  overfullHeadersThenLong.insert(overfullHeadersThenLong.end(), Long().file.begin(), Long().file.end());
  std::string joined =
      "raw:" + tyn_test::WriteTempFile("overfull-headers-then-long.ogg", overfullHeadersThenLong);
  // A stream that claims 1,627,434,052 Hz in its first header, whose rate
  // no voice takes.
  Bytes fastRate = tyn_test::RewritePages(Long().file, [](ogg_page* page) {
    if (ogg_page_pageno(page) != 0) return;
    const std::uint32_t rate = 1627434052u;
    for (int i = 0; i < 4; ++i) page->body[12 + i] = (unsigned char)(rate >> (8 * i));
  });
  std::string fast = "raw:" + tyn_test::WriteTempFile("fast-rate.ogg", fastRate);
  // Damaged streams kept as the fuzz target's inputs: a stream whose one
  // link's codebooks libvorbis cannot make, whose audio pages lie whole
  // inside the pages of another stream, where a seek's bisection meets
  // them; a look through the pages from the first byte never did, and a seek
  // divided by zero. Lattice codebooks of thousands of entries in thousands
  // of dimensions: some 20 bytes of setup that ask a tenth of a second of
  // the decoder's set-up, in one link and in each of 20.
  auto kept = [](const char* name) { return "raw:" + tyn_test::WriteTempFile(name, FuzzRegression(name)); };
  std::string hidden = kept("audio_pages_inside_other_pages.ogg");
  std::string lattice = kept("lattice_books_one_link.ogg");
  std::string lattices = kept("lattice_books_20_links.ogg");
  struct Case {
    const char* name;
    const Bytes* data;  // null: the file at the path
    std::string path;
    int failing;  // a standin::XAudio2Call, or -1
    std::vector<std::string> reports;
  } cases[] = {
      {"a missing file",
       nullptr,
       missing,
       -1,
       {"Could not find file " + missing, "Could not load music file " + missing + " - Could not load file"}},
      {"no bytes", &none, "", -1, {"Could not load music file from memory - Not an OGG Vorbis file"}},
      {"a WAV file", &wav, "", -1, {"Could not load music file from memory - Not an OGG Vorbis file"}},
      {"the first page only",
       &cut,
       "",
       -1,
       {"Could not load music file from memory - Not an OGG Vorbis file"}},
      {"three channels",
       &threeChannels,
       "",
       -1,
       {"Could not load music file from memory - Only mono and stereo are played"}},
      {"a chain of mono then stereo",
       nullptr,
       chain,
       -1,
       {"Could not load music file " + chain + " - Its chained streams differ in channels or sample rate"}},
      {"a codebook whose lengths ask for more codes than there is room for",
       nullptr,
       overfull,
       -1,
       {"Could not load music file " + overfull + " - Its Vorbis setup header cannot be decoded"}},
      {"headers without a code, joined to a stream of their serial number with audio",
       nullptr,
       joined,
       -1,
       {"Could not load music file " + joined + " - Its Vorbis setup header cannot be decoded"}},
      {"a link that cannot be set up, whose audio lies inside another stream's pages",
       nullptr,
       hidden,
       -1,
       {"Could not load music file " + hidden + " - Its Vorbis setup header cannot be decoded"}},
      {"lattice codebooks that ask too much of the set-up",
       nullptr,
       lattice,
       -1,
       {"Could not load music file " + lattice +
        " - Its Vorbis setup header asks too much work of the decoder"}},
      {"lattice codebooks in each of 20 links",
       nullptr,
       lattices,
       -1,
       {"Could not load music file " + lattices +
        " - Its Vorbis setup header asks too much work of the decoder"}},
      {"no voice",
       &Long().file,
       "",
       int(standin::XAudio2Call::SourceVoice),
       {"Could not load music file from memory - Failed to create music source voice"}},
      {"a rate that no voice takes",
       nullptr,
       fast,
       -1,
       {"Could not load music file " + fast + " - Failed to create music source voice"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.failing >= 0) standin::FailNextXAudio2Call(standin::XAudio2Call(c.failing));
    cMusicOGG* music = c.data ? cMusicOGG::OpenData(c.data->data(), unsigned(c.data->size()))
                              : cMusicOGG::Open(c.path.c_str());
    EXPECT_EQ(music, nullptr);
    EXPECT_EQ(TakeReports(), c.reports);
    EXPECT_EQ(cMusicOGG::m_pAllMusic, nullptr);
    EXPECT_EQ(standin::GetSourceVoiceCount(), 0);
  }
}

// Musics that can give nothing more, played once or looped: each ends, once
// what it could give has been heard, and says why, naming its file. A
// stream that claims its samples while none of them decodes (each audio page
// follows a hole and goes on with a packet that the hole lost): its first
// pass owes samples and gives none; sought to its middle with a loop from a
// quarter to a half, every pass lands past the loop end and owes none. A
// stream that claims no samples. Loops whose end lies at or before their
// start, also where the start is held at the stream's end. Each of those
// but the first played silence without end, counting plays. (A loop start
// after which nothing decodes is a seek that fails: its passes begin at the
// stream's start, which plays.)
TEST_F(Music, AMusicThatCanGiveNothingMoreStopsAndSaysWhy)
{
  const Stream undecodable = Undecodable();
  ASSERT_EQ(undecodable.Frames(), 0u);
  const Stream noSamples{2, FuzzRegression("stereo_without_samples.ogg"), {}};
  const Stream encodedEmpty{2, tyn_test::EncodeOgg({}, 2, kRate), {}};
  const unsigned L = Long().Frames();
  const std::string none = " - No samples could be decoded";
  const std::string emptyLoop = " - Its loop ends at or before its start";
  struct Case {
    const char* name;
    const Stream& stream;
    int loop;
    float start, end;  // the loop times
    float seek;        // before the play, unless below 0
    std::vector<Range> heard;
    int plays;
    std::string why;
  } cases[] = {
      {"samples none of which decodes, once", undecodable, 0, 0, 0, -1, {}, 0, none},
      {"samples none of which decodes, without end", undecodable, 1, 0, 0, -1, {}, 0, none},
      {"samples none of which decodes, sought past its loop end",
       undecodable,
       1,
       0.375f,
       0.75f,
       0.75f,
       {},
       1,
       none},
      {"no samples", noSamples, 1, 0, 0, -1, {}, 1, none},
      {"no samples, looped three times from a time past its end", encodedEmpty, 3, 0.5f, 0, -1, {}, 1, none},
      {"a loop that ends before it starts", Long(), 1, 1.0f, 0.5f, -1, {{0, 22050}}, 1, emptyLoop},
      {"a loop that ends before it starts, looped twice",
       Long(),
       2,
       1.0f,
       0.5f,
       -1,
       {{0, 22050}},
       1,
       emptyLoop},
      {"a loop that starts past the stream's end", Long(), 1, 1e9f, 0.5f, -1, {{0, 22050}}, 1, emptyLoop},
      {"a loop that starts at the stream's end", Long(), 1, 1.5f, 0, -1, {{0, L}}, 1, emptyLoop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "raw:" + tyn_test::WriteTempFile("nothing-more.ogg", c.stream.file);
    cMusicOGG* music = cMusicOGG::Open(path.c_str());
    ASSERT_NE(music, nullptr);
    music->SetLoopTimes(c.start, c.end);
    if (c.seek >= 0) music->Seek(c.seek);
    music->Play(c.loop);
    unsigned total = 0;
    for (const Range& r : c.heard) total += r.end - r.begin;
    // While what it gave is heard, it plays and has said nothing.
    std::vector<float> out = Frames(1);
    if (total > 0) {
      EXPECT_TRUE(music->IsPlaying());
      EXPECT_TRUE(TakeReports().empty());
    }
    const std::vector<float> rest = Frames(120 + total / kFrameSamples);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(HeardFrames(out), total);
    EXPECT_TRUE(SameFrames(out, Expected(c.stream, c.heard)));
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetPlays(), c.plays);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"Could not play music file " + path + c.why});
    // It has ended as a play ends, back at its start, and plays again as it
    // did.
    EXPECT_EQ(music->GetPosition(), 0.0f);
    if (c.seek >= 0) music->Seek(c.seek);
    music->Play(c.loop);
    EXPECT_TRUE(SameFrames(Frames(121 + total / kFrameSamples), out));
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"Could not play music file " + path + c.why});
    delete music;
  }
}

// What is asked of a music while what it gave plays out, once it has found
// that it can give nothing more (a loop that ends before it starts, from
// after the first pass): a stop says why, as the end would have, and so do
// a delete and a play, which then ends as the first did; loop times that
// can play go on to a pass of them, with nothing to say, and loop times
// that cannot end it as the first did.
TEST_F(Music, WhatIsAskedWhileWhatItGavePlaysOutIsHeeded)
{
  const std::string path = "raw:" + tyn_test::WriteTempFile("playing-out.ogg", Long().file);
  const std::vector<std::string> emptyLoop{"Could not play music file " + path +
                                           " - Its loop ends at or before its start"};
  struct Case {
    const char* name;
    void (*ask)(cMusicOGG*&);
    std::vector<std::string> reportsAtOnce;
    bool playing;  // after what it gave was heard
    std::vector<std::string> reportsAfter;
  } cases[] = {
      {"a stop", [](cMusicOGG*& m) { m->Stop(); }, emptyLoop, false, {}},
      {"a play", [](cMusicOGG*& m) { m->Play(1); }, emptyLoop, false, emptyLoop},
      {"a delete", [](cMusicOGG*& m) { delete m, m = nullptr; }, emptyLoop, false, {}},
      {"loop times that can play", [](cMusicOGG*& m) { m->SetLoopTimes(0, 0); }, {}, true, {}},
      {"loop times that cannot play either",
       [](cMusicOGG*& m) { m->SetLoopTimes(1.25f, 0.25f); },
       {},
       false,
       emptyLoop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cMusicOGG* music = cMusicOGG::Open(path.c_str());
    ASSERT_NE(music, nullptr);
    music->SetLoopTimes(1.0f, 0.5f);
    music->Play(1);
    std::vector<float> out = Frames(1);
    ASSERT_TRUE(music->IsPlaying());
    ASSERT_TRUE(TakeReports().empty());
    c.ask(music);
    EXPECT_EQ(TakeReports(), c.reportsAtOnce);
    const std::vector<float> rest = Frames(120);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(music && music->IsPlaying(), c.playing);
    EXPECT_EQ(TakeReports(), c.reportsAfter);
    // More than the first pass's half second: the new loop's passes.
    if (c.playing) EXPECT_GT(HeardFrames(out), 2 * 22050u);
    delete music;
  }
}

// Two damaged streams that fuzzing found. A chain whose first link holds only
// its headers, whose codebooks fail to load: the first read after the rewind
// to its first byte answers that the link cannot be decoded, and vorbisfile
// goes on into the next link, at 22050 Hz. A stream followed by junk,
// another stream and stray pages, which vorbisfile counts as one link and
// whose open leaves the decoder at its end. A fresh play plays what a play
// after a stop does, every frame of it.
TEST_F(Music, AFreshPlayPlaysWhatARewindPlays)
{
  struct Case {
    const char* name;
    const char* file;
    unsigned heard;  // frames at 44100 Hz
  } cases[] = {
      {"a chain whose first link cannot be decoded", "chain_first_link_undecodable.ogg", 13230},
      {"a stream whose open leaves the decoder at its end", "open_leaves_decoder_at_end.ogg", 17640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = FuzzRegression(c.file);
    cMusicOGG* music = cMusicOGG::OpenData(file.data(), unsigned(file.size()));
    ASSERT_NE(music, nullptr);
    music->Play(0);
    std::vector<float> fresh = FramesFor(c.heard);
    EXPECT_FALSE(music->IsPlaying());
    music->Stop();
    music->Play(0);
    std::vector<float> again = FramesFor(c.heard);
    EXPECT_EQ(HeardFrames(fresh), c.heard);
    EXPECT_TRUE(SameFrames(fresh, again));
    EXPECT_TRUE(TakeReports().empty());
    delete music;
  }
}

TEST_F(Music, LoopTimesWithoutEndAreRefused)
{
  const float kInfinity = std::numeric_limits<float>::infinity();
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  cMusicOGG* music = Open(Short());
  music->SetLoopTimes(0.05f, 0.1f);
  for (std::pair<float, float> times :
       {std::make_pair(0.0f, kInfinity), std::make_pair(kNaN, 0.0f), std::make_pair(-kInfinity, 0.1f)}) {
    music->SetLoopTimes(times.first, times.second);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"Music loop times must be finite numbers"});
  }
  // The loop times set before still hold.
  music->Play(2);
  std::vector<float> out = FramesFor(4410 + 2205);
  EXPECT_EQ(HeardFrames(out), 4410u + 2205u);
  EXPECT_TRUE(SameFrames(out, Expected(Short(), {{0, 4410}, {2205, 4410}})));
  EXPECT_TRUE(std::isfinite(music->GetPosition()));
  EXPECT_EQ(music->GetPlays(), 2);
  delete music;
}

// A loop time outside the stream is held at its nearer end, as a play's
// start is; an end at or past the stream's end is its end (0).
TEST_F(Music, LoopTimesAreHeldInsideTheStream)
{
  const struct {
    float start, end;
    float heldStart, heldEnd;
  } cases[] = {
      {0.5f, 1.0f, 0.5f, 1.0f}, {1e9f, 0.5f, 1.5f, 0.5f}, {-2, 0, 0, 0},      {0.25f, 1e9f, 0.25f, 0},
      {0.25f, 1.5f, 0.25f, 0},  {0.25f, -1, 0.25f, 0},    {1.5f, 0, 1.5f, 0}, {-1e9f, -1e9f, 0, 0},
  };
  cMusicOGG* music = Open(Long());  // 1.5 s
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
    music->SetLoopTimes(c.start, c.end);
    EXPECT_EQ(music->m_fLoopStart, c.heldStart);
    EXPECT_EQ(music->m_fLoopEnd, c.heldEnd);
  }
  EXPECT_TRUE(TakeReports().empty());
}

// Where a play starts from: the decoder's time, held inside the stream as the
// loop times are. A damaged stream once told a time below 0 or not a number;
// the decoder's error value (OV_EINVAL) is -131.
TEST(MusicPosition, ATimeOutsideTheStreamIsHeldInIt)
{
  const double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    double told;
    float duration, position;
  } cases[] = {
      {0.25, 1.5f, 0.25f},
      {0, 1.5f, 0},
      {1.5, 1.5f, 1.5f},
      {2.0, 1.5f, 1.5f},
      {-1e-9, 1.5f, 0},
      {-131, 1.5f, 0},
      {kInfinity, 1.5f, 1.5f},
      {-kInfinity, 1.5f, 0},
      {std::numeric_limits<double>::quiet_NaN(), 1.5f, 0},
      {0.1, 0, 0},  // a stream without samples
  };
  for (const auto& c : cases) EXPECT_EQ(cMusicOGG::PositionAt(c.told, c.duration), c.position) << c.told;
}

// A stream that claims fewer samples than it holds: the read that looks for
// the end after a full chunk past the claimed end finds data, and what it
// reads is played with the rest. That is warned about once a play, however
// many chunks and passes end past the claimed end. A first audio page that
// claims a place past the stream's end has vorbisfile take the stream's start
// for later than its end, so that it claims none; a last page that claims
// half the samples claims half. A stream followed by itself, as cat joins
// two copies, is one link of one serial number to vorbisfile, which claims
// the samples of the first copy's last page.
TEST_F(Music, AStreamThatMisstatesItsEndPlaysAllItsSamples)
{
  const std::string warning = "Something went wrong trying to trigger end of OGG file";
  Stream noneClaimed{2, tyn_test::EncodeOgg(tyn_test::OggTone(66150, 2, kRate), 2, kRate, 0.6f, 20), {}};
  Stream half = Rewritten(Long(), {}, [](ogg_page* page) {
    if (ogg_page_eos(page)) tyn_test::SetPageValue(page, tyn_test::kGranule, 33075);  // the last page
  });
  Stream twice{2, Long().file, {}};
  twice.file.insert(twice.file.end(), Long().file.begin(), Long().file.end());
  struct Case {
    const char* name;
    Stream& stream;
    std::int64_t claimed;
    int passes;
  } cases[] = {
      {"a first page past the end", noneClaimed, 0, 1},
      {"a last page that claims half", half, 33075, 1},
      {"a stream followed by itself, looped", twice, 66150, 3},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.stream.pcm = tyn_test::DecodeOgg(c.stream.file);
    ASSERT_GT(c.stream.Frames(), 66000u);
    cMusicOGG* music = Open(c.stream);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->m_iTotalSamples, c.claimed);
    music->Play(c.passes == 1 ? 0 : c.passes);
    const unsigned frames = c.stream.Frames();
    std::vector<float> out = FramesFor(c.passes * frames);
    EXPECT_EQ(HeardFrames(out), c.passes * frames);
    EXPECT_TRUE(SameFrames(out, Expected(c.stream, std::vector<Range>(c.passes, Range{0, frames}))));
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetPlays(), c.passes);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{warning});
    // A play again warns again.
    music->Play(0);
    FramesFor(frames);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{warning});
    delete music;
  }
}

// A stream of 1.5 s whose first audio page claims the granule position -633.
// A seek into it that skips packets to reach its place takes that claim as
// samples to drop from the start of a buffer it has not filled; a seek with
// crosslap then blended its lap into the memory before the decoder's buffer.
// Each way of seeking here stays inside the decoder's memory (Valgrind shows
// any write outside it; those of the lap crashed the test), and the music
// plays its passes and stops.
TEST_F(Music, ADamagedStreamSeeksAndLoopsInsideTheDecoder)
{
  Stream damaged{2, FuzzRegression("granule_position_below_zero.ogg"), {}};
  ASSERT_EQ(damaged.file.size(), 11644u);
  damaged.pcm = tyn_test::DecodeOgg(damaged.file);
  struct Case {
    const char* name;
    int loop;
    float loopStart;
    bool stop;  // played without end and stopped (back to the start) first
    bool seek;  // to the middle, 0.75 s
  } cases[] = {
      {"a seek after a stop", 0, 0, true, true},
      {"a seek while playing", 0, 0, false, true},
      {"loops from the middle", 3, 0.75f, false, false},
      {"loops from the middle after a stop and a seek", 2, 0.75f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cMusicOGG* music = Open(damaged);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->m_iTotalSamples, 66150);
    music->SetLoopTimes(c.loopStart, 0);
    music->Play(c.stop ? 1 : c.loop);
    EXPECT_TRUE(SameFrames(Frames(2), Expected(damaged, {{0, 2 * kFrameSamples}})));
    if (c.stop) music->Stop();
    if (c.seek) music->Seek(0.75f);
    if (c.stop) music->Play(c.loop);
    FramesFor(3 * 66150);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetPlays(), c.loop ? c.loop : 1);
    EXPECT_TRUE(TakeReports().empty());
    delete music;
  }
}

// On the same stream, vorbisfile's seek to sample 0 reports success and lands
// 0.898 s in. Each way back to the start plays the stream from its first
// sample, as a fresh open does: a stop and a play, a seek to 0 while playing,
// and the next pass of a loop from 0. So do streams whose clock starts late,
// whose pages have a hole after the headers, and chains of streams, whose
// first play starts at the first stream's first sample.
TEST_F(Music, ARewindToTheStartPlaysTheStreamsFirstSamples)
{
  Stream damaged{2, FuzzRegression("granule_position_below_zero.ogg"), {}};
  damaged.pcm = tyn_test::DecodeOgg(damaged.file);
  ASSERT_EQ(damaged.Frames(), 65216u);  // of the 66150 that its end claims
  const unsigned first = 2 * kFrameSamples;
  struct Case {
    const char* name;
    const Stream& stream;
    const char* rewind;  // "stop", "seek" or "loop"
  } cases[] = {
      {"a stop and a play", damaged, "stop"},
      {"a seek to 0", damaged, "seek"},
      {"a loop's next pass", damaged, "loop"},
      {"a stop and a play of a whole stream", Long(), "stop"},
      {"a seek to 0 in a whole stream", Long(), "seek"},
      {"a loop's next pass in a whole stream", Long(), "loop"},
      // Its clock starts at 1,000,000.
      {"a stop and a play of a stream that starts late", LateStart(), "stop"},
      {"a seek to 0 in a stream that starts late", LateStart(), "seek"},
      {"a loop's next pass in a stream that starts late", LateStart(), "loop"},
      // The rewind to its first byte meets the hole, which its open passes.
      {"a stop and a play of a stream with a hole", HoleAfterHeaders(), "stop"},
      {"a seek to 0 in a stream with a hole", HoleAfterHeaders(), "seek"},
      {"a loop's next pass in a stream with a hole", HoleAfterHeaders(), "loop"},
      // Its open leaves the decoder in its second stream.
      {"a stop and a play of a chain", Chain(), "stop"},
      {"a seek to 0 in a chain", Chain(), "seek"},
      {"a loop's next pass in a chain", Chain(), "loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string how = c.rewind;
    const unsigned frames = c.stream.Frames();
    cMusicOGG* music = Open(c.stream);
    ASSERT_NE(music, nullptr);
    music->Play(how == "loop" ? 2 : 0);
    EXPECT_EQ(music->GetPosition(), 0.0f);
    if (how == "loop") {
      std::vector<float> out = FramesFor(2 * frames);
      EXPECT_TRUE(SameFrames(out, Expected(c.stream, {{0, frames}, {0, frames}})));
      EXPECT_EQ(HeardFrames(out), 2 * frames);
    } else {
      EXPECT_TRUE(SameFrames(Frames(10), Expected(c.stream, {{0, 10 * kFrameSamples}})));
      if (how == "stop") {
        music->Stop();
        EXPECT_EQ(music->GetPosition(), 0.0f);
        music->Play(0);
      } else {
        music->Seek(0);
      }
      EXPECT_EQ(music->GetPosition(), 0.0f);
      EXPECT_TRUE(SameFrames(Frames(2), Expected(c.stream, {{0, first}})));
    }
    EXPECT_TRUE(TakeReports().empty());
    delete music;
  }
}

// Streams of 384 frames whose seeks fail: one whose every seek by time or
// sample fails, after which the decoder has no sample position and its time
// was read from before its list of streams (Valgrind and AddressSanitizer
// show such a read); one whose page seek breaks the decoder's packets. A
// failed seek sets the stream back to its first byte, and the position is
// the music's own: a play again, a stop, a seek and the passes of a loop
// all begin at the start.
TEST_F(Music, AStreamWhoseSeeksFailGoesBackToItsStart)
{
  struct Case {
    const char* name;
    const char* file;
    std::size_t bytes;
    float seek, loopStart;
  } cases[] = {
      {"a stream whose seeks fail", "damaged_stream_failed_seek.ogg", 4857, 0.005f, 0.004f},
      // A first link of headers alone, whose headers come again among the
      // pages of the second, and junk: vorbisfile's page seek to a place on
      // the second link's only audio page takes in a page that it read
      // before and whose bytes its reads have moved since, and the read
      // after it wrote over the heap.
      {"a page seek that breaks the decoder's packets", "page_seek_takes_in_a_moved_page.ogg", 13632, 0.002f,
       0.002f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = FuzzRegression(c.file);
    ASSERT_EQ(file.size(), c.bytes);
    cMusicOGG* music = cMusicOGG::OpenData(file.data(), unsigned(file.size()));
    ASSERT_NE(music, nullptr);
    ASSERT_EQ(music->m_iTotalSamples, 384);
    music->Play(0);
    music->Play(0);
    EXPECT_EQ(music->GetPosition(), 0.0f);
    const std::vector<float> fresh = FramesFor(384);
    EXPECT_FALSE(music->IsPlaying());
    music->Seek(c.seek);
    EXPECT_EQ(music->GetPosition(), 0.0f);
    // A seek while it plays goes back to the start too.
    music->Play(0);
    music->Seek(c.seek);
    EXPECT_EQ(music->GetPosition(), 0.0f);
    EXPECT_TRUE(SameFrames(FramesFor(384), fresh));
    music->SetLoopTimes(c.loopStart, 0);
    music->Play(3);
    std::vector<float> out = FramesFor(3 * 384);
    EXPECT_LE(HeardFrames(out), 3u * 384u);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetPlays(), 3);
    EXPECT_EQ(music->GetPosition(), 0.0f);
    EXPECT_TRUE(TakeReports().empty());
    delete music;
  }
}

TEST_F(Music, AFailedSubmissionStopsTheMusic)
{
  cMusicOGG* music = Open(Long());
  music->Play(1);
  standin::FailNextXAudio2Call(standin::XAudio2Call::Submit);
  Frames(1);
  EXPECT_EQ(TakeReports(), std::vector<std::string>{"Failed to submit music source voice"});
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(HeardFrames(Frames(2)), 0u);
  // A chunk was decoded and never heard; a stop rewinds the music as it
  // rewinds a playing one, and the next play begins at the first sample.
  music->Stop();
  EXPECT_EQ(music->GetPosition(), 0.0f);
  music->Play(0);
  EXPECT_TRUE(SameFrames(Frames(2), Expected(Long(), {{0, 2 * kFrameSamples}})));
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Music, WithoutXAudio2AMusicOpensButNeverQueues)
{
  cSoundMgr::CleanUp();
  standin::HideXAudio2(true);
  cSoundMgr::Init();
  TakeReports();
  cMusicOGG* music = Open(Long());
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->m_pVoice->m_pVoice, nullptr);
  music->Play(1);
  cMusicOGG::UpdateAll();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(music->PlatformGetQueuedBuffers(), 0);
  // It has decoded its first chunk; a stop takes it back to its start.
  EXPECT_EQ(ov_pcm_tell(music->m_pDecoder), cMusicOGG::kChunkBytes / 4);
  music->Stop();
  EXPECT_EQ(ov_pcm_tell(music->m_pDecoder), 0);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(Music, DeletingAMusicLeavesTheOthersStreaming)
{
  cMusicOGG* first = Open(Long());
  cMusicOGG* second = Open(Mono());
  cMusicOGG* third = Open(Short());
  first->Play(1);
  second->SetVolume(0);
  second->Play(1);
  third->Play(1);
  Frames(3);
  delete third;   // the head of the list
  delete second;  // between the others
  EXPECT_EQ(cMusicOGG::m_pAllMusic, first);
  EXPECT_EQ(first->m_pNext, nullptr);
  EXPECT_EQ(standin::GetSourceVoiceCount(), 1);
  // What is heard now is the first alone.
  EXPECT_TRUE(SameFrames(Frames(2), Expected(Long(), {{3 * kFrameSamples, 5 * kFrameSamples}})));

  Open(Short())->Play(0);
  cMusicOGG::DeleteAll();
  EXPECT_EQ(cMusicOGG::m_pAllMusic, nullptr);
  EXPECT_EQ(standin::GetSourceVoiceCount(), 0);
  cMusicOGG::UpdateAll();  // finds nothing
}

// Musics are played, paused, sought, stopped and deleted on the main thread
// while the mixer plays their buffers on its own, and while another thread
// deletes musics of its own; under ThreadSanitizer and AddressSanitizer this
// shows any unguarded access or buffer freed too early.
TEST_F(Music, MusicsChangeAndGoWhileTheMixerPlaysThem)
{
  struct Case {
    const char* name;
    bool device;  // the mixer is SDL's audio thread; else a thread of the test
  } cases[] = {{"the test's mixer thread", false}, {"the audio device's thread", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cSoundMgr::CleanUp();
    standin::SetAudioWithoutDevice(!c.device);
    if (c.device) setenv("SDL_AUDIODRIVER", "dummy", 1);
    cSoundMgr::Init();
    ASSERT_TRUE(TakeReports().empty());

    std::atomic<bool> done{false};
    std::thread mixer([&] {
      std::vector<float> out(2 * 256);
      while (!done && !c.device) standin::MixAudio(out.data(), 256);
    });
    std::thread deleter([&] {
      for (int i = 0; i < 20; ++i) {
        cMusicOGG* music = Open(Short());
        music->Play(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        delete music;
      }
    });
    for (int round = 0; round < 30; ++round) {
      cMusicOGG* music = Open(round % 2 ? Short() : Mono());
      music->SetLoopTimes(0.05f, 0.15f);
      music->Play(round % 3);
      for (int step = 0; step < 12; ++step) {
        cMusicOGG::UpdateAll();
        switch ((round + step) % 6) {
          case 1:
            music->Pause();
            break;
          case 2:
            music->Resume();
            break;
          case 3:
            music->Seek(0.1f * step);
            break;
          case 4:
            music->SetVolume(step * 10);
            break;
          case 5:
            if (round % 4 == 0) music->Stop();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
      delete music;
    }
    deleter.join();
    done = true;
    mixer.join();
    cMusicOGG::DeleteAll();
    EXPECT_EQ(standin::GetSourceVoiceCount(), 0);
    EXPECT_TRUE(TakeReports().empty());
  }
}

}  // namespace
