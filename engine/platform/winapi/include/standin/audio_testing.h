// Test-only calls of the stand-in's XAudio2: mixing without a sound card,
// reading the mixed samples, and failures on demand.
#pragma once

namespace standin {

// While on, mastering voices created from then on open no audio device; their
// mix advances only through MixAudio. Off (the default): they play through
// SDL's audio device.
void SetAudioWithoutDevice(bool on);

// Mixes the next `frames` frames of the newest device-less mastering voice
// into out, interleaved by its channels, as floats from -1 to 1. False when
// there is no such voice.
bool MixAudio(float* out, unsigned frames);

// While held, no XAudio2 object mixes, as if each had been stopped
// (StopEngine): an audio device plays silence and no voice moves on. A test
// that plays a sound and changes it before it is heard holds the mixing
// around both.
void HoldMixing(bool held);

// The calls that can be made to fail: the next call of the kind fails once.
enum class XAudio2Call { Create, MasteringVoice, SourceVoice, Submit, Start };
void FailNextXAudio2Call(XAudio2Call call);

// While hidden, "XAudio2_9.dll" does not load, as on a system without it.
void HideXAudio2(bool hidden);

// Source voices created and not yet destroyed, in every XAudio2 object.
int GetSourceVoiceCount();

}  // namespace standin
