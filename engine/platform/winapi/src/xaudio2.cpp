// The stand-in's XAudio2 ("XAudio2_9.dll"): the engine object, a mastering
// voice of one or two channels on SDL's audio device and source voices of 1
// to 8 channels of PCM (8, 16, 24 or 32 bits) or 32-bit float samples, mixed
// down to the master's channels by XAudio2's default matrix. Each
// engine object mixes under its own lock, on SDL's audio thread or, without a
// device, when a test asks for samples.
// The mixer is made for each sample kind and for mono, stereo and any other
// count of source channels (bench/mixer_bench.cpp measures it).
#include <windows.h>
#include <ksmedia.h>
#include <xaudio2.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "module_internal.h"
#include "standin/audio_testing.h"

const IID IID_IXAudio2 = {0x2b02e3cf, 0x2e0b, 0x4ec3, {0xbe, 0x45, 0x1b, 0x2a, 0x3f, 0xe7, 0x21, 0x0d}};
const GUID KSDATAFORMAT_SUBTYPE_PCM = {
    0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT = {
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

namespace {

// HRESULT_FROM_WIN32(ERROR_NOT_FOUND): no audio device to open.
constexpr HRESULT kNoDevice = HRESULT(0x80070490);
constexpr UINT32 kDefaultMasterChannels = 2;
constexpr UINT32 kDefaultMasterRate = 44100;
constexpr UINT32 kMaxChannels = 2;  // of the mastering voice
// Of a source voice: the counts for which XAudio2 has a default matrix.
constexpr UINT32 kMaxSourceChannels = 8;
// Float samples keep their headroom up to the highest volume level, and are
// held there beyond; no sum of the mix can then reach an infinity.
constexpr float kMaxSampleLevel = XAUDIO2_MAX_VOLUME_LEVEL;

// XAudio2's default matrix, [source channels - 1][source channels *
// destination + source], for a mono and a stereo master, as Wine's XAudio2
// (FAudio) answers GetOutputMatrix for a new source voice, whatever the
// format's channel mask: mono goes to both sides; 3 to 8 channels are mixed
// down with the centre and the low frequencies to both sides.
const float kMonoMaster[kMaxSourceChannels][kMaxSourceChannels] = {
    {1.0f},
    {0.5f, 0.5f},
    {0.333333343f, 0.333333343f, 0.333333343f},
    {0.25f, 0.25f, 0.25f, 0.25f},
    {0.200000003f, 0.200000003f, 0.200000003f, 0.200000003f, 0.200000003f},
    {0.166666672f, 0.166666672f, 0.166666672f, 0.166666672f, 0.166666672f, 0.166666672f},
    {0.143142849f, 0.143142849f, 0.143142849f, 0.142857149f, 0.143142849f, 0.143142849f, 0.143142849f},
    {0.125125006f, 0.125125006f, 0.125125006f, 0.125f, 0.125125006f, 0.125125006f, 0.125125006f,
     0.125125006f},
};
const float kStereoMaster[kMaxSourceChannels][2 * kMaxSourceChannels] = {
    {1.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 1.0f},
    {0.800000012f, 0.0f, 0.200000003f, 0.0f, 0.800000012f, 0.200000003f},
    {0.421000004f, 0.0f, 0.358999997f, 0.219999999f, 0.0f, 0.421000004f, 0.219999999f, 0.358999997f},
    {0.374222219f, 0.0f, 0.111111112f, 0.319111109f, 0.195555553f, 0.0f, 0.374222219f, 0.111111112f,
     0.195555553f, 0.319111109f},
    {0.294545442f, 0.0f, 0.208181813f, 0.0909090936f, 0.25181818f, 0.154545456f, 0.0f, 0.294545442f,
     0.208181813f, 0.0909090936f, 0.154545456f, 0.25181818f},
    {0.247384623f, 0.0f, 0.174461529f, 0.0769230798f, 0.174461529f, 0.226153851f, 0.100615382f, 0.0f,
     0.247384623f, 0.174461529f, 0.0769230798f, 0.174461529f, 0.100615382f, 0.226153851f},
    {0.211866662f, 0.0f, 0.150266662f, 0.0666666701f, 0.181066677f, 0.111066669f, 0.194133341f, 0.0858666673f,
     0.0f, 0.211866662f, 0.150266662f, 0.0666666701f, 0.111066669f, 0.181066677f, 0.0858666673f,
     0.194133341f},
};

// The value held to -limit..limit, with NaN, which fails every comparison,
// as 0.
float Hold(float value, float limit)
{
  if (value > limit) return limit;
  if (value < -limit) return -limit;
  return value == value ? value : 0.0f;
}

bool IsEqual(REFIID a, REFIID b)
{
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::equal(a.Data4, a.Data4 + 8, b.Data4);
}

// The samples a source voice reads.
enum class SampleKind { kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32 };

// The sample kind of a format that XAudio2 plays: PCM of 8, 16, 24 or 32 bits
// and 32-bit float, under their own tags or as an extensible format whose 22
// extra bytes are there and name PCM or float with no more valid bits than
// the container holds (they are read as the whole container). False for
// every other format.
bool ReadSampleKind(const WAVEFORMATEX& format, SampleKind* kind)
{
  WORD tag = format.wFormatTag;
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    if (format.cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return false;
    const auto& extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(format);
    if (extensible.Samples.wValidBitsPerSample > format.wBitsPerSample) return false;
    if (IsEqual(extensible.SubFormat, KSDATAFORMAT_SUBTYPE_PCM)) tag = WAVE_FORMAT_PCM;
    else if (IsEqual(extensible.SubFormat, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)) tag = WAVE_FORMAT_IEEE_FLOAT;
    else return false;
  }
  if (tag == WAVE_FORMAT_IEEE_FLOAT && format.wBitsPerSample == 32) {
    *kind = SampleKind::kFloat32;
    return true;
  }
  if (tag != WAVE_FORMAT_PCM) return false;
  switch (format.wBitsPerSample) {
    case 8:
      *kind = SampleKind::kUnsigned8;
      return true;
    case 16:
      *kind = SampleKind::kSigned16;
      return true;
    case 24:
      *kind = SampleKind::kSigned24;
      return true;
    case 32:
      *kind = SampleKind::kSigned32;
      return true;
    default:
      return false;
  }
}

// The little-endian value of the 1 to 4 bytes, written out so that a known
// count reads as one load.
std::uint32_t Little(const BYTE* p, int bytes)
{
  std::uint32_t value = p[0];
  if (bytes > 1) value |= std::uint32_t(p[1]) << 8;
  if (bytes > 2) value |= std::uint32_t(p[2]) << 16;
  if (bytes > 3) value |= std::uint32_t(p[3]) << 24;
  return value;
}

// One sample from -1 to 1 (float samples as they are, but for NaN, which is
// silence, and levels past kMaxSampleLevel, infinities among them, which are
// held there and so play at full scale): 8-bit samples are unsigned around
// 128, the others signed.
float ReadSample(const BYTE* p, SampleKind kind)
{
  switch (kind) {
    case SampleKind::kUnsigned8:
      return (int(p[0]) - 128) / 128.0f;
    case SampleKind::kSigned16:
      return std::int16_t(Little(p, 2)) / 32768.0f;
    case SampleKind::kSigned24:
      // In the top three bytes, which carry the sign.
      return float(std::int32_t(Little(p, 3) << 8) / 2147483648.0);
    case SampleKind::kSigned32:
      return float(std::int32_t(Little(p, 4)) / 2147483648.0);
    case SampleKind::kFloat32: {
      std::uint32_t bits = Little(p, 4);
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return Hold(value, kMaxSampleLevel);
    }
  }
  return 0;
}

// Test controls.
std::atomic<bool> g_withoutDevice{false};
std::atomic<bool> g_mixingHeld{false};
std::atomic<int> g_failures{0};  // one bit per standin::XAudio2Call
std::atomic<int> g_sourceVoices{0};

bool TakeFailure(standin::XAudio2Call call)
{
  int bit = 1 << int(call);
  return (g_failures.fetch_and(~bit) & bit) != 0;
}

struct Engine;

// What every voice of the stand-in answers alike: it has no effects or filters.
template <class Interface>
struct NoEffects : Interface {
  HRESULT STDMETHODCALLTYPE SetEffectChain(const XAUDIO2_EFFECT_CHAIN* chain) override
  {
    return chain && chain->EffectCount ? XAUDIO2_E_INVALID_CALL : S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableEffect(UINT32, UINT32) override { return XAUDIO2_E_INVALID_CALL; }
  HRESULT STDMETHODCALLTYPE DisableEffect(UINT32, UINT32) override { return XAUDIO2_E_INVALID_CALL; }
  void STDMETHODCALLTYPE GetEffectState(UINT32, BOOL* enabled) override
  {
    if (enabled) *enabled = FALSE;
  }
  HRESULT STDMETHODCALLTYPE SetEffectParameters(UINT32, const void*, UINT32, UINT32) override
  {
    return XAUDIO2_E_INVALID_CALL;
  }
  HRESULT STDMETHODCALLTYPE GetEffectParameters(UINT32, void*, UINT32) override
  {
    return XAUDIO2_E_INVALID_CALL;
  }
  HRESULT STDMETHODCALLTYPE SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS*, UINT32) override
  {
    return XAUDIO2_E_INVALID_CALL;
  }
  void STDMETHODCALLTYPE GetFilterParameters(XAUDIO2_FILTER_PARAMETERS* parameters) override
  {
    if (parameters) *parameters = XAUDIO2_FILTER_PARAMETERS{LowPassFilter, 1.0f, 1.0f};
  }
  HRESULT STDMETHODCALLTYPE SetOutputFilterParameters(IXAudio2Voice*, const XAUDIO2_FILTER_PARAMETERS*,
                                                      UINT32) override
  {
    return XAUDIO2_E_INVALID_CALL;
  }
  void STDMETHODCALLTYPE GetOutputFilterParameters(IXAudio2Voice*,
                                                   XAUDIO2_FILTER_PARAMETERS* parameters) override
  {
    GetFilterParameters(parameters);
  }
};

struct MasteringVoice final : NoEffects<IXAudio2MasteringVoice> {
  Engine* engine = nullptr;
  UINT32 channels = kDefaultMasterChannels;
  UINT32 rate = kDefaultMasterRate;
  float volume = 1;
  SDL_AudioDeviceID device = 0;

  void STDMETHODCALLTYPE GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override;
  HRESULT STDMETHODCALLTYPE SetOutputVoices(const XAUDIO2_VOICE_SENDS* sends) override
  {
    return sends && sends->SendCount ? XAUDIO2_E_INVALID_CALL : S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetVolume(float level, UINT32) override;
  void STDMETHODCALLTYPE GetVolume(float* level) override;
  HRESULT STDMETHODCALLTYPE SetChannelVolumes(UINT32, const float*, UINT32) override
  {
    return XAUDIO2_E_INVALID_CALL;
  }
  void STDMETHODCALLTYPE GetChannelVolumes(UINT32 count, float* levels) override
  {
    for (UINT32 i = 0; levels && i < count; ++i) levels[i] = 1;
  }
  HRESULT STDMETHODCALLTYPE SetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, const float*, UINT32) override
  {
    return XAUDIO2_E_INVALID_CALL;
  }
  void STDMETHODCALLTYPE GetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, float*) override {}
  void STDMETHODCALLTYPE DestroyVoice() override;
  HRESULT STDMETHODCALLTYPE GetChannelMask(DWORD* mask) override
  {
    if (!mask) return E_POINTER;
    *mask = channels == 1 ? 0x4 : 0x3;  // front centre; front left and right
    return S_OK;
  }
};

struct SourceVoice final : NoEffects<IXAudio2SourceVoice> {
  Engine* engine = nullptr;
  WAVEFORMATEX format = {};
  SampleKind kind = SampleKind::kSigned16;
  UINT32 flags = 0;
  float maxRatio = XAUDIO2_DEFAULT_FREQ_RATIO;
  IXAudio2VoiceCallback* callback = nullptr;

  // Read by the mixer: changed only under the engine's lock.
  bool running = false;
  float volume = 1;
  float ratio = 1;
  float channelVolumes[kMaxSourceChannels] = {1, 1, 1, 1, 1, 1, 1, 1};
  float matrix[kMaxSourceChannels * kMaxChannels] = {};  // [source channels * destination + source]
  std::deque<XAUDIO2_BUFFER> queue;
  UINT32 frame = 0;     // the frame of the front buffer being played
  double fraction = 0;  // the position between that frame and the next
  bool frontStarted = false;
  UINT64 samplesPlayed = 0;

  UINT32 Frames(const XAUDIO2_BUFFER& buffer) const { return buffer.AudioBytes / format.nBlockAlign; }
  void Mix(float* out, unsigned frames, UINT32 outChannels, UINT32 outRate);
  template <SampleKind Kind>
  void MixFrames(float* out, unsigned frames, UINT32 outChannels, double step);
  template <UINT32 In, UINT32 Out, SampleKind Kind>
  void MixFrames(float* out, unsigned frames, double step);
  void FinishFront();
  void SetDefaultMatrix(UINT32 outChannels);

  void STDMETHODCALLTYPE GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override;
  HRESULT STDMETHODCALLTYPE SetOutputVoices(const XAUDIO2_VOICE_SENDS* sends) override;
  HRESULT STDMETHODCALLTYPE SetVolume(float level, UINT32) override;
  void STDMETHODCALLTYPE GetVolume(float* level) override;
  HRESULT STDMETHODCALLTYPE SetChannelVolumes(UINT32 count, const float* levels, UINT32) override;
  void STDMETHODCALLTYPE GetChannelVolumes(UINT32 count, float* levels) override;
  HRESULT STDMETHODCALLTYPE SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                            UINT32 destinationChannels, const float* levels, UINT32) override;
  void STDMETHODCALLTYPE GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                         UINT32 destinationChannels, float* levels) override;
  void STDMETHODCALLTYPE DestroyVoice() override;

  HRESULT STDMETHODCALLTYPE Start(UINT32 startFlags, UINT32) override;
  HRESULT STDMETHODCALLTYPE Stop(UINT32 stopFlags, UINT32) override;
  HRESULT STDMETHODCALLTYPE SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer,
                                               const XAUDIO2_BUFFER_WMA* wma) override;
  HRESULT STDMETHODCALLTYPE FlushSourceBuffers() override;
  HRESULT STDMETHODCALLTYPE Discontinuity() override;
  HRESULT STDMETHODCALLTYPE ExitLoop(UINT32) override { return S_OK; }
  void STDMETHODCALLTYPE GetState(XAUDIO2_VOICE_STATE* state, UINT32 stateFlags) override;
  HRESULT STDMETHODCALLTYPE SetFrequencyRatio(float value, UINT32) override;
  void STDMETHODCALLTYPE GetFrequencyRatio(float* value) override;
  HRESULT STDMETHODCALLTYPE SetSourceSampleRate(UINT32 rate) override;
};

struct Engine final : IXAudio2 {
  std::atomic<ULONG> references{1};
  // The mixer's lock. Recursive, so that voice callbacks may submit buffers.
  std::recursive_mutex lock;
  bool running = true;
  MasteringVoice* master = nullptr;
  std::vector<SourceVoice*> sources;
  std::vector<IXAudio2EngineCallback*> callbacks;

  // One pass of the mixer: frames of the master's format into out.
  void Mix(float* out, unsigned frames);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
  {
    if (!object) return E_POINTER;
    if (!IsEqual(iid, IID_IUnknown) && !IsEqual(iid, IID_IXAudio2)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IXAudio2*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE RegisterForCallbacks(IXAudio2EngineCallback* callback) override
  {
    if (!callback) return E_INVALIDARG;
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
      callbacks.push_back(callback);
    return S_OK;
  }
  void STDMETHODCALLTYPE UnregisterForCallbacks(IXAudio2EngineCallback* callback) override
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
  }
  HRESULT STDMETHODCALLTYPE CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format,
                                              UINT32 voiceFlags, float maxRatio,
                                              IXAudio2VoiceCallback* callback,
                                              const XAUDIO2_VOICE_SENDS* sends,
                                              const XAUDIO2_EFFECT_CHAIN* chain) override;
  HRESULT STDMETHODCALLTYPE CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32, UINT32, UINT32, UINT32,
                                              const XAUDIO2_VOICE_SENDS*,
                                              const XAUDIO2_EFFECT_CHAIN*) override
  {
    if (voice) *voice = nullptr;
    return XAUDIO2_E_INVALID_CALL;
  }
  HRESULT STDMETHODCALLTYPE CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 channels, UINT32 rate,
                                                 UINT32 voiceFlags, LPCWSTR deviceId,
                                                 const XAUDIO2_EFFECT_CHAIN* chain,
                                                 AUDIO_STREAM_CATEGORY category) override;
  HRESULT STDMETHODCALLTYPE StartEngine() override
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    running = true;
    return S_OK;
  }
  void STDMETHODCALLTYPE StopEngine() override
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    running = false;
  }
  HRESULT STDMETHODCALLTYPE CommitChanges(UINT32) override { return S_OK; }
  void STDMETHODCALLTYPE GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* data) override
  {
    if (!data) return;
    std::lock_guard<std::recursive_mutex> hold(lock);
    *data = XAUDIO2_PERFORMANCE_DATA{};
    data->TotalSourceVoiceCount = UINT32(sources.size());
    for (SourceVoice* s : sources) data->ActiveSourceVoiceCount += s->running ? 1 : 0;
  }
  void STDMETHODCALLTYPE SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION*, void*) override {}
};

// The engines alive, for the tests' MixAudio; the newest device-less master
// is the one mixed.
std::mutex g_enginesLock;
std::vector<Engine*> g_deviceless;

void Forget(Engine* engine)
{
  std::lock_guard<std::mutex> hold(g_enginesLock);
  g_deviceless.erase(std::remove(g_deviceless.begin(), g_deviceless.end(), engine), g_deviceless.end());
}

void SDLCALL FillDevice(void* user, Uint8* stream, int length)
{
  auto* engine = static_cast<Engine*>(user);
  unsigned channels = engine->master ? engine->master->channels : kDefaultMasterChannels;
  engine->Mix(reinterpret_cast<float*>(stream), unsigned(length) / (sizeof(float) * channels));
}

// --- the engine ---

ULONG Engine::Release()
{
  ULONG left = --references;
  if (left > 0) return left;
  // The last reference takes every voice still alive with it.
  while (!sources.empty()) sources.back()->DestroyVoice();
  if (master) master->DestroyVoice();
  delete this;
  return 0;
}

void Engine::Mix(float* out, unsigned frames)
{
  std::lock_guard<std::recursive_mutex> hold(lock);
  unsigned channels = master ? master->channels : kDefaultMasterChannels;
  std::fill(out, out + std::size_t(frames) * channels, 0.0f);
  if (!running || g_mixingHeld || !master) return;
  for (IXAudio2EngineCallback* c : callbacks) c->OnProcessingPassStart();
  for (std::size_t i = 0; i < sources.size(); ++i) sources[i]->Mix(out, frames, channels, master->rate);
  for (std::size_t i = 0; i < std::size_t(frames) * channels; ++i)
    out[i] = Hold(out[i] * master->volume, 1.0f);
  for (IXAudio2EngineCallback* c : callbacks) c->OnProcessingPassEnd();
}

HRESULT Engine::CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 channels, UINT32 rate,
                                     UINT32 voiceFlags, LPCWSTR deviceId, const XAUDIO2_EFFECT_CHAIN* chain,
                                     AUDIO_STREAM_CATEGORY)
{
  if (!voice) return E_POINTER;
  *voice = nullptr;
  if (channels == XAUDIO2_DEFAULT_CHANNELS) channels = kDefaultMasterChannels;
  if (rate == XAUDIO2_DEFAULT_SAMPLERATE) rate = kDefaultMasterRate;
  if (channels > kMaxChannels || rate < XAUDIO2_MIN_SAMPLE_RATE || rate > XAUDIO2_MAX_SAMPLE_RATE ||
      voiceFlags != 0 || (chain && chain->EffectCount))
    return XAUDIO2_E_INVALID_CALL;
  if (deviceId) return E_INVALIDARG;  // only the default device is known
  if (TakeFailure(standin::XAudio2Call::MasteringVoice)) return kNoDevice;
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    if (master) return XAUDIO2_E_INVALID_CALL;
  }

  // SDL holds its device lock while it calls for samples, and the mixer's
  // lock is taken inside it: SDL's device calls are made outside the mixer's
  // lock. The device opens paused, so nothing mixes before master is set.
  auto* made = new MasteringVoice;
  made->engine = this;
  made->channels = channels;
  made->rate = rate;
  if (!g_withoutDevice) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      delete made;
      return kNoDevice;
    }
    SDL_AudioSpec want = {};
    want.freq = int(rate);
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(channels);
    want.samples = 1024;
    want.callback = FillDevice;
    want.userdata = this;
    SDL_AudioSpec have = {};
    made->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (made->device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      delete made;
      return kNoDevice;
    }
  }
  {
    std::lock_guard<std::recursive_mutex> hold(lock);
    master = made;
  }
  if (made->device) {
    SDL_PauseAudioDevice(made->device, 0);
  } else {
    std::lock_guard<std::mutex> holdEngines(g_enginesLock);
    g_deviceless.push_back(this);
  }
  *voice = made;
  return S_OK;
}

HRESULT Engine::CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 voiceFlags,
                                  float maxRatio, IXAudio2VoiceCallback* callback,
                                  const XAUDIO2_VOICE_SENDS* sends, const XAUDIO2_EFFECT_CHAIN* chain)
{
  if (!voice || !format) return E_POINTER;
  *voice = nullptr;
  SampleKind kind = SampleKind::kSigned16;
  bool playable =
      ReadSampleKind(*format, &kind) && format->nChannels >= 1 && format->nChannels <= kMaxSourceChannels &&
      format->nBlockAlign == format->nChannels * format->wBitsPerSample / 8 &&
      format->nSamplesPerSec >= XAUDIO2_MIN_SAMPLE_RATE && format->nSamplesPerSec <= XAUDIO2_MAX_SAMPLE_RATE;
  if (!playable || (voiceFlags & ~UINT32(XAUDIO2_VOICE_NOPITCH | XAUDIO2_VOICE_NOSRC)) ||
      !(maxRatio >= XAUDIO2_MIN_FREQ_RATIO && maxRatio <= XAUDIO2_MAX_FREQ_RATIO) ||
      (chain && chain->EffectCount))
    return XAUDIO2_E_INVALID_CALL;
  if (TakeFailure(standin::XAudio2Call::SourceVoice)) return E_OUTOFMEMORY;
  std::lock_guard<std::recursive_mutex> hold(lock);
  if (!master) return XAUDIO2_E_INVALID_CALL;

  auto* made = new SourceVoice;
  made->engine = this;
  made->format = *format;
  made->format.cbSize = 0;
  made->kind = kind;
  made->flags = voiceFlags;
  made->maxRatio = maxRatio;
  made->callback = callback;
  made->SetDefaultMatrix(master->channels);
  if (made->SetOutputVoices(sends) != S_OK) {
    delete made;
    return XAUDIO2_E_INVALID_CALL;
  }
  sources.push_back(made);
  ++g_sourceVoices;
  *voice = made;
  return S_OK;
}

// --- the mastering voice ---

void MasteringVoice::GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details)
{
  if (details) *details = XAUDIO2_VOICE_DETAILS{0, 0, channels, rate};
}

HRESULT MasteringVoice::SetVolume(float level, UINT32)
{
  if (!(level >= -XAUDIO2_MAX_VOLUME_LEVEL && level <= XAUDIO2_MAX_VOLUME_LEVEL))
    return XAUDIO2_E_INVALID_CALL;
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  volume = level;
  return S_OK;
}

void MasteringVoice::GetVolume(float* level)
{
  if (level) *level = volume;
}

void MasteringVoice::DestroyVoice()
{
  // Closing the device waits for its callback to return.
  if (device) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    Forget(engine);
  }
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  if (engine->master == this) engine->master = nullptr;
  delete this;
}

// --- source voices ---

void SourceVoice::SetDefaultMatrix(UINT32 outChannels)
{
  UINT32 in = format.nChannels;
  const float* levels = outChannels == 1 ? kMonoMaster[in - 1] : kStereoMaster[in - 1];
  std::copy(levels, levels + in * outChannels, matrix);
}

// A frame's samples of the kind, from p: In channels, or for In 0 the
// voice's count. Always inlined: as a call of its own, it leaves the samples
// in memory, where the mix reads a stereo frame back in one load that must
// wait for both writes to land.
template <UINT32 In, SampleKind Kind>
[[gnu::always_inline]] inline void ReadFrame(const BYTE* p, UINT32 channels, float* out)
{
  constexpr UINT32 bytes = Kind == SampleKind::kUnsigned8  ? 1
                           : Kind == SampleKind::kSigned16 ? 2
                           : Kind == SampleKind::kSigned24 ? 3
                                                           : 4;
  for (UINT32 c = 0; c < (In ? In : channels); ++c) out[c] = ReadSample(p + c * bytes, Kind);
}

// The front buffer has played out: it leaves the queue, and the next one
// starts.
void SourceVoice::FinishFront()
{
  XAUDIO2_BUFFER done = queue.front();
  queue.pop_front();
  frame = 0;
  frontStarted = false;
  if (callback) callback->OnBufferEnd(done.pContext);
  if (done.Flags & XAUDIO2_END_OF_STREAM) {
    samplesPlayed = 0;
    if (callback) callback->OnStreamEnd();
  }
}

void SourceVoice::Mix(float* out, unsigned frames, UINT32 outChannels, UINT32 outRate)
{
  if (!running) return;
  double step = double(format.nSamplesPerSec) * ratio / outRate;
  if (callback) callback->OnVoiceProcessingPassStart(UINT32(frames * step + 1) * format.nBlockAlign);
  switch (kind) {
    case SampleKind::kUnsigned8:
      MixFrames<SampleKind::kUnsigned8>(out, frames, outChannels, step);
      break;
    case SampleKind::kSigned16:
      MixFrames<SampleKind::kSigned16>(out, frames, outChannels, step);
      break;
    case SampleKind::kSigned24:
      MixFrames<SampleKind::kSigned24>(out, frames, outChannels, step);
      break;
    case SampleKind::kSigned32:
      MixFrames<SampleKind::kSigned32>(out, frames, outChannels, step);
      break;
    case SampleKind::kFloat32:
      MixFrames<SampleKind::kFloat32>(out, frames, outChannels, step);
      break;
  }
  if (callback) callback->OnVoiceProcessingPassEnd();
}

// Mono and stereo voices, the most played, have frames of their own size.
template <SampleKind Kind>
void SourceVoice::MixFrames(float* out, unsigned frames, UINT32 outChannels, double step)
{
  bool mono = outChannels == 1;
  switch (format.nChannels) {
    case 1:
      return mono ? MixFrames<1, 1, Kind>(out, frames, step) : MixFrames<1, 2, Kind>(out, frames, step);
    case 2:
      return mono ? MixFrames<2, 1, Kind>(out, frames, step) : MixFrames<2, 2, Kind>(out, frames, step);
    default:
      return mono ? MixFrames<0, 1, Kind>(out, frames, step) : MixFrames<0, 2, Kind>(out, frames, step);
  }
}

// Mixes the voice's frames of the kind into out, of Out channels: In source
// channels, or for In 0 the voice's count.
template <UINT32 In, UINT32 Out, SampleKind Kind>
void SourceVoice::MixFrames(float* out, unsigned frames, double step)
{
  const UINT32 in = In ? In : format.nChannels;
  const UINT32 align = format.nBlockAlign;
  // The levels, held apart from out, which the compiler cannot otherwise
  // tell from them, and the front buffer's samples and frames: read again
  // after every callback, which may change them.
  float levels[In ? In : kMaxSourceChannels], mix[(In ? In : kMaxSourceChannels) * Out];
  float gain = 0;
  const BYTE* data = nullptr;
  UINT32 frontFrames = 0;
  auto reread = [&] {
    std::copy(channelVolumes, channelVolumes + in, levels);
    std::copy(matrix, matrix + in * Out, mix);
    gain = volume;
    if (queue.empty()) return;
    data = queue.front().pAudioData;
    frontFrames = Frames(queue.front());
  };
  reread();
  for (unsigned i = 0; i < frames && !queue.empty(); ++i) {
    if (!frontStarted) {
      frontStarted = true;
      if (callback) callback->OnBufferStart(queue.front().pContext);
      if (queue.empty()) break;
      reread();
    }
    // Linear interpolation between this frame and the next, which may be the
    // first of the next buffer; on a frame itself, the frame alone.
    float sample[In ? In : kMaxSourceChannels], next[In ? In : kMaxSourceChannels];
    ReadFrame<In, Kind>(data + std::size_t(frame) * align, in, sample);
    float t = float(fraction);
    if (t > 0) {
      if (frame + 1 < frontFrames) ReadFrame<In, Kind>(data + std::size_t(frame + 1) * align, in, next);
      else if (queue.size() > 1) ReadFrame<In, Kind>(queue[1].pAudioData, in, next);
      else std::copy(sample, sample + in, next);
      for (UINT32 s = 0; s < in; ++s) sample[s] += (next[s] - sample[s]) * t;
    }
    for (UINT32 s = 0; s < in; ++s) sample[s] *= levels[s];
    for (UINT32 d = 0; d < Out; ++d) {
      float sum = 0;
      for (UINT32 s = 0; s < in; ++s) sum += mix[in * d + s] * sample[s];
      out[i * Out + d] += sum * gain;
    }

    fraction += step;
    while (fraction >= 1 && !queue.empty()) {
      fraction -= 1;
      ++samplesPlayed;
      if (++frame >= frontFrames) {
        FinishFront();
        reread();
      }
    }
    if (queue.empty()) fraction = 0;
  }
}

void SourceVoice::GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details)
{
  if (details) *details = XAUDIO2_VOICE_DETAILS{flags, flags, format.nChannels, format.nSamplesPerSec};
}

HRESULT SourceVoice::SetOutputVoices(const XAUDIO2_VOICE_SENDS* sends)
{
  // The only destination is the mastering voice.
  if (!sends) return S_OK;
  if (sends->SendCount != 1 || !sends->pSends || sends->pSends[0].pOutputVoice != engine->master)
    return XAUDIO2_E_INVALID_CALL;
  return S_OK;
}

HRESULT SourceVoice::SetVolume(float level, UINT32)
{
  if (!(level >= -XAUDIO2_MAX_VOLUME_LEVEL && level <= XAUDIO2_MAX_VOLUME_LEVEL))
    return XAUDIO2_E_INVALID_CALL;
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  volume = level;
  return S_OK;
}

void SourceVoice::GetVolume(float* level)
{
  if (level) *level = volume;
}

HRESULT SourceVoice::SetChannelVolumes(UINT32 count, const float* levels, UINT32)
{
  if (count != format.nChannels || !levels) return E_INVALIDARG;
  for (UINT32 i = 0; i < count; ++i)
    if (!(levels[i] >= -XAUDIO2_MAX_VOLUME_LEVEL && levels[i] <= XAUDIO2_MAX_VOLUME_LEVEL))
      return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  std::copy(levels, levels + count, channelVolumes);
  return S_OK;
}

void SourceVoice::GetChannelVolumes(UINT32 count, float* levels)
{
  if (levels && count == format.nChannels) std::copy(channelVolumes, channelVolumes + count, levels);
}

HRESULT SourceVoice::SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                     UINT32 destinationChannels, const float* levels, UINT32)
{
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  if (!levels || !engine->master || (destination && destination != engine->master) ||
      sourceChannels != format.nChannels || destinationChannels != engine->master->channels)
    return E_INVALIDARG;
  UINT32 count = sourceChannels * destinationChannels;
  for (UINT32 i = 0; i < count; ++i)
    if (!(levels[i] >= -XAUDIO2_MAX_VOLUME_LEVEL && levels[i] <= XAUDIO2_MAX_VOLUME_LEVEL))
      return E_INVALIDARG;
  std::copy(levels, levels + count, matrix);
  return S_OK;
}

void SourceVoice::GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                  UINT32 destinationChannels, float* levels)
{
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  if (!levels || !engine->master || (destination && destination != engine->master) ||
      sourceChannels != format.nChannels || destinationChannels != engine->master->channels)
    return;
  std::copy(matrix, matrix + sourceChannels * destinationChannels, levels);
}

void SourceVoice::DestroyVoice()
{
  {
    // Under the mixer's lock, so that no pass is reading the voice after this.
    std::lock_guard<std::recursive_mutex> hold(engine->lock);
    auto& list = engine->sources;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  --g_sourceVoices;
  delete this;
}

HRESULT SourceVoice::Start(UINT32 startFlags, UINT32)
{
  if (startFlags != 0) return XAUDIO2_E_INVALID_CALL;
  if (TakeFailure(standin::XAudio2Call::Start)) return XAUDIO2_E_INVALID_CALL;
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  running = true;
  return S_OK;
}

HRESULT SourceVoice::Stop(UINT32 stopFlags, UINT32)
{
  if (stopFlags & ~UINT32(XAUDIO2_PLAY_TAILS)) return XAUDIO2_E_INVALID_CALL;
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  running = false;
  return S_OK;
}

HRESULT SourceVoice::SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma)
{
  if (!buffer || wma) return XAUDIO2_E_INVALID_CALL;
  // A buffer holds at least one whole frame; bytes of a last partial frame are
  // not played.
  if (!buffer->pAudioData || buffer->AudioBytes < format.nBlockAlign ||
      buffer->AudioBytes > XAUDIO2_MAX_BUFFER_BYTES || (buffer->Flags & ~UINT32(XAUDIO2_END_OF_STREAM)))
    return XAUDIO2_E_INVALID_CALL;
  // Play and loop regions are not supported.
  if (buffer->PlayBegin || buffer->PlayLength || buffer->LoopBegin || buffer->LoopLength || buffer->LoopCount)
    return XAUDIO2_E_INVALID_CALL;
  if (TakeFailure(standin::XAudio2Call::Submit)) return XAUDIO2_E_INVALID_CALL;
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  if (queue.size() >= XAUDIO2_MAX_QUEUED_BUFFERS) return XAUDIO2_E_INVALID_CALL;
  queue.push_back(*buffer);
  return S_OK;
}

HRESULT SourceVoice::FlushSourceBuffers()
{
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  std::size_t keep = running && !queue.empty() ? 1 : 0;
  while (queue.size() > keep) {
    void* context = queue.back().pContext;
    queue.pop_back();
    if (callback) callback->OnBufferEnd(context);
  }
  if (queue.empty()) {
    frame = 0;
    fraction = 0;
    frontStarted = false;
  }
  return S_OK;
}

HRESULT SourceVoice::Discontinuity()
{
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  if (!queue.empty()) queue.back().Flags |= XAUDIO2_END_OF_STREAM;
  return S_OK;
}

void SourceVoice::GetState(XAUDIO2_VOICE_STATE* state, UINT32 stateFlags)
{
  if (!state) return;
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  state->pCurrentBufferContext = queue.empty() ? nullptr : queue.front().pContext;
  state->BuffersQueued = UINT32(queue.size());
  state->SamplesPlayed = (stateFlags & XAUDIO2_VOICE_NOSAMPLESPLAYED) ? 0 : samplesPlayed;
}

HRESULT SourceVoice::SetFrequencyRatio(float value, UINT32)
{
  if (value != value) return XAUDIO2_E_INVALID_CALL;  // not a number
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  ratio = std::clamp(value, XAUDIO2_MIN_FREQ_RATIO, maxRatio);
  return S_OK;
}

void SourceVoice::GetFrequencyRatio(float* value)
{
  if (value) *value = ratio;
}

HRESULT SourceVoice::SetSourceSampleRate(UINT32 rate)
{
  if (rate < XAUDIO2_MIN_SAMPLE_RATE || rate > XAUDIO2_MAX_SAMPLE_RATE) return XAUDIO2_E_INVALID_CALL;
  std::lock_guard<std::recursive_mutex> hold(engine->lock);
  if (!queue.empty()) return XAUDIO2_E_INVALID_CALL;
  format.nSamplesPerSec = rate;
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return S_OK;
}

}  // namespace

HRESULT WINAPI XAudio2Create(IXAudio2** xaudio2, UINT32 flags, XAUDIO2_PROCESSOR)
{
  if (!xaudio2) return E_POINTER;
  *xaudio2 = nullptr;
  if (flags != 0) return E_INVALIDARG;
  if (TakeFailure(standin::XAudio2Call::Create)) return E_FAIL;
  *xaudio2 = new Engine;
  return S_OK;
}

namespace standin {

void SetAudioWithoutDevice(bool on) { g_withoutDevice = on; }

bool MixAudio(float* out, unsigned frames)
{
  Engine* engine = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_enginesLock);
    if (!g_deviceless.empty()) engine = g_deviceless.back();
  }
  if (!engine) return false;
  engine->Mix(out, frames);
  return true;
}

void HoldMixing(bool held) { g_mixingHeld = held; }

void FailNextXAudio2Call(XAudio2Call call) { g_failures |= 1 << int(call); }

void HideXAudio2(bool hidden) { winapi::SetModuleHidden("XAudio2_9.dll", hidden); }

int GetSourceVoiceCount() { return g_sourceVoices; }

}  // namespace standin

// Keeps this file in every program that links the stand-in (see its
// CMakeLists.txt): nothing calls it directly, as XAudio2 is loaded at run time.
extern "C" const int winapi_xaudio2_module = 1;

WINAPI_REGISTER_MODULE(xaudio2_9, "XAudio2_9.dll", false, {{"XAudio2Create", winapi::Export(&XAudio2Create)}})
