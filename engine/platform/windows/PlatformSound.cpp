// The audio device on XAudio2: the engine object and its mastering voice,
// and the source voices of the sounds and the streamed music. XAudio2 2.9 or
// 2.8 comes from its DLL, 2.7 from its COM class; the version found at the
// first start stays until the device is stopped.
#include <windows.h>
#include <xaudio2.h>

#include <cstring>
#include <vector>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "platform/seam/Sound.h"
#include "platform/windows/ProcAddress.h"
#include "platform/windows/XAudio2_7.h"
#include "platform/windows/base/PlatformState.h"

// A source voice of either generation.
struct TYN::cVoice {
  IXAudio2SourceVoice* m_pVoice2 = nullptr;
  XAudio2_7::IXAudio2SourceVoice* m_pVoice27 = nullptr;
  // For more than two channels, XAudio2's own mix of them into the master's
  // channels, output major, as the voice was made with it.
  std::vector<float> m_DefaultMatrix;
};

using TYN::cVoice;

namespace {

struct cAudio {
  int version = 0;  // 0 not started, 1 XAudio2 2.7, 2 XAudio2 2.8 or 2.9
  XAudio2_7::IXAudio2* xaudio27 = nullptr;
  XAudio2_7::IXAudio2MasteringVoice* master27 = nullptr;
  IXAudio2* xaudio2 = nullptr;
  IXAudio2MasteringVoice* master2 = nullptr;
  HMODULE dll = nullptr;
};

typedef HRESULT(WINAPI* XAudio2CreateFunction)(IXAudio2** xaudio2, UINT32 flags, XAUDIO2_PROCESSOR processor);

constexpr UINT32 kMasterChannels = 2;
constexpr UINT32 kMasterRate = 44100;

const char kNoRuntime[] =
    "Failed to create XAudio2, make sure you have the \"DirectX End-User Runtime\" installed.";

cAudio g_audio;

// The XAudio2 object of the version in use exists.
bool HaveXAudio2() { return g_audio.version == 1 ? g_audio.xaudio27 != nullptr : g_audio.xaudio2 != nullptr; }

void Warn(const char* text) { TYN::ReportWarning(cString(text)); }

void StartVersion2()
{
  g_audio.version = 2;
  auto create = TYN::GetProcAs<XAudio2CreateFunction>(g_audio.dll, "XAudio2Create");
  IXAudio2* xaudio2 = nullptr;
  if (!create || FAILED(create(&xaudio2, 0, XAUDIO2_ANY_PROCESSOR)) || !xaudio2) {
    Warn("Failed to create XAudio2 from DLL");
    return;
  }
  if (FAILED(xaudio2->CreateMasteringVoice(&g_audio.master2, kMasterChannels, kMasterRate, 0, nullptr,
                                           nullptr, AudioCategory_GameEffects))) {
    Warn("Failed to create XAudio2 Mastering Voice from DLL");
    g_audio.master2 = nullptr;
    xaudio2->Release();
    return;
  }
  g_audio.xaudio2 = xaudio2;
}

// Without a way to ask, a system lacking XAudio2 runs on without sound: the
// warning goes to the debugger output, and no message box waits for an answer.
void StartVersion1()
{
  g_audio.version = 1;
  g_audio.dll = LoadLibraryA("XAudio2_7.dll");
  XAudio2_7::IXAudio2* xaudio2 = nullptr;
  HRESULT created = CoCreateInstance(XAudio2_7::CLSID_XAudio2, nullptr, CLSCTX_INPROC_SERVER,
                                     XAudio2_7::IID_IXAudio2, reinterpret_cast<void**>(&xaudio2));
  if (SUCCEEDED(created) && xaudio2 && FAILED(xaudio2->Initialize(0, XAUDIO2_ANY_PROCESSOR))) {
    xaudio2->Release();
    xaudio2 = nullptr;
  }
  if (FAILED(created) || !xaudio2) {
    Warn(kNoRuntime);
    return;
  }
  if (FAILED(xaudio2->CreateMasteringVoice(&g_audio.master27, kMasterChannels, kMasterRate, 0, 0, nullptr))) {
    Warn("Failed to create XAudio2 Mastering Voice");
    g_audio.master27 = nullptr;
    xaudio2->Release();
    return;
  }
  g_audio.xaudio27 = xaudio2;
}

// The format with its extension, for the extensible form.
WAVEFORMATEXTENSIBLE ToWaveFormat(const cWaveFormat& format)
{
  WAVEFORMATEXTENSIBLE result = {};
  result.Format.wFormatTag = format.wFormatTag;
  result.Format.nChannels = format.nChannels;
  result.Format.nSamplesPerSec = format.nSamplesPerSec;
  result.Format.nAvgBytesPerSec = format.nAvgBytesPerSec;
  result.Format.nBlockAlign = format.nBlockAlign;
  result.Format.wBitsPerSample = format.wBitsPerSample;
  if (format.wFormatTag == kWaveFormatExtensible && format.cbSize == kWaveFormatExtensionBytes) {
    result.Format.cbSize = format.cbSize;
    result.Samples.wValidBitsPerSample = format.wValidBitsPerSample;
    result.dwChannelMask = format.dwChannelMask;
    std::memcpy(&result.SubFormat, format.subFormat, sizeof result.SubFormat);
  }
  return result;
}

// The two generations' source voices differ only in GetState.
unsigned int QueuedBuffers(IXAudio2SourceVoice* voice)
{
  XAUDIO2_VOICE_STATE state = {};
  voice->GetState(&state, XAUDIO2_VOICE_NOSAMPLESPLAYED);
  return state.BuffersQueued;
}

unsigned int QueuedBuffers(XAudio2_7::IXAudio2SourceVoice* voice)
{
  XAUDIO2_VOICE_STATE state = {};
  voice->GetState(&state);
  return state.BuffersQueued;
}

// Calls the action with the voice of either generation, while a device is
// started.
template <class Action>
void WithLiveVoice(cVoice* voice, Action action)
{
  if (!voice || !HaveXAudio2()) return;
  if (voice->m_pVoice2) action(voice->m_pVoice2);
  else if (voice->m_pVoice27) action(voice->m_pVoice27);
}

}  // namespace

namespace TYN {

bool PlatformStartAudio()
{
  if (g_audio.version != 0) return HaveXAudio2();
  if (!PlatformState().comInitialised) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    PlatformState().comInitialised = true;
  }
  g_audio.dll = LoadLibraryA("XAudio2_9.dll");
  if (!g_audio.dll) g_audio.dll = LoadLibraryA("XAudio2_8.dll");
  if (g_audio.dll) StartVersion2();
  else StartVersion1();
  return HaveXAudio2();
}

bool PlatformHasAudio() { return HaveXAudio2(); }

void PlatformStopAudio()
{
  if (g_audio.master27) g_audio.master27->DestroyVoice();
  if (g_audio.xaudio27) g_audio.xaudio27->Release();
  if (g_audio.master2) g_audio.master2->DestroyVoice();
  if (g_audio.xaudio2) g_audio.xaudio2->Release();
  if (g_audio.dll) FreeLibrary(g_audio.dll);
  // A later start tries XAudio2 again.
  g_audio = cAudio();
}

cVoice* PlatformCreateSourceVoice(const cWaveFormat& format, float maxRatio)
{
  if (!HaveXAudio2()) return nullptr;
  WAVEFORMATEXTENSIBLE wave = ToWaveFormat(format);
  auto* voice = new cVoice;
  HRESULT created = g_audio.version == 2
                        ? g_audio.xaudio2->CreateSourceVoice(&voice->m_pVoice2, &wave.Format, 0, maxRatio,
                                                             nullptr, nullptr, nullptr)
                        : g_audio.xaudio27->CreateSourceVoice(&voice->m_pVoice27, &wave.Format, 0, maxRatio,
                                                              nullptr, nullptr, nullptr);
  if (FAILED(created) || (!voice->m_pVoice2 && !voice->m_pVoice27)) {
    delete voice;
    return nullptr;
  }
  if (format.nChannels > 2) {
    voice->m_DefaultMatrix.assign(std::size_t(format.nChannels) * kMasterChannels, 0.0f);
    float* matrix = voice->m_DefaultMatrix.data();
    if (voice->m_pVoice2)
      voice->m_pVoice2->GetOutputMatrix(g_audio.master2, format.nChannels, kMasterChannels, matrix);
    else voice->m_pVoice27->GetOutputMatrix(g_audio.master27, format.nChannels, kMasterChannels, matrix);
  }
  return voice;
}

// The voice goes first: once DestroyVoice returns, the mixer reads none of
// the buffers. After the device has stopped, its voices are gone with it.
void PlatformDestroySourceVoice(cVoice* voice)
{
  WithLiveVoice(voice, [](auto* source) { source->DestroyVoice(); });
  delete voice;
}

bool PlatformSubmitSourceBuffer(cVoice* voice, const cVoiceBuffer& buffer)
{
  XAUDIO2_BUFFER descriptor = {};
  descriptor.Flags = buffer.endOfStream ? XAUDIO2_END_OF_STREAM : 0;
  descriptor.AudioBytes = buffer.bytes;
  descriptor.pAudioData = buffer.data;
  HRESULT submitted = E_FAIL;
  WithLiveVoice(voice, [&](auto* source) { submitted = source->SubmitSourceBuffer(&descriptor, nullptr); });
  return SUCCEEDED(submitted);
}

unsigned int PlatformGetQueuedSourceBuffers(cVoice* voice)
{
  unsigned int queued = 0;
  WithLiveVoice(voice, [&](auto* source) { queued = QueuedBuffers(source); });
  return queued;
}

bool PlatformStartSourceVoice(cVoice* voice)
{
  HRESULT started = E_FAIL;
  WithLiveVoice(voice, [&](auto* source) { started = source->Start(0, XAUDIO2_COMMIT_NOW); });
  return SUCCEEDED(started);
}

void PlatformStopSourceVoice(cVoice* voice, bool flush)
{
  WithLiveVoice(voice, [&](auto* source) {
    source->Stop(0, XAUDIO2_COMMIT_NOW);
    if (flush) source->FlushSourceBuffers();
  });
}

void PlatformSetSourceVolume(cVoice* voice, float level)
{
  WithLiveVoice(voice, [&](auto* source) { source->SetVolume(level, XAUDIO2_COMMIT_NOW); });
}

void PlatformSetSourceFrequencyRatio(cVoice* voice, float ratio)
{
  WithLiveVoice(voice, [&](auto* source) { source->SetFrequencyRatio(ratio, XAUDIO2_COMMIT_NOW); });
}

void PlatformSetSourceOutputLevels(cVoice* voice, unsigned int channels, const float* levels)
{
  if (!voice) return;
  std::vector<float> composed;
  if (channels > 2) {
    // Each output takes the default mix's left and right at the levels of
    // the two channels' form.
    const std::vector<float>& mix = voice->m_DefaultMatrix;
    if (mix.size() != std::size_t(channels) * kMasterChannels) return;
    composed.resize(mix.size());
    for (unsigned int d = 0; d < kMasterChannels; ++d)
      for (unsigned int s = 0; s < channels; ++s)
        composed[d * channels + s] = levels[2 * d] * mix[s] + levels[2 * d + 1] * mix[channels + s];
    levels = composed.data();
  }
  WithLiveVoice(voice, [&](auto* source) {
    source->SetOutputMatrix(nullptr, channels, kMasterChannels, levels, XAUDIO2_COMMIT_NOW);
  });
}

}  // namespace TYN
