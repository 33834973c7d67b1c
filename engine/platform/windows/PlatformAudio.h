// The XAudio2 object that the sounds start and the music shares, and what
// the two do alike with source voices of either generation. Windows half only.
#pragma once

#include <windows.h>
#include <xaudio2.h>

#include "core/Sound.h"
#include "platform/windows/XAudio2_7.h"

namespace TYN {

struct cAudio {
  int version = 0;  // 0 not started, 1 XAudio2 2.7, 2 XAudio2 2.8 or 2.9
  XAudio2_7::IXAudio2* xaudio27 = nullptr;
  XAudio2_7::IXAudio2MasteringVoice* master27 = nullptr;
  IXAudio2* xaudio2 = nullptr;
  IXAudio2MasteringVoice* master2 = nullptr;
  HMODULE dll = nullptr;
};
cAudio& PlatformAudio();

// The XAudio2 object of the version in use exists.
inline bool HaveXAudio2()
{
  const cAudio& audio = PlatformAudio();
  return audio.version == 1 ? audio.xaudio27 != nullptr : audio.xaudio2 != nullptr;
}

// A source voice for the format on the object of the version in use; the
// pointer of the other version stays null.
inline HRESULT CreateSourceVoice(const WAVEFORMATEX& format, float maxRatio, IXAudio2SourceVoice** voice2,
                                 XAudio2_7::IXAudio2SourceVoice** voice27)
{
  const cAudio& audio = PlatformAudio();
  HRESULT created =
      audio.version == 2
          ? audio.xaudio2->CreateSourceVoice(voice2, &format, 0, maxRatio, nullptr, nullptr, nullptr)
          : audio.xaudio27->CreateSourceVoice(voice27, &format, 0, maxRatio, nullptr, nullptr, nullptr);
  if (FAILED(created)) {
    *voice2 = nullptr;
    *voice27 = nullptr;
  }
  return created;
}

// The two generations' source voices differ only in GetState.
inline unsigned int QueuedBuffers(IXAudio2SourceVoice* voice)
{
  XAUDIO2_VOICE_STATE state = {};
  voice->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
  return state.BuffersQueued;
}

inline unsigned int QueuedBuffers(XAudio2_7::IXAudio2SourceVoice* voice)
{
  XAUDIO2_VOICE_STATE state = {};
  voice->GetState(&state);
  return state.BuffersQueued;
}

template <class Voice>
HRESULT Submit(Voice* voice, const cSoundBuffer& buffer)
{
  XAUDIO2_BUFFER descriptor = {};
  descriptor.Flags = buffer.Flags;
  descriptor.AudioBytes = buffer.AudioBytes;
  descriptor.pAudioData = buffer.pAudioData;
  descriptor.PlayBegin = buffer.PlayBegin;
  descriptor.PlayLength = buffer.PlayLength;
  descriptor.LoopBegin = buffer.LoopBegin;
  descriptor.LoopLength = buffer.LoopLength;
  descriptor.LoopCount = buffer.LoopCount;
  descriptor.pContext = buffer.pContext;
  return voice->SubmitSourceBuffer(&descriptor, nullptr);
}

// Calls the action with the holder's voice of either generation, if any.
template <class Holder, class Action>
void WithVoice(Holder* holder, Action action)
{
  if (holder->m_pVoice2) action(holder->m_pVoice2);
  else if (holder->m_pVoice27) action(holder->m_pVoice27);
}

}  // namespace TYN
