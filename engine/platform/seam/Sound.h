// The audio device and its source voices, on which the sounds and the
// streamed music play: the device is started once and shared; each play has
// a voice of its own, fed with buffers of PCM samples that it plays in the
// order given and mixes into the device's two output channels. Every voice
// call does nothing (and answers 0 or false) while no device is started.
// Main thread, or under the caller's own lock.
#pragma once

#include <cstdint>

// The extensible form's tag, whose extension names the samples' sub-format.
constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;
// The bytes of the extension after cbSize.
constexpr std::uint16_t kWaveFormatExtensionBytes = 22;

// A wave format as WAV files hold it.
struct cWaveFormat {
  std::uint16_t wFormatTag = 0;
  std::uint16_t nChannels = 0;
  std::uint32_t nSamplesPerSec = 0;
  std::uint32_t nAvgBytesPerSec = 0;
  std::uint16_t nBlockAlign = 0;
  std::uint16_t wBitsPerSample = 0;
  std::uint16_t cbSize = 0;
  // The extensible form's extension (cbSize kWaveFormatExtensionBytes): the
  // valid bits of each sample, the speakers of the channels and the
  // sub-format's GUID as its 16 bytes lie in the file. 0 in other forms.
  std::uint16_t wValidBitsPerSample = 0;
  std::uint32_t dwChannelMask = 0;
  unsigned char subFormat[16] = {};
};

namespace TYN {

// One buffer of samples handed to a voice; the bytes stay the caller's and
// must live until the voice has played them or is destroyed.
struct cVoiceBuffer {
  const unsigned char* data = nullptr;
  std::uint32_t bytes = 0;
  // The last buffer of a play: the voice ends once it has played it.
  bool endOfStream = false;
};

// A source voice of the platform's.
struct cVoice;

// Starts the audio device; a failure is warned about and not tried again
// until PlatformStopAudio. True while a device is started.
bool PlatformStartAudio();
bool PlatformHasAudio();
// Releases the device; voices must have been destroyed before.
void PlatformStopAudio();

// A voice for the format whose frequency ratio may go up to the maximum;
// null when none could be made.
cVoice* PlatformCreateSourceVoice(const cWaveFormat& format, float maxRatio);
// Destroys the voice (null is ignored); its buffers are not read afterwards.
void PlatformDestroySourceVoice(cVoice* voice);
bool PlatformSubmitSourceBuffer(cVoice* voice, const cVoiceBuffer& buffer);
// The buffers queued and not yet played to their end.
unsigned int PlatformGetQueuedSourceBuffers(cVoice* voice);
bool PlatformStartSourceVoice(cVoice* voice);
// Stops the voice where it is; with flush its queued buffers are dropped.
void PlatformStopSourceVoice(cVoice* voice, bool flush);
// 0 to 1.
void PlatformSetSourceVolume(cVoice* voice, float level);
void PlatformSetSourceFrequencyRatio(cVoice* voice, float ratio);
// The levels of the voice's channels in the device's left and right, output
// major: for one channel left and right, for two left from left, left from
// right, right from left, right from right. For more channels, the four
// levels of two act on the device's own mix of them into left and right:
// the left of that mix stands for the left channel, its right for the right.
void PlatformSetSourceOutputLevels(cVoice* voice, unsigned int channels, const float* levels);

}  // namespace TYN
