// The XAudio2 half of the streamed OGG music: one source voice of 16-bit PCM
// per music, on the sounds' XAudio2 object, fed from the music's ring of
// buffers.
#include <windows.h>
#include <xaudio2.h>

#include "core/Music.h"
#include "core/base/Error.h"
#include "core/base/String.h"
#include "platform/windows/PlatformAudio.h"

namespace {

// The music never changes its rate.
constexpr float kMaxRatio = 1.0f;

bool HaveVoice(const cMusicOGGVoice* voice)
{
  return TYN::HaveXAudio2() && voice && (voice->m_pVoice2 || voice->m_pVoice27);
}

}  // namespace

bool cMusicOGG::PlatformCreateVoice()
{
  // Without XAudio2 the music has no voice: it plays, but never queues.
  if (!TYN::HaveXAudio2()) return true;
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = m_iChannels;
  format.nSamplesPerSec = m_iSampleRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = WORD(m_iChannels * 2);
  format.nAvgBytesPerSec = m_iSampleRate * format.nBlockAlign;
  if (FAILED(TYN::CreateSourceVoice(format, kMaxRatio, &m_pVoice->m_pVoice2, &m_pVoice->m_pVoice27))) {
    TYN::ReportError(cString("Failed to create music source voice"));
    return false;
  }
  PlatformSetVolume();
  return true;
}

int cMusicOGG::PlatformSubmitBuffer(bool* marker)
{
  *marker = false;
  if (!HaveVoice(m_pVoice)) return 0;
  PrepareBuffer(marker);
  HRESULT submitted = E_FAIL;
  TYN::WithVoice(m_pVoice, [&](auto* voice) { submitted = TYN::Submit(voice, m_pVoice->m_Buffer); });
  if (FAILED(submitted)) {
    TYN::ReportError(cString("Failed to submit music source voice"));
    return 0;
  }
  return 1;
}

int cMusicOGG::PlatformGetQueuedBuffers()
{
  if (!HaveVoice(m_pVoice)) return 0;
  unsigned int queued = 0;
  TYN::WithVoice(m_pVoice, [&](auto* voice) { queued = TYN::QueuedBuffers(voice); });
  return int(queued);
}

void cMusicOGG::PlatformStartVoice()
{
  if (!HaveVoice(m_pVoice)) return;
  TYN::WithVoice(m_pVoice, [](auto* voice) { voice->Start(0, XAUDIO2_COMMIT_NOW); });
}

void cMusicOGG::PlatformPauseVoice()
{
  if (!HaveVoice(m_pVoice)) return;
  TYN::WithVoice(m_pVoice, [](auto* voice) { voice->Stop(0, XAUDIO2_COMMIT_NOW); });
}

void cMusicOGG::PlatformStopVoice()
{
  if (!HaveVoice(m_pVoice)) return;
  TYN::WithVoice(m_pVoice, [](auto* voice) {
    voice->Stop(0, XAUDIO2_COMMIT_NOW);
    voice->FlushSourceBuffers();
  });
  for (bool& marker : m_pVoice->m_bEndMarkers) marker = false;
}

void cMusicOGG::PlatformSetVolume()
{
  if (!HaveVoice(m_pVoice)) return;
  TYN::WithVoice(m_pVoice, [&](auto* voice) { voice->SetVolume(m_iVolume / 100.0f, XAUDIO2_COMMIT_NOW); });
}

// The voice goes first: once DestroyVoice returns, the mixer reads none of
// the buffers.
void cMusicOGG::PlatformDeleteVoice()
{
  if (TYN::HaveXAudio2()) TYN::WithVoice(m_pVoice, [](auto* voice) { voice->DestroyVoice(); });
  delete m_pVoice;
  m_pVoice = nullptr;
}
