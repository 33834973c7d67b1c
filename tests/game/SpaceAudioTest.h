// The game's space with sound: the stand-in's XAudio2 mixing without a sound
// card (core/AudioTest.h), and the game's sounds made from memblocks, read
// back as the mixed samples at 44100 Hz in stereo.
#pragma once

#include <cmath>
#include <vector>

#include "core/AudioTest.h"
#include "support/SpaceTest.h"
#include "game/assets/Assets.h"
#include "game/audio/Sound.h"

namespace tyn_test {

class SpaceAudioTest : public SpaceFixture<AudioTest> {
 protected:
  // The game's sound as one second of mono 16-bit samples: a constant level,
  // or with a frequency a sine of that amplitude.
  static void MakeSound(GameSound sound, float level, float frequency = 0)
  {
    const unsigned frames = 44100;
    std::vector<unsigned char> block;
    auto put = [&block](long long value, int bytes) {
      for (int i = 0; i < bytes; ++i) block.push_back((unsigned char)((value >> (8 * i)) & 0xFF));
    };
    put(1, 2);      // channels
    put(16, 2);     // bits
    put(44100, 4);  // rate
    put(frames, 4);
    for (unsigned i = 0; i < frames; ++i) {
      const float v =
          frequency > 0 ? level * std::sin(2 * 3.14159265f * frequency * float(i) / 44100) : level;
      put(std::lround(v * 32767), 2);
    }
    TYN::CreateSoundFromMemblockData(SoundId(sound), 1, block.data(), unsigned(block.size()));
  }

  // The next frames of the mix, interleaved left and right.
  static std::vector<float> Mix(unsigned frames)
  {
    std::vector<float> out(frames * 2);
    EXPECT_TRUE(standin::MixAudio(out.data(), frames));
    return out;
  }
};

}  // namespace tyn_test
