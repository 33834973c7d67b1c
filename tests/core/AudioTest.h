// The frame of the sound and music tests: the stand-in's XAudio2 mixes
// without a sound card, only when the test asks for samples; reports are
// collected, and every voice is gone at the end.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/audio/Sound.h"
#include "core/base/Error.h"
#include "standin/audio_testing.h"
#include "support/TestEngine.h"

namespace tyn_test {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    savedErrorMode = TYN::GetErrorMode();
    TYN::SetErrorMode(1);
    standin::SetAudioWithoutDevice(true);
    CaptureReports(true);
    cSoundMgr::Init();
    TakeReports();
  }
  void TearDown() override
  {
    TYN::SetSoundSystemVolume(100);
    cSoundMgr::CleanUp();
    EXPECT_EQ(standin::GetSourceVoiceCount(), 0);
    standin::HideXAudio2(false);
    standin::SetAudioWithoutDevice(false);
    CaptureReports(false);
    TYN::SetErrorMode(savedErrorMode);
  }

  int savedErrorMode = 2;
};

// Writes the bytes to a file of the temporary folder; answers its path.
inline std::string WriteTempFile(const std::string& name, const std::vector<unsigned char>& bytes)
{
  std::string path = TempHome() + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

}  // namespace tyn_test
