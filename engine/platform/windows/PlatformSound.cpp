// The XAudio2 half of the sounds: the engine object and its mastering voice,
// one source voice per playing instance, and the per-frame look at each
// voice's queue. XAudio2 2.9 or 2.8 comes from its DLL, 2.7 from its COM
// class; the version found at the first start stays until clean-up.
#include <windows.h>
#include <xaudio2.h>

#include "core/Sound.h"
#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "core/base/String.h"
#include "platform/windows/PlatformAudio.h"
#include "platform/windows/ProcAddress.h"
#include "platform/windows/base/PlatformState.h"

using TYN::cAudio;
using TYN::HaveXAudio2;
using TYN::QueuedBuffers;
using TYN::Submit;
using TYN::WithVoice;

namespace {

typedef HRESULT(WINAPI* XAudio2CreateFunction)(IXAudio2** xaudio2, UINT32 flags, XAUDIO2_PROCESSOR processor);

constexpr UINT32 kMasterChannels = 2;
constexpr UINT32 kMasterRate = 44100;
constexpr float kMaxRatio = 1024.0f;
constexpr unsigned int kMaxInstanceID = 0x7FFFFFFF;

const char kNoRuntime[] =
    "Failed to create XAudio2, make sure you have the \"DirectX End-User Runtime\" installed.";

cAudio g_audio;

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

WAVEFORMATEX ToWaveFormat(const cWaveFormat& format)
{
  WAVEFORMATEX result = {};
  result.wFormatTag = format.wFormatTag;
  result.nChannels = format.nChannels;
  result.nSamplesPerSec = format.nSamplesPerSec;
  result.nAvgBytesPerSec = format.nAvgBytesPerSec;
  result.nBlockAlign = format.nBlockAlign;
  result.wBitsPerSample = format.wBitsPerSample;
  result.cbSize = 0;
  return result;
}

float VoiceLevel(int volume) { return cSoundMgr::m_iMasterVolume / 100.0f * (volume / 100.0f); }

int ClampVolume(int volume) { return volume < 0 ? 0 : (volume > 100 ? 100 : volume); }

void DeleteRecords(cSoundInstance*& head)
{
  while (cSoundInstance* instance = head) {
    head = instance->m_pNext;
    delete instance;
  }
}

}  // namespace

TYN::cAudio& TYN::PlatformAudio() { return g_audio; }

// ------------------------------------------------------------ cSoundInstance

cSoundInstance::~cSoundInstance()
{
  WithVoice(this, [](auto* voice) { voice->DestroyVoice(); });
}

void cSoundInstance::Reset()
{
  WithVoice(this, [](auto* voice) { voice->DestroyVoice(); });
  m_pVoice2 = nullptr;
  m_pVoice27 = nullptr;
  m_Buffer = cSoundBuffer();
  m_iParent = 0;
  m_iLoop = 0;
  m_iPlays = 0;
  m_fRate = 1.0f;
  m_fBalance = 0.0f;
}

// ----------------------------------------------------------------- cSoundMgr

void cSoundMgr::PlatformInit()
{
  if (g_audio.version != 0) return;
  if (!TYN::PlatformState().comInitialised) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    TYN::PlatformState().comInitialised = true;
  }
  g_audio.dll = LoadLibraryA("XAudio2_9.dll");
  if (!g_audio.dll) g_audio.dll = LoadLibraryA("XAudio2_8.dll");
  if (g_audio.dll) StartVersion2();
  else StartVersion1();
  if (HaveXAudio2()) {
    m_fMinRate = 1.0f / 1024.0f;
    m_fMaxRate = 1024.0f;
  }
}

unsigned int cSoundMgr::PlatformPlayInstance(cSoundFile* sound, int volume, int loop)
{
  if (!HaveXAudio2()) return 0;
  cSoundInstance* instance = TakeRecord();
  instance->m_iID = TYN::g_SoundInstances.GetFreeID(kMaxInstanceID);
  instance->m_iParent = int(sound->m_iID);
  instance->m_iVolume = ClampVolume(volume);
  instance->m_iLoop = loop < 0 ? 0 : loop;
  instance->m_iPlays = 0;
  instance->m_Buffer = cSoundBuffer();
  instance->m_Buffer.Flags = instance->m_iLoop == 0 ? kSoundEndOfStream : 0;
  instance->m_Buffer.AudioBytes = sound->m_uDataSize;
  instance->m_Buffer.pAudioData = sound->m_pRawData;

  // A failed step frees the record before the report, which throws while the
  // engine starts.
  const char* failure = nullptr;
  WAVEFORMATEX format = ToWaveFormat(sound->m_fmt);
  if (FAILED(TYN::CreateSourceVoice(format, kMaxRatio, &instance->m_pVoice2, &instance->m_pVoice27)))
    failure = "Failed to create instance";
  WithVoice(instance, [&](auto* voice) {
    if (FAILED(Submit(voice, instance->m_Buffer))) {
      failure = "Failed to submit source voice";
      return;
    }
    // Two passes queued, so that the update can top up before the sound runs dry.
    if (instance->m_iLoop > 0) Submit(voice, instance->m_Buffer);
    voice->SetVolume(VoiceLevel(instance->m_iVolume), XAUDIO2_COMMIT_NOW);
    if (FAILED(voice->Start(0, XAUDIO2_COMMIT_NOW))) failure = "Failed to start sound";
  });
  if (failure) {
    delete instance;
    TYN::ReportErrorText(failure);
    return 0;
  }
  AddPlaying(instance);
  return instance->m_iID;
}

void cSoundMgr::PlatformUpdate()
{
  for (cSoundInstance* instance = m_pSounds; instance;) {
    cSoundInstance* next = instance->m_pNext;
    unsigned int queued = 0;
    WithVoice(instance, [&](auto* voice) { queued = QueuedBuffers(voice); });
    int loop = instance->m_iLoop;
    bool more = loop == 1 || instance->m_iPlays + 1 < loop;
    if (queued <= 1 && more) {
      ++instance->m_iPlays;
      if (loop == 1 || instance->m_iPlays + 1 < loop)
        WithVoice(instance, [&](auto* voice) { Submit(voice, instance->m_Buffer); });
    } else if (queued == 0) {
      Retire(instance);
    }
    instance = next;
  }
  SweepFreeList();
}

void cSoundMgr::PlatformStopFile(unsigned int id)
{
  for (cSoundInstance* instance = m_pSounds; instance;) {
    cSoundInstance* next = instance->m_pNext;
    if (id == 0 || instance->m_iParent == int(id)) Retire(instance);
    instance = next;
  }
}

void cSoundMgr::PlatformStopInstance(unsigned int instanceID)
{
  if (cSoundInstance* instance = FindInstance(instanceID)) Retire(instance);
}

void cSoundMgr::PlatformSetInstanceVolume(unsigned int instanceID, int volume)
{
  cSoundInstance* instance = FindInstance(instanceID);
  if (!instance) return;
  instance->m_iVolume = ClampVolume(volume);
  WithVoice(instance,
            [&](auto* voice) { voice->SetVolume(VoiceLevel(instance->m_iVolume), XAUDIO2_COMMIT_NOW); });
}

void cSoundMgr::PlatformSetInstanceRate(unsigned int instanceID, float rate)
{
  cSoundInstance* instance = FindInstance(instanceID);
  if (!instance) return;
  instance->m_fRate = rate < m_fMinRate ? m_fMinRate : (rate > m_fMaxRate ? m_fMaxRate : rate);
  WithVoice(instance, [&](auto* voice) { voice->SetFrequencyRatio(instance->m_fRate, XAUDIO2_COMMIT_NOW); });
}

void cSoundMgr::PlatformSetInstanceBalance(unsigned int instanceID, float balance)
{
  cSoundInstance* instance = FindInstance(instanceID);
  if (!instance) return;
  float x = balance < -1 ? -1 : (balance > 1 ? 1 : balance);
  instance->m_fBalance = x;
  float left = x < 0 ? 1 : 1 - x;
  float right = x > 0 ? 1 : 1 + x;
  cSoundFile* sound = m_pSoundFiles[instance->m_iParent];
  UINT32 channels = sound ? sound->m_fmt.nChannels : 1;
  // Destination major: left from left, left from right, right from left,
  // right from right; the side panned away from folds into the other.
  const float mono[2] = {left, right};
  const float stereo[4] = {left, x > 0 ? 0 : -x, x < 0 ? 0 : x, right};
  const float* levels = channels == 2 ? stereo : mono;
  WithVoice(instance, [&](auto* voice) {
    voice->SetOutputMatrix(nullptr, channels, kMasterChannels, levels, XAUDIO2_COMMIT_NOW);
  });
}

int cSoundMgr::PlatformGetInstanceExists(unsigned int instanceID) { return FindInstance(instanceID) ? 1 : 0; }

void cSoundMgr::PlatformApplyMasterVolume()
{
  for (cSoundInstance* instance = m_pSounds; instance; instance = instance->m_pNext)
    WithVoice(instance,
              [&](auto* voice) { voice->SetVolume(VoiceLevel(instance->m_iVolume), XAUDIO2_COMMIT_NOW); });
}

void cSoundMgr::PlatformCleanUp()
{
  TYN::g_SoundInstances.ClearAll();
  DeleteRecords(m_pSounds);
  DeleteRecords(m_pSoundsFree);
  if (g_audio.master27) g_audio.master27->DestroyVoice();
  if (g_audio.xaudio27) g_audio.xaudio27->Release();
  if (g_audio.master2) g_audio.master2->DestroyVoice();
  if (g_audio.xaudio2) g_audio.xaudio2->Release();
  if (g_audio.dll) FreeLibrary(g_audio.dll);
  // The engine has stopped: a later start tries XAudio2 again.
  g_audio = cAudio();
  m_fMinRate = 1.0f;
  m_fMaxRate = 1.0f;
}
