// The game's sounds as the content tools synthesise them: mono 16-bit
// 44100 Hz WAV files that the engine's reader takes, each within its slot of
// the resource pack as a sound memblock; each plays through the engine's
// mixer without clipping at the rates the game plays it at; the engine hum
// loops without a click, the laser's attack is over in 80 ms, and the
// engine-stop sound is as loud as a sound can be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/AudioTest.h"
#include "core/input/Input.h"
#include "core/audio/Sound.h"
#include "tools/ContentFiles.h"

namespace {

struct Entry {
  const char* name;
  unsigned slot;             // the most bytes of its sound memblock
  std::vector<float> rates;  // the rates the game plays it at
  bool loops;
};

// The media list's sounds, sound IDs 1 to 8.
const Entry kSounds[] = {
    {"engine", 300000, {0.3f, 0.75f, 1.2f}, true}, {"laser", 110000, {0.75f, 1.0f, 1.125f}, false},
    {"explode1", 600000, {0.5f, 1.0f}, false},     {"explode2", 600000, {0.5f, 1.0f}, false},
    {"explode3", 600000, {0.5f, 1.0f}, false},     {"impact", 150000, {0.9f, 0.95f}, false},
    {"enginestop", 245572, {1.0f}, false},         {"beep", 30000, {1.0f}, false},
};

class ContentSounds : public tyn_test::AudioTest {
 protected:
  void SetUp() override
  {
    AudioTest::SetUp();
    unsigned id = 1;
    for (const Entry& e : kSounds) {
      std::string path = "raw:" + tyn_test::ContentPath(std::string("sound/") + e.name + ".wav");
      TYN::LoadSound(id++, path.c_str());
    }
    reports = tyn_test::TakeReports();
  }

  // The sound's samples, -1 to 1.
  static std::vector<float> Samples(unsigned id)
  {
    const cSoundFile* sound = cSoundMgr::GetFile(id);
    std::vector<float> out;
    for (unsigned i = 0; i + 1 < sound->m_uDataSize; i += 2)
      out.push_back(float(int16_t(sound->m_pRawData[i] | (sound->m_pRawData[i + 1] << 8))) / 32768.0f);
    return out;
  }

  // Plays the sound at volume 100 and the rate, and mixes `frames` stereo
  // frames of it, a frame's worth at a time with the sound update between.
  std::vector<float> Play(unsigned id, float rate, unsigned frames, int loop = 0)
  {
    unsigned instance = TYN::PlaySound(id, 100, loop);
    EXPECT_NE(instance, 0u);
    TYN::SetSoundInstanceRate(instance, rate);
    std::vector<float> out(size_t(frames) * 2);
    for (unsigned done = 0; done < frames; done += 735) {
      unsigned n = std::min(735u, frames - done);
      EXPECT_TRUE(standin::MixAudio(out.data() + size_t(done) * 2, n));
      TYN::UpdateInput();
    }
    TYN::StopSoundInstance(instance);
    return out;
  }

  static float Peak(const std::vector<float>& v)
  {
    float peak = 0;
    for (float x : v) peak = std::max(peak, std::fabs(x));
    return peak;
  }

  static float Rms(const std::vector<float>& v)
  {
    double sum = 0;
    for (float x : v) sum += double(x) * x;
    return v.empty() ? 0 : float(std::sqrt(sum / v.size()));
  }

  std::vector<std::string> reports;
};

TEST_F(ContentSounds, EachIsAMonoWavThatFitsItsSlot)
{
  EXPECT_EQ(reports, std::vector<std::string>{});
  unsigned id = 1;
  for (const Entry& e : kSounds) {
    SCOPED_TRACE(e.name);
    const cSoundFile* sound = cSoundMgr::GetFile(id);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_fmt.wFormatTag, 1);
    EXPECT_EQ(sound->m_fmt.nChannels, 1);
    EXPECT_EQ(sound->m_fmt.wBitsPerSample, 16);
    EXPECT_EQ(sound->m_fmt.nSamplesPerSec, 44100u);
    EXPECT_LE(12 + sound->m_uDataSize, e.slot);
    // As the pack holds it: a sound memblock of the header and the samples.
    std::vector<unsigned char> block = {1, 0, 16, 0, 0x44, 0xAC, 0, 0};
    const unsigned frames = sound->m_uDataSize / 2;
    for (int b = 0; b < 4; ++b) block.push_back((unsigned char)(frames >> (8 * b)));
    block.insert(block.end(), sound->m_pRawData, sound->m_pRawData + sound->m_uDataSize);
    block.resize(e.slot, 0);  // padded to its slot
    TYN::CreateSoundFromMemblockData(100, 1, block.data(), unsigned(block.size()));
    EXPECT_EQ(tyn_test::TakeReports(), std::vector<std::string>{});
    EXPECT_EQ(cSoundMgr::GetFile(100)->m_uDataSize, sound->m_uDataSize);
    ++id;
  }
}

TEST_F(ContentSounds, EachPlaysWithoutClippingAtItsRates)
{
  unsigned id = 1;
  for (const Entry& e : kSounds) {
    const unsigned length = unsigned(Samples(id).size());
    for (float rate : e.rates) {
      SCOPED_TRACE(std::string(e.name) + " at rate " + std::to_string(rate));
      // The whole sound (a looping one twice over), and a little silence.
      std::vector<float> mix = Play(id, rate, unsigned(length * (e.loops ? 2 : 1) / rate) + 735, e.loops);
      EXPECT_LT(Peak(mix), 1.0f);
      EXPECT_GT(Rms(mix), 0.02f);
    }
    ++id;
  }
}

TEST_F(ContentSounds, TheHumLoopsWithoutAClick)
{
  // The last sample runs on into the first as smoothly as the samples inside
  // run on into each other.
  std::vector<float> hum = Samples(1);
  ASSERT_GT(hum.size(), 44100u);
  std::vector<float> steps;
  for (size_t i = 1; i < hum.size(); ++i) steps.push_back(std::fabs(hum[i] - hum[i - 1]));
  std::sort(steps.begin(), steps.end());
  const float joint = std::fabs(hum.front() - hum.back());
  EXPECT_LE(joint, steps[steps.size() * 99 / 100]);
  // Played looping through the mixer at its slowest and fastest rates: no
  // step where one pass ends and the next begins stands out.
  for (float rate : {0.3f, 1.2f}) {
    SCOPED_TRACE(rate);
    const unsigned end = unsigned(hum.size() / rate);
    std::vector<float> mix = Play(1, rate, end + 4410, 1);
    float inside = 0, across = 0;
    for (size_t i = 1; i < mix.size() / 2; ++i) {
      float step = std::fabs(mix[2 * i] - mix[2 * (i - 1)]);
      if (i + 3 >= end && i <= end + 3) across = std::max(across, step);
      else inside = std::max(inside, step);
    }
    EXPECT_LE(across, inside);
  }
}

TEST_F(ContentSounds, TheShapesOfTheShortSounds)
{
  // laser: restarted every 5 to 10 frames, so its attack is over within
  // 80 ms, most of it is spent by then, and its tail ends within 0.35 s.
  std::vector<float> laser = Samples(2);
  EXPECT_LE(laser.size(), 44100u * 35 / 100);
  size_t loudest = 0;
  double early = 0, total = 0;
  for (size_t i = 0; i < laser.size(); ++i) {
    if (std::fabs(laser[i]) > std::fabs(laser[loudest])) loudest = i;
    total += double(laser[i]) * laser[i];
    if (i < 3528) early += double(laser[i]) * laser[i];
  }
  EXPECT_LT(loudest, 3528u);
  EXPECT_GT(early / total, 0.75);

  // Sounds that play once end on silence.
  for (unsigned id = 2; id <= 8; ++id) {
    SCOPED_TRACE(kSounds[id - 1].name);
    std::vector<float> s = Samples(id);
    EXPECT_LT(std::fabs(s.back()), 0.01f);
  }

  // Three different explosions, each lasting seconds.
  std::vector<float> explosions[3] = {Samples(3), Samples(4), Samples(5)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(explosions[i].size(), 44100u * 3);
    EXPECT_NE(explosions[i], explosions[(i + 1) % 3]);
  }

  // enginestop plays at volume 5: it reaches full scale and is loud all
  // through its first second.
  std::vector<float> stop = Samples(7);
  EXPECT_GT(Peak(stop), 0.99f);
  EXPECT_GT(Rms(std::vector<float>(stop.begin(), stop.begin() + 44100)), 0.3f);

  // beep: a short interface tone.
  EXPECT_LE(Samples(8).size(), 44100u / 4);
}

}  // namespace
