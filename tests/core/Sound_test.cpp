// Sounds: WAV files and sound memblocks, the sound commands and their
// messages, instances and their IDs, and what plays, read back as the samples
// that the stand-in's XAudio2 mixes at 44100 Hz in stereo.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/AudioTest.h"
#include "core/run/FrameDriver.h"
#include "core/input/Input.h"
#include "core/audio/Sound.h"
#include "core/base/Error.h"
#include "standin/audio_testing.h"
#include "standin/testing.h"
#include "support/TestEngine.h"

namespace {

typedef std::vector<unsigned char> Bytes;

constexpr float kPi = 3.14159265f;
constexpr unsigned kFrameSamples = 735;  // one frame at 60 per second

// --- WAV and memblock fixtures ---

void Put16(Bytes& out, int value)
{
  out.push_back((unsigned char)(value & 0xFF));
  out.push_back((unsigned char)((value >> 8) & 0xFF));
}

void Put32(Bytes& out, long long value)
{
  for (int i = 0; i < 4; ++i) out.push_back((unsigned char)((value >> (8 * i)) & 0xFF));
}

void PutText(Bytes& out, const char* text) { out.insert(out.end(), text, text + 4); }

// A chunk with its pad byte after an odd size; `declared` overrides the size.
Bytes Chunk(const char* id, const Bytes& body, long long declared = -1)
{
  Bytes out;
  PutText(out, id);
  Put32(out, declared >= 0 ? declared : (long long)body.size());
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2) out.push_back(0);
  return out;
}

Bytes FmtBody(int channels, int rate, int bits, int extra = 0, int tag = 1)
{
  Bytes out;
  Put16(out, tag);
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * channels * bits / 8);
  Put16(out, channels * bits / 8);
  Put16(out, bits);
  for (int i = 0; i < extra; ++i) out.push_back(0);
  return out;
}

// The body of an extensible fmt chunk: the plain fields under the tag 0xFFFE,
// then cbSize, the valid bits, the channel mask and the sub-format's GUID,
// whose first two bytes are the plain format's tag; `base` is its last byte.
Bytes ExtensibleBody(int channels, int bits, int subTag, int cbSize = 22, int base = 0x71)
{
  Bytes out = FmtBody(channels, 44100, bits, 0, 0xFFFE);
  Put16(out, cbSize);
  Put16(out, bits);
  Put32(out, channels == 2 ? 3 : 4);
  Put16(out, subTag);
  const unsigned char rest[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B};
  out.insert(out.end(), std::begin(rest), std::end(rest));
  out.push_back((unsigned char)base);
  return out;
}

Bytes Riff(const std::vector<Bytes>& chunks, const char* riff = "RIFF", const char* wave = "WAVE")
{
  Bytes body;
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out;
  PutText(out, riff);
  Put32(out, 4 + (long long)body.size());
  PutText(out, wave);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// 16-bit frames of a sine tone; the right channel, when there is one, holds
// `right` times the left.
Bytes Tone16(float hz, float amplitude, unsigned frames, int channels = 1, float right = 0)
{
  Bytes out;
  for (unsigned i = 0; i < frames; ++i) {
    float v = amplitude * std::sin(2 * kPi * hz * float(i) / 44100.0f);
    Put16(out, int(std::lround(v * 32767)));
    if (channels == 2) Put16(out, int(std::lround(v * right * 32767)));
  }
  return out;
}

// 16-bit mono frames of one constant level.
Bytes Level16(float level, unsigned frames)
{
  Bytes out;
  for (unsigned i = 0; i < frames; ++i) Put16(out, int(std::lround(level * 32767)));
  return out;
}

Bytes SoundMemblock(int channels, int bits, int rate, long long frames, const Bytes& pcm)
{
  Bytes out;
  Put16(out, channels);
  Put16(out, bits);
  Put32(out, rate);
  Put32(out, frames);
  out.insert(out.end(), pcm.begin(), pcm.end());
  return out;
}

// --- measuring the mix ---

float Rms(const std::vector<float>& stereo, int channel)
{
  double sum = 0;
  std::size_t frames = stereo.size() / 2;
  for (std::size_t i = 0; i < frames; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
  return frames ? float(std::sqrt(sum / double(frames))) : 0.0f;
}

int RisingZeroCrossings(const std::vector<float>& stereo, int channel)
{
  int count = 0;
  for (std::size_t i = 1; i < stereo.size() / 2; ++i)
    if (stereo[2 * (i - 1) + channel] < 0 && stereo[2 * i + channel] >= 0) ++count;
  return count;
}

// --- captured reports ---

int g_boxes = 0;
int CountBox(HWND, const char*, const char*, UINT)
{
  ++g_boxes;
  return IDOK;
}

using tyn_test::TakeReports;

class Sound : public tyn_test::AudioTest {
 protected:
  void SetUp() override
  {
    AudioTest::SetUp();
    standin::SetMessageBoxHook(CountBox);
    g_boxes = 0;
  }
  void TearDown() override
  {
    standin::SetMessageBoxHook(nullptr);
    AudioTest::TearDown();
  }

  // A sound under the ID made from memblock bytes; empty on success.
  std::vector<std::string> MakeSound(unsigned id, int channels, int bits, int rate, const Bytes& pcm)
  {
    unsigned frames = unsigned(pcm.size() / (channels * bits / 8));
    Bytes block = SoundMemblock(channels, bits, rate, frames, pcm);
    TYN::CreateSoundFromMemblockData(id, 1, block.data(), unsigned(block.size()));
    return TakeReports();
  }

  std::vector<float> Mix(unsigned frames)
  {
    std::vector<float> out(frames * 2);
    EXPECT_TRUE(standin::MixAudio(out.data(), frames));
    return out;
  }

  // One frame's worth of mixed samples, then the input update, which updates
  // the sounds.
  std::vector<float> Frame()
  {
    std::vector<float> out = Mix(kFrameSamples);
    TYN::UpdateInput();
    return out;
  }
};

TEST_F(Sound, WavFilesLoadOrReportWhy)
{
  Bytes pcm16 = Tone16(440, 0.5f, 100);
  Bytes list = Chunk("LIST", Bytes(10, 'x'));
  Bytes odd = Chunk("junk", Bytes(7, 'j'));  // followed by its pad byte
  Bytes fmt = Chunk("fmt ", FmtBody(1, 44100, 16));
  Bytes data = Chunk("data", pcm16);
  Bytes cut = Riff({fmt, data});
  cut.resize(cut.size() - 150);  // 50 of the 200 data bytes remain
  Bytes shortFmt = Riff({Chunk("fmt ", FmtBody(1, 44100, 16))});
  shortFmt.resize(12 + 8 + 10);
  struct Case {
    const char* name;
    Bytes file;
    const char* ending;  // null: loads
    int channels, bits, rate;
    unsigned dataSize;
  } cases[] = {
      {"16-bit mono", Riff({fmt, data}), nullptr, 1, 16, 44100, 200},
      {"8-bit stereo", Riff({Chunk("fmt ", FmtBody(2, 22050, 8)), Chunk("data", Bytes(64, 128))}), nullptr, 2,
       8, 22050, 64},
      {"a list chunk before fmt", Riff({list, fmt, data}), nullptr, 1, 16, 44100, 200},
      {"odd-sized chunks before fmt and data", Riff({odd, fmt, odd, data}), nullptr, 1, 16, 44100, 200},
      {"an odd-sized data chunk", Riff({fmt, Chunk("data", Bytes(5, 1))}), nullptr, 1, 16, 44100, 5},
      {"an 18-byte fmt chunk", Riff({Chunk("fmt ", FmtBody(1, 44100, 16, 2)), data}), nullptr, 1, 16, 44100,
       200},
      {"a data chunk cut short by the file's end", cut, nullptr, 1, 16, 44100, 50},
      {"a data size far beyond the file", Riff({fmt, Chunk("data", Bytes(8, 1), 0xFFFFFFF0ll)}), nullptr, 1,
       16, 44100, 8},
      {"not RIFF", Riff({fmt, data}, "RIFX"), " - Not a RIFF file"},
      {"three bytes", Bytes{'R', 'I', 'F'}, " - Not a RIFF file"},
      {"not WAVE", Riff({fmt, data}, "RIFF", "AVI "), " - Not a WAVE file"},
      {"no chunks", Riff({}), " - Unrecognised sub chunk data format, expected 'fmt '"},
      {"a chunk running past the end", Riff({Chunk("LIST", Bytes(4, 0), 100), fmt, data}),
       " - Unrecognised sub chunk data format, expected 'fmt '"},
      {"a 14-byte fmt chunk", Riff({Chunk("fmt ", Bytes(14, 1)), data}), " - sub chunk size too small"},
      {"a fmt chunk cut by the file's end", shortFmt, " - sub chunk size too small"},
      {"data before fmt", Riff({data, fmt}), " - Could not find 'data' header"},
      {"an extensible format of ADPCM samples", Riff({Chunk("fmt ", ExtensibleBody(1, 4, 2)), data}),
       " - Unsupported sub format of an extensible format, expected PCM or IEEE float"},
      {"an extensible format whose GUID is not of a plain format",
       Riff({Chunk("fmt ", ExtensibleBody(1, 16, 1, 22, 0x72)), data}),
       " - Unsupported sub format of an extensible format, expected PCM or IEEE float"},
      {"an extensible format without its extension",
       Riff({Chunk("fmt ", FmtBody(1, 44100, 16, 0, 0xFFFE)), data}), " - sub chunk size too small"},
      {"an extensible format whose cbSize leaves the extension out",
       Riff({Chunk("fmt ", ExtensibleBody(1, 16, 1, 0)), data}), " - sub chunk size too small"},
      {"no data", Riff({fmt, list}), " - Could not find 'data' header"},
  };
  unsigned id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = "raw:" + tyn_test::WriteTempFile("case.wav", c.file);
    TYN::LoadSound(id, path.c_str());
    std::vector<std::string> reports = TakeReports();
    if (c.ending) {
      EXPECT_EQ(reports, std::vector<std::string>{"Could not add sound file " + path + c.ending});
      EXPECT_EQ(TYN::GetSoundExists(id), 0);
      continue;
    }
    EXPECT_TRUE(reports.empty()) << reports[0];
    ASSERT_EQ(TYN::GetSoundExists(id), 1);
    const cSoundFile* sound = cSoundMgr::GetFile(id);
    EXPECT_EQ(sound->m_fmt.wFormatTag, 1);
    EXPECT_EQ(sound->m_fmt.nChannels, c.channels);
    EXPECT_EQ(sound->m_fmt.wBitsPerSample, c.bits);
    EXPECT_EQ(sound->m_fmt.nSamplesPerSec, unsigned(c.rate));
    EXPECT_EQ(sound->m_fmt.cbSize, 0);
    EXPECT_EQ(sound->m_uDataSize, c.dataSize);
    ++id;
  }
  // The data is the file's PCM, byte for byte.
  EXPECT_EQ(Bytes(cSoundMgr::GetFile(1)->m_pRawData, cSoundMgr::GetFile(1)->m_pRawData + 200), pcm16);
}

// Two stereo frames of known levels in each sample format, as WAV data.
const float kLevels[] = {0.5f, -0.25f, 0.9921875f, -1.0f};

TEST_F(Sound, EveryWavSampleFormatXAudio2PlaysIsMixedAtItsLevels)
{
  struct Case {
    const char* name;
    int tag, bits;
    Bytes frames;  // kLevels, in the format
  } cases[] = {
      {"8-bit", 1, 8, {0xC0, 0x60, 0xFF, 0x00}},
      {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xE0, 0x00, 0x7F, 0x00, 0x80}},
      {"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x80}},
      {"32-bit",
       1,
       32,
       {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xE0, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x80}},
      {"32-bit float",
       3,
       32,
       {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBE, 0x00, 0x00, 0x7E, 0x3F, 0x00, 0x00, 0x80, 0xBF}},
  };
  unsigned id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path =
        "raw:" + tyn_test::WriteTempFile(
                     "format.wav",
                     Riff({Chunk("fmt ", FmtBody(2, 44100, c.bits, 0, c.tag)), Chunk("data", c.frames)}));
    TYN::LoadSound(id, path.c_str());
    ASSERT_EQ(TakeReports(), std::vector<std::string>{});
    unsigned instance = TYN::PlaySound(id, 100, 0);
    ASSERT_NE(instance, 0u) << TakeReports()[0];
    std::vector<float> out = Mix(3);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 4),
              std::vector<float>(std::begin(kLevels), std::end(kLevels)));
    EXPECT_EQ(std::vector<float>(out.begin() + 4, out.end()), std::vector<float>(2, 0.0f));  // played out
    TYN::StopSoundInstance(instance);
    ++id;
  }
}

// Runs sox; false when it fails or is not installed.
bool Sox(const std::string& arguments)
{
  return std::system(("sox " + arguments + " 2>/dev/null").c_str()) == 0;
}

// Has sox write 16-bit frames of the levels (multiples of 1/32768) in the
// channels as a WAV file of its options, which is loaded under the ID and
// must have the tag and bits; the sound, or null after a failure. The
// extensible form keeps its extension: every bit valid, and the speakers of
// stereo or 5.1.
const cSoundFile* LoadFromSox(unsigned id, const std::vector<float>& levels, int channels,
                              const char* options, int tag, int bits)
{
  Bytes input;
  for (float level : levels) Put16(input, int(level * 32768));
  std::string raw = tyn_test::WriteTempFile("levels.raw", input);
  std::string wav = tyn_test::TempHome() + "/sox.wav";
  if (!Sox("-D -t raw -r 44100 -e signed-integer -b 16 -c " + std::to_string(channels) + " -L " + raw + " " +
           options + " " + wav)) {
    ADD_FAILURE() << "sox is needed (scripts/install-deps.sh)";
    return nullptr;
  }
  TYN::LoadSound(id, ("raw:" + wav).c_str());
  EXPECT_EQ(TakeReports(), std::vector<std::string>{});
  const cSoundFile* sound = cSoundMgr::GetFile(id);
  if (!sound) return nullptr;
  const cWaveFormat& format = sound->m_fmt;
  bool extensible = tag == 0xFFFE;
  EXPECT_EQ(format.wFormatTag, tag);
  EXPECT_EQ(format.nChannels, channels);
  EXPECT_EQ(format.wBitsPerSample, bits);
  EXPECT_EQ(format.nBlockAlign, channels * bits / 8);
  EXPECT_EQ(sound->m_uDataSize, levels.size() * bits / 8);
  EXPECT_EQ(format.cbSize, extensible ? 22 : 0);
  EXPECT_EQ(format.wValidBitsPerSample, extensible ? bits : 0);
  EXPECT_EQ(format.dwChannelMask, !extensible ? 0u : (channels == 2 ? 0x3u : 0x3Fu));
  EXPECT_EQ(format.subFormat[0], extensible ? 1 : 0);  // PCM
  return sound;
}

TEST_F(Sound, WavFilesMadeBySoxPlayInEveryFormatXAudio2Takes)
{
  // Stereo 16-bit input made here; sox widens it exactly (8-bit without
  // dither, as every level is a multiple of 256).
  const std::vector<float> levels(std::begin(kLevels), std::end(kLevels));
  struct Case {
    const char* name;
    const char* output;  // sox's options for the file
    int tag, bits;
    const char* error;  // null: plays
  } cases[] = {
      {"8-bit", "-t wavpcm -e unsigned-integer -b 8", 1, 8, nullptr},
      {"24-bit", "-t wavpcm -e signed-integer -b 24", 1, 24, nullptr},
      {"32-bit", "-t wavpcm -e signed-integer -b 32", 1, 32, nullptr},
      {"32-bit float", "-t wav -e floating-point -b 32", 3, 32, nullptr},
      // sox's own choice for 24 and 32 bits: the extensible form, handed on
      // to XAudio2 with its extension.
      {"24-bit extensible", "-t wav -e signed-integer -b 24", 0xFFFE, 24, nullptr},
      {"32-bit extensible", "-t wav -e signed-integer -b 32", 0xFFFE, 32, nullptr},
  };
  unsigned id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(LoadFromSox(id, levels, 2, c.output, c.tag, c.bits), nullptr);
    unsigned instance = TYN::PlaySound(id, 100, 0);
    if (c.error) {
      EXPECT_EQ(instance, 0u);
      EXPECT_EQ(TakeReports(), std::vector<std::string>{c.error});
    } else {
      ASSERT_NE(instance, 0u) << TakeReports()[0];
      std::vector<float> out = Mix(2);
      EXPECT_EQ(out, std::vector<float>(std::begin(kLevels), std::end(kLevels)));
      TYN::StopSoundInstance(instance);
    }
    ++id;
  }
}

// One frame of six channels (front left, right, centre, low frequencies, back
// left, right) in sox's files of 16, 24 and 32 bits (the extensible form) and
// of float samples, mixed down to stereo by XAudio2's default
// matrix as Wine's XAudio2 gives it: the left takes 0.294545 of the front
// left, 0.208182 of the centre, 0.090909 of the low frequencies, 0.251818 of
// the back left and 0.154545 of the back right, and the right the same with
// the sides swapped. The balance acts on that mix's left and right as on a
// stereo sound's.
const float kSixLevels[] = {0.5f, -0.25f, 0.125f, 0.75f, -0.5f, 0.25f};

TEST_F(Sound, SixChannelFilesMadeBySoxMixDownAsXAudio2MixesThem)
{
  const std::vector<float> levels(std::begin(kSixLevels), std::end(kSixLevels));
  struct Case {
    const char* name;
    const char* output;  // sox's options for the file
    int tag, bits;
    float balance;
    float left, right;
  } cases[] = {
      {"16-bit", "-t wav -e signed-integer -b 16", 0xFFFE, 16, 0, 0.15420454f, 0.00625000f},
      {"24-bit", "-t wav -e signed-integer -b 24", 0xFFFE, 24, 0, 0.15420454f, 0.00625000f},
      {"32-bit", "-t wav -e signed-integer -b 32", 0xFFFE, 32, 0, 0.15420454f, 0.00625000f},
      // sox writes float samples in the plain form, whatever the channels.
      {"32-bit float", "-t wav -e floating-point -b 32", 3, 32, 0, 0.15420454f, 0.00625000f},
      {"16-bit, balance right", "-t wav -e signed-integer -b 16", 0xFFFE, 16, 1, 0, 0.16045455f},
      {"16-bit, balance half left", "-t wav -e signed-integer -b 16", 0xFFFE, 16, -0.5f, 0.15732954f,
       0.00312500f},
  };
  unsigned id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(LoadFromSox(id, levels, 6, c.output, c.tag, c.bits), nullptr);
    standin::HoldMixing(true);
    unsigned instance = TYN::PlaySound(id, 100, 0);
    ASSERT_NE(instance, 0u) << TakeReports()[0];
    if (c.balance != 0) TYN::SetSoundInstanceBalance(instance, c.balance);
    standin::HoldMixing(false);
    std::vector<float> out = Mix(2);
    EXPECT_NEAR(out[0], c.left, 1e-6);
    EXPECT_NEAR(out[1], c.right, 1e-6);
    EXPECT_EQ(out[2], 0.0f);  // played out
    EXPECT_EQ(out[3], 0.0f);
    TYN::StopSoundInstance(instance);
    ++id;
  }
}

// 32-bit float samples as the mixer takes them: NaN is silence, and an
// infinity or a level near the float's largest plays at full scale, held
// where the device's samples end. Each spoils nothing around it: not the
// frames before or after, not the other channel, not a pitch that blends
// neighbouring frames.
void PutFloat(Bytes& out, float value)
{
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Put32(out, bits);
}

TEST_F(Sound, FloatSamplesThatAreNotNumbersMixAsFiniteLevels)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    int channels;
    std::vector<float> samples;
    std::vector<float> heard;  // stereo frames at rate 1
  } cases[] = {
      {"NaN", 1, {0.5f, nan, 0.25f, -0.5f}, {0.5f, 0.5f, 0, 0, 0.25f, 0.25f, -0.5f, -0.5f}},
      {"an infinity", 1, {0.5f, 0.25f, inf, -0.5f}, {0.5f, 0.5f, 0.25f, 0.25f, 1, 1, -0.5f, -0.5f}},
      {"minus infinity", 1, {0.5f, -inf, 0.25f, -0.5f}, {0.5f, 0.5f, -1, -1, 0.25f, 0.25f, -0.5f, -0.5f}},
      {"neighbours near the largest float",
       1,
       {0.5f, 3e38f, -3e38f, -0.5f},
       {0.5f, 0.5f, 1, 1, -1, -1, -0.5f, -0.5f}},
      {"NaN beside a number in stereo", 2, {nan, 0.25f, 0.5f, inf}, {0, 0.25f, 0.5f, 1}},
  };
  unsigned id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data;
    for (float v : c.samples) PutFloat(data, v);
    std::string path =
        "raw:" +
        tyn_test::WriteTempFile(
            "float.wav", Riff({Chunk("fmt ", FmtBody(c.channels, 44100, 32, 0, 3)), Chunk("data", data)}));
    TYN::LoadSound(id, path.c_str());
    ASSERT_EQ(TakeReports(), std::vector<std::string>{});
    // At rate 1 each frame as it is; at a third of the rate, each mixed frame
    // blends two neighbours.
    for (float rate : {1.0f, 1.0f / 3}) {
      SCOPED_TRACE("rate " + std::to_string(rate));
      standin::HoldMixing(true);
      unsigned instance = TYN::PlaySound(id, 100, 0);
      ASSERT_NE(instance, 0u) << TakeReports()[0];
      TYN::SetSoundInstanceRate(instance, rate);
      standin::HoldMixing(false);
      std::vector<float> out = Mix(16);
      for (float v : out) EXPECT_TRUE(std::isfinite(v)) << v;
      if (rate == 1) {
        EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + c.heard.size()), c.heard);
      }
      // The first frame is the file's, untouched by what follows.
      EXPECT_EQ(out[0], c.heard[0]);
      EXPECT_EQ(out[1], c.heard[1]);
      TYN::StopSoundInstance(instance);
    }
    ++id;
  }
}

TEST_F(Sound, CommandsReportTheirMessages)
{
  std::string wav =
      "raw:" + tyn_test::WriteTempFile("tone.wav", Riff({Chunk("fmt ", FmtBody(1, 44100, 16)),
                                                         Chunk("data", Tone16(440, 0.5f, 100))}));
  TYN::LoadSound(5, wav.c_str());
  ASSERT_TRUE(TakeReports().empty());
  std::string backslashed = tyn_test::TempHome() + "\\missing.wav";
  Bytes tooFew = SoundMemblock(1, 16, 44100, 100, Bytes(199, 0));
  Bytes negative = SoundMemblock(1, 16, 44100, -1, Bytes(8, 0));
  Bytes headerOnly = {1, 0, 16, 0, 0x44, 0xAC};  // 1 channel, 16 bits, 44100 Hz, and no more
  auto FromData = [](unsigned sound, unsigned memblock, const Bytes& block) {
    return [=] { TYN::CreateSoundFromMemblockData(sound, memblock, block.data(), unsigned(block.size())); };
  };
  struct Case {
    const char* name;
    std::function<void()> command;
    std::vector<std::string> reports;
  } cases[] = {
      {"load into 0",
       [&] { TYN::LoadSound(0, wav.c_str()); },
       {"Could not add sound file " + wav + " - ID must be between 1 and 299"}},
      {"load into 300",
       [&] { TYN::LoadSound(300, wav.c_str()); },
       {"Could not add sound file " + wav + " - ID must be between 1 and 299"}},
      {"load into a taken ID",
       [&] { TYN::LoadSound(5, wav.c_str()); },
       {"Could not add sound file " + wav + " - ID 5 already taken"}},
      {"load a missing file, backslashes made slashes",
       [&] { TYN::LoadSound(6, ("raw:" + backslashed).c_str()); },
       {"Could not find file raw:" + tyn_test::TempHome() + "/missing.wav",
        "Could not add sound file raw:" + tyn_test::TempHome() + "/missing.wav - Could not load file"}},
      {"play 0",
       [] { TYN::PlaySound(0, 100, 0); },
       {"Could not play sound file 0 - ID must be between 1 and 299"}},
      {"play 300",
       [] { TYN::PlaySound(300, 100, 0); },
       {"Could not play sound file 300 - ID must be between 1 and 299"}},
      {"play an empty ID",
       [] { TYN::PlaySound(7, 100, 0); },
       {"Could not play sound file - ID 7 does not exist"}},
      {"stop 300",
       [] { TYN::StopSound(300); },
       {"Could not stop sound file 300 - ID must be between 0 and 299"}},
      {"stop 0 and 299", [] { TYN::StopSound(0), TYN::StopSound(299); }, {}},
      {"exists 0 and 300", [] { TYN::GetSoundExists(0), TYN::GetSoundExists(300); }, {}},
      {"instance commands on an unknown ID",
       [] {
         TYN::StopSoundInstance(100001), TYN::SetSoundInstanceVolume(100001, 5);
         TYN::SetSoundInstanceRate(100001, 2), TYN::SetSoundInstanceBalance(100001, 1);
       },
       {}},
      {"no memblock",
       [] { TYN::CreateSoundFromMemblock(8, 99); },
       {"Failed to create sound 8 from memblock 99, memblock does not exist"}},
      {"3 channels",
       FromData(8, 3, SoundMemblock(3, 16, 44100, 0, {})),
       {"Failed to create sound 8 from memblock 3, channels must be equal to 1 or 2"}},
      {"24 bits",
       FromData(8, 3, SoundMemblock(2, 24, 44100, 0, {})),
       {"Failed to create sound 8 from memblock 3, BitsPerSample must be equal to 8 or 16"}},
      {"0 Hz",
       FromData(8, 3, SoundMemblock(2, 8, 0, 0, {})),
       {"Failed to create sound 8 from memblock 3, SamplesPerSecond must be positive"}},
      {"a block shorter than its header",
       FromData(8, 3, headerOnly),
       {"Could not add sound file from memblock - not enough data"}},
      {"from a memblock into 0",
       FromData(0, 3, SoundMemblock(1, 8, 8000, 0, {})),
       {"Could not get sound file  - ID must be between 1 and 299",
        "Could not add sound file from memblock - ID must be between 1 and 299"}},
      {"from a memblock into 300",
       FromData(300, 3, SoundMemblock(1, 8, 8000, 0, {})),
       {"Could not get sound file  - ID must be between 1 and 299",
        "Could not add sound file from memblock - ID must be between 1 and 299"}},
      {"fewer bytes than frames",
       FromData(8, 3, tooFew),
       {"Could not add sound file from memblock - not enough data"}},
      {"a negative frame count",
       FromData(8, 3, negative),
       {"Could not add sound file from memblock - not enough data"}},
      {"new data too short for a sound",
       FromData(5, 3, tooFew),
       {"Could not update sound file 5 from memblock 3 - not enough data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.command();
    EXPECT_EQ(TakeReports(), c.reports);
  }
  // None of them made or changed a sound.
  for (unsigned id : {6u, 7u, 8u}) EXPECT_EQ(TYN::GetSoundExists(id), 0) << id;
  EXPECT_EQ(cSoundMgr::GetFile(5)->m_uDataSize, 200u);
}

TEST_F(Sound, AMemblockMakesASoundOrGivesOneNewData)
{
  ASSERT_TRUE(MakeSound(3, 2, 8, 11025, Bytes(40, 200)).empty());
  const cSoundFile* sound = cSoundMgr::GetFile(3);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->m_fmt.wFormatTag, 1);
  EXPECT_EQ(sound->m_fmt.nChannels, 2);
  EXPECT_EQ(sound->m_fmt.wBitsPerSample, 8);
  EXPECT_EQ(sound->m_fmt.nSamplesPerSec, 11025u);
  EXPECT_EQ(sound->m_fmt.nBlockAlign, 2);
  EXPECT_EQ(sound->m_fmt.nAvgBytesPerSec, 22050u);
  EXPECT_EQ(sound->m_uDataSize, 40u);

  // Bytes past the declared frames stay out of the sound.
  Bytes block = SoundMemblock(1, 16, 44100, 3, Level16(0.25f, 5));
  TYN::CreateSoundFromMemblockData(3, 1, block.data(), unsigned(block.size()));
  EXPECT_TRUE(TakeReports().empty());
  EXPECT_EQ(cSoundMgr::GetFile(3), sound);
  EXPECT_EQ(sound->m_fmt.nChannels, 1);
  EXPECT_EQ(sound->m_fmt.wBitsPerSample, 16);
  EXPECT_EQ(sound->m_fmt.nBlockAlign, 2);
  EXPECT_EQ(sound->m_uDataSize, 6u);
}

TEST_F(Sound, NewDataForAPlayingSoundStopsItsInstancesFirst)
{
  MakeSound(1, 1, 16, 44100, Level16(0.5f, 4410));
  MakeSound(2, 1, 16, 44100, Level16(0.25f, 4410));
  unsigned first = TYN::PlaySound(1, 100, 1);
  unsigned other = TYN::PlaySound(2, 100, 1);
  Frame();
  MakeSound(1, 1, 16, 44100, Level16(0.125f, 4410));
  EXPECT_EQ(TYN::GetSoundInstancePlaying(first), 0);
  EXPECT_EQ(TYN::GetSoundInstancePlaying(other), 1);
  std::vector<float> out = Mix(100);
  EXPECT_NEAR(out[100], 0.25f, 1e-3);  // sound 2 alone
  TYN::StopSound(2);
  TYN::PlaySound(1, 100, 0);
  out = Mix(100);
  EXPECT_NEAR(out[100], 0.125f, 1e-3);  // the new data
}

TEST_F(Sound, ToneLevelsFollowVolumeAndBalance)
{
  // A 440 Hz tone of amplitude 0.5 has the RMS level 0.35355 at full volume.
  struct Case {
    int channels;
    float right;  // the right source channel as a share of the left
    int volume;
    float balance;
    float left, rightLevel;
  } cases[] = {
      {1, 0, 50, -1, 0.17678f, 0},
      {1, 0, 100, 0, 0.35355f, 0.35355f},
      {1, 0, 100, 0.5f, 0.17678f, 0.35355f},
      {1, 0, 100, 2, 0, 0.35355f},
      {1, 0, -5, 0, 0, 0},
      {1, 0, 150, -0.25f, 0.35355f, 0.26517f},
      {2, 0, 100, 0, 0.35355f, 0},
      {2, 0, 100, 1, 0, 0.35355f},
      {2, 0.5f, 100, -0.5f, 0.44194f, 0.08839f},
      {2, -1, 100, -1, 0, 0},
  };
  MakeSound(1, 1, 16, 44100, Tone16(440, 0.5f, 44100));
  MakeSound(2, 2, 16, 44100, Tone16(440, 0.5f, 44100, 2, 0));
  MakeSound(3, 2, 16, 44100, Tone16(440, 0.5f, 44100, 2, 0.5f));
  MakeSound(4, 2, 16, 44100, Tone16(440, 0.5f, 44100, 2, -1));
  for (const Case& c : cases) {
    unsigned sound = c.channels == 1 ? 1 : (c.right == 0 ? 2 : (c.right > 0 ? 3 : 4));
    SCOPED_TRACE("sound " + std::to_string(sound) + " at volume " + std::to_string(c.volume) + ", balance " +
                 std::to_string(c.balance));
    unsigned instance = TYN::PlaySound(sound, c.volume, 0);
    ASSERT_NE(instance, 0u);
    TYN::SetSoundInstanceBalance(instance, c.balance);
    std::vector<float> out = Mix(4410);
    EXPECT_NEAR(Rms(out, 0), c.left, 2e-3);
    EXPECT_NEAR(Rms(out, 1), c.rightLevel, 2e-3);
    TYN::StopSoundInstance(instance);
  }
}

TEST_F(Sound, TheSystemVolumeScalesEveryInstanceAtOnce)
{
  MakeSound(1, 1, 16, 44100, Level16(0.5f, 44100));
  unsigned a = TYN::PlaySound(1, 100, 1);
  TYN::PlaySound(1, 50, 1);
  EXPECT_NEAR(Mix(10)[0], 0.75f, 1e-3);
  TYN::SetSoundSystemVolume(50);
  EXPECT_NEAR(Mix(10)[0], 0.375f, 1e-3);
  TYN::SetSoundInstanceVolume(a, 0);
  EXPECT_NEAR(Mix(10)[0], 0.125f, 1e-3);
  TYN::SetSoundSystemVolume(0);
  EXPECT_EQ(Mix(10)[0], 0.0f);
  TYN::PlaySound(1, 100, 0);  // starts silent too
  EXPECT_EQ(Mix(10)[0], 0.0f);
  TYN::SetSoundSystemVolume(150);
  EXPECT_EQ(cSoundMgr::GetMasterVolume(), 100);
  EXPECT_NEAR(Mix(10)[0], 0.75f, 1e-3);  // 0 + 0.25 + 0.5
}

TEST_F(Sound, TheRateChangesPitchAndLengthWithinItsLimits)
{
  MakeSound(1, 1, 16, 44100, Tone16(441, 0.5f, 4410));  // 0.1 s, 44 periods
  unsigned instance = TYN::PlaySound(1, 100, 0);
  TYN::SetSoundInstanceRate(instance, 2);
  std::vector<float> out = Mix(2205);
  EXPECT_NEAR(RisingZeroCrossings(out, 0), 44, 1);  // at 882 Hz
  EXPECT_NEAR(Rms(out, 0), 0.35355f, 2e-3);
  TYN::UpdateInput();
  EXPECT_EQ(TYN::GetSoundInstancePlaying(instance), 0);  // played out in half the time

  struct Limit {
    float asked, kept;
  } limits[] = {{0, 1 / 1024.0f}, {-3, 1 / 1024.0f}, {5000, 1024}, {0.5f, 0.5f}};
  instance = TYN::PlaySound(1, 100, 1);
  for (const Limit& l : limits) {
    TYN::SetSoundInstanceRate(instance, l.asked);
    EXPECT_FLOAT_EQ(cSoundMgr::FindInstance(instance)->m_fRate, l.kept) << l.asked;
  }
}

TEST_F(Sound, LoopsPlayTheirCountOfPassesAndThenRetire)
{
  constexpr unsigned kLength = 2000;  // frames of one pass
  MakeSound(1, 1, 16, 44100, Level16(0.5f, kLength));
  struct Case {
    int loop;
    unsigned passes;
  } cases[] = {{0, 1}, {-3, 1}, {2, 2}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("loop " + std::to_string(c.loop));
    unsigned instance = TYN::PlaySound(1, 100, c.loop);
    unsigned heard = 0;
    for (int frame = 0; frame < 20 && TYN::GetSoundInstancePlaying(instance); ++frame) {
      std::vector<float> out = Frame();
      for (std::size_t i = 0; i < out.size(); i += 2) heard += out[i] > 0.25f ? 1 : 0;
    }
    EXPECT_EQ(TYN::GetSoundInstancePlaying(instance), 0);
    EXPECT_EQ(heard, c.passes * kLength);
  }

  // Loop 1 plays on, pass after pass, until it is stopped.
  unsigned endless = TYN::PlaySound(1, 100, 1);
  unsigned heard = 0;
  for (int frame = 0; frame < 30; ++frame) {
    std::vector<float> out = Frame();
    for (std::size_t i = 0; i < out.size(); i += 2) heard += out[i] > 0.25f ? 1 : 0;
  }
  EXPECT_EQ(heard, 30 * kFrameSamples);
  EXPECT_EQ(TYN::GetSoundInstancePlaying(endless), 1);
  TYN::StopSoundInstance(endless);
  EXPECT_EQ(TYN::GetSoundInstancePlaying(endless), 0);
  EXPECT_EQ(Mix(10), std::vector<float>(20, 0.0f));
}

int FreeRecords()
{
  int count = 0;
  for (cSoundInstance* i = cSoundMgr::m_pSoundsFree; i; i = i->m_pNext) ++count;
  return count;
}

long long g_soundClockMs = 0;

TEST_F(Sound, InstanceIdsRiseAndRetiredRecordsAreReusedThenFreed)
{
  const TYN::cClockSource clock = {[] { return g_soundClockMs; }, [] { return 1000LL; }, [](unsigned int) {}};
  TYN::SetClockSource(&clock);
  g_soundClockMs = 0;
  TYN::PlatformStartTimer();

  MakeSound(1, 1, 8, 44100, Bytes(100, 200));
  unsigned first = TYN::PlaySound(1, 100, 0);
  unsigned second = TYN::PlaySound(1, 100, 1);
  EXPECT_EQ(first, 100001u);
  EXPECT_EQ(second, 100002u);
  cSoundInstance* record = cSoundMgr::FindInstance(first);
  Frame();  // the first has played out
  EXPECT_EQ(TYN::GetSoundInstancePlaying(first), 0);
  EXPECT_EQ(cSoundMgr::FindInstance(first), nullptr);
  EXPECT_EQ(FreeRecords(), 1);
  // Commands on an ended instance change nothing.
  TYN::SetSoundInstanceVolume(first, 0);
  TYN::SetSoundInstanceRate(first, 3);
  TYN::SetSoundInstanceBalance(first, 1);
  TYN::StopSoundInstance(first);
  EXPECT_FLOAT_EQ(record->m_fRate, 1.0f);
  EXPECT_EQ(record->m_iParent, 0);

  // The next play takes the retired record, under a new ID.
  unsigned third = TYN::PlaySound(1, 100, 1);
  EXPECT_EQ(third, 100003u);
  EXPECT_EQ(cSoundMgr::FindInstance(third), record);
  EXPECT_EQ(FreeRecords(), 0);

  // Retired records stay 10 seconds, then the update frees them.
  TYN::StopSound(1);
  EXPECT_EQ(FreeRecords(), 2);
  EXPECT_EQ(TYN::GetSoundInstancePlaying(second) + TYN::GetSoundInstancePlaying(third), 0);
  g_soundClockMs = 10000;
  TYN::UpdateInput();
  EXPECT_EQ(FreeRecords(), 2);
  g_soundClockMs = 11000;
  TYN::UpdateInput();
  EXPECT_EQ(FreeRecords(), 0);
  TYN::SetClockSource(nullptr);
}

TEST_F(Sound, WithoutXAudio2TheEngineWarnsOnceAndRunsSilently)
{
  const char* kNoRuntime =
      "Failed to create XAudio2, make sure you have the \"DirectX End-User Runtime\" installed.";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* warning;
  } cases[] = {
      {"no DLL and no COM class", [] { standin::HideXAudio2(true); }, kNoRuntime},
      {"XAudio2Create fails", [] { standin::FailNextXAudio2Call(standin::XAudio2Call::Create); },
       "Failed to create XAudio2 from DLL"},
      {"no audio device", [] { standin::FailNextXAudio2Call(standin::XAudio2Call::MasteringVoice); },
       "Failed to create XAudio2 Mastering Voice from DLL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cSoundMgr::CleanUp();
    c.arrange();
    cSoundMgr::Init();
    standin::HideXAudio2(false);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{c.warning});
    EXPECT_EQ(g_boxes, 0);  // nobody is asked
    cSoundMgr::Init();      // not tried again
    EXPECT_TRUE(TakeReports().empty());

    // Sounds still load; plays answer 0 without a message, and the rest is safe.
    EXPECT_TRUE(MakeSound(1, 1, 8, 8000, Bytes(10, 128)).empty());
    EXPECT_EQ(TYN::GetSoundExists(1), 1);
    EXPECT_EQ(TYN::PlaySound(1, 100, 1), 0u);
    TYN::SetSoundSystemVolume(50);
    TYN::StopSound(0);
    TYN::UpdateInput();
    EXPECT_TRUE(TakeReports().empty());
    EXPECT_FLOAT_EQ(cSoundMgr::m_fMaxRate, 1.0f);
  }
}

TEST_F(Sound, AFailedPlayLeavesNothingHalfPlaying)
{
  MakeSound(1, 1, 8, 8000, Bytes(10, 128));
  // 12-bit samples load as the file has them, and XAudio2 plays none.
  std::string twelveBits =
      "raw:" + tyn_test::WriteTempFile(
                   "twelve.wav", Riff({Chunk("fmt ", FmtBody(1, 44100, 12)), Chunk("data", Bytes(30, 1))}));
  TYN::LoadSound(2, twelveBits.c_str());
  MakeSound(3, 1, 16, 44100, {});  // no frames
  struct Case {
    const char* name;
    unsigned sound;
    int failing;  // a standin::XAudio2Call, or -1
    const char* error;
  } cases[] = {
      {"no voice", 1, int(standin::XAudio2Call::SourceVoice), "Failed to create instance"},
      {"a format the device cannot play", 2, -1, "Failed to create instance"},
      {"no submission", 1, int(standin::XAudio2Call::Submit), "Failed to submit source voice"},
      {"a sound without frames", 3, -1, "Failed to submit source voice"},
      {"no start", 1, int(standin::XAudio2Call::Start), "Failed to start sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.failing >= 0) standin::FailNextXAudio2Call(standin::XAudio2Call(c.failing));
    EXPECT_EQ(TYN::PlaySound(c.sound, 100, 1), 0u);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{c.error});
    EXPECT_EQ(standin::GetSourceVoiceCount(), 0);
    EXPECT_EQ(TYN::g_SoundInstances.GetCount(), 0u);
  }
  EXPECT_EQ(TYN::PlaySound(1, 100, 0), 100001u);  // no ID was used up
}

TEST_F(Sound, CleanUpDestroysEveryVoiceAndALaterStartPlaysAgain)
{
  MakeSound(1, 1, 16, 44100, Level16(0.5f, 100));
  TYN::PlaySound(1, 100, 1);
  TYN::PlaySound(1, 100, 0);
  TYN::StopSoundInstance(TYN::PlaySound(1, 100, 0));
  EXPECT_EQ(standin::GetSourceVoiceCount(), 2);
  cSoundMgr::CleanUp();
  EXPECT_EQ(standin::GetSourceVoiceCount(), 0);
  EXPECT_EQ(cSoundMgr::m_pSounds, nullptr);
  EXPECT_EQ(cSoundMgr::m_pSoundsFree, nullptr);
  float out[2];
  EXPECT_FALSE(standin::MixAudio(out, 1));  // XAudio2 is released

  cSoundMgr::Init();
  MakeSound(1, 1, 16, 44100, Level16(0.5f, 100));
  EXPECT_NE(TYN::PlaySound(1, 100, 0), 0u);
  EXPECT_NEAR(Mix(10)[0], 0.5f, 1e-3);
}

TEST_F(Sound, AWavFilePlaysThroughTheAudioDevice)
{
  // SDL's disk driver writes what the device plays to a file: 32-bit floats,
  // left and right.
  std::string output = tyn_test::TempHome() + "/device.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  cSoundMgr::CleanUp();
  standin::SetAudioWithoutDevice(false);
  cSoundMgr::Init();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(TakeReports().empty());

  std::string wav =
      "raw:" + tyn_test::WriteTempFile("device.wav", Riff({Chunk("fmt ", FmtBody(1, 44100, 16)),
                                                           Chunk("data", Tone16(440, 0.5f, 8820))}));
  TYN::LoadSound(1, wav.c_str());
  // The device mixes on its own thread from the moment the voice starts: the
  // balance is set before any of the tone is mixed, on a busy machine too.
  standin::HoldMixing(true);
  unsigned instance = TYN::PlaySound(1, 50, 0);
  TYN::SetSoundInstanceBalance(instance, -1);
  standin::HoldMixing(false);
  // The device plays in real time; its end is seen at a frame's input update.
  EXPECT_TRUE(tyn_test::WaitUntil([&] {
    TYN::UpdateInput();
    return !TYN::GetSoundInstancePlaying(instance);
  }));
  cSoundMgr::CleanUp();

  std::ifstream file(output, std::ios::binary);
  Bytes raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  // The tone at half volume on the left, whatever silence surrounds it.
  std::vector<float> tone;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    if (samples[i] != 0 || samples[i + 1] != 0) tone.insert(tone.end(), {samples[i], samples[i + 1]});
  }
  ASSERT_GE(tone.size(), 2u * 8000);
  EXPECT_NEAR(Rms(tone, 0), 0.17678f, 3e-3);
  EXPECT_EQ(Rms(tone, 1), 0.0f);
}

}  // namespace
