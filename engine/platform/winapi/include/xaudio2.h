// XAudio2 2.8/2.9: the engine object, its voices and their buffers. The
// stand-in's XAudio2 lives in the module "XAudio2_9.dll", whose entry point
// "XAudio2Create" makes the engine object; it mixes into SDL's audio device.
//
// It plays PCM of 8 or 16 bits in 1 or 2 channels at 1000 to 200000 Hz into
// one mastering voice of 1 or 2 channels; it has no submix voices, effects,
// filters or loop regions (calls that need them fail with
// XAUDIO2_E_INVALID_CALL), and mixing applies volumes, matrices and the
// frequency ratio at once, without ramps. Methods take every argument: like
// mingw-w64's header, this one gives no default arguments.
#pragma once
#include <windows.h>
#include <mmreg.h>

#define XAUDIO2_MAX_BUFFER_BYTES 0x80000000u
#define XAUDIO2_MAX_QUEUED_BUFFERS 64
#define XAUDIO2_MAX_AUDIO_CHANNELS 64
#define XAUDIO2_MIN_SAMPLE_RATE 1000
#define XAUDIO2_MAX_SAMPLE_RATE 200000
#define XAUDIO2_MAX_VOLUME_LEVEL 16777216.0f
#define XAUDIO2_MIN_FREQ_RATIO (1 / 1024.0f)
#define XAUDIO2_MAX_FREQ_RATIO 1024.0f
#define XAUDIO2_DEFAULT_FREQ_RATIO 2.0f
#define XAUDIO2_MAX_LOOP_COUNT 254
#define XAUDIO2_LOOP_INFINITE 255
#define XAUDIO2_NO_LOOP_REGION 0
#define XAUDIO2_DEFAULT_CHANNELS 0
#define XAUDIO2_DEFAULT_SAMPLERATE 0

#define XAUDIO2_COMMIT_NOW 0
#define XAUDIO2_COMMIT_ALL 0
#define XAUDIO2_VOICE_NOPITCH 0x0002
#define XAUDIO2_VOICE_NOSRC 0x0004
#define XAUDIO2_VOICE_USEFILTER 0x0008
#define XAUDIO2_PLAY_TAILS 0x0020
#define XAUDIO2_END_OF_STREAM 0x0040
#define XAUDIO2_VOICE_NOSAMPLESPLAYED 0x0100

typedef UINT32 XAUDIO2_PROCESSOR;
#define XAUDIO2_ANY_PROCESSOR 0xffffffffu
#define XAUDIO2_USE_DEFAULT_PROCESSOR 0x00000000u
#define XAUDIO2_DEFAULT_PROCESSOR XAUDIO2_USE_DEFAULT_PROCESSOR

#define XAUDIO2_E_INVALID_CALL ((HRESULT)0x88960001)
#define XAUDIO2_E_XMA_DECODER_ERROR ((HRESULT)0x88960002)
#define XAUDIO2_E_XAPO_CREATION_FAILED ((HRESULT)0x88960003)
#define XAUDIO2_E_DEVICE_INVALIDATED ((HRESULT)0x88960004)

typedef enum _AUDIO_STREAM_CATEGORY {
  AudioCategory_Other = 0,
  AudioCategory_ForegroundOnlyMedia = 1,
  AudioCategory_Communications = 3,
  AudioCategory_Alerts = 4,
  AudioCategory_SoundEffects = 5,
  AudioCategory_GameEffects = 6,
  AudioCategory_GameMedia = 7,
  AudioCategory_GameChat = 8,
  AudioCategory_Speech = 9,
  AudioCategory_Movie = 10,
  AudioCategory_Media = 11,
} AUDIO_STREAM_CATEGORY;

struct IXAudio2Voice;

typedef struct XAUDIO2_VOICE_DETAILS {
  UINT32 CreationFlags;
  UINT32 ActiveFlags;
  UINT32 InputChannels;
  UINT32 InputSampleRate;
} XAUDIO2_VOICE_DETAILS;

typedef struct XAUDIO2_SEND_DESCRIPTOR {
  UINT32 Flags;
  IXAudio2Voice* pOutputVoice;
} XAUDIO2_SEND_DESCRIPTOR;

typedef struct XAUDIO2_VOICE_SENDS {
  UINT32 SendCount;
  XAUDIO2_SEND_DESCRIPTOR* pSends;
} XAUDIO2_VOICE_SENDS;

typedef struct XAUDIO2_EFFECT_DESCRIPTOR {
  IUnknown* pEffect;
  BOOL InitialState;
  UINT32 OutputChannels;
} XAUDIO2_EFFECT_DESCRIPTOR;

typedef struct XAUDIO2_EFFECT_CHAIN {
  UINT32 EffectCount;
  XAUDIO2_EFFECT_DESCRIPTOR* pEffectDescriptors;
} XAUDIO2_EFFECT_CHAIN;

typedef enum XAUDIO2_FILTER_TYPE {
  LowPassFilter,
  BandPassFilter,
  HighPassFilter,
  NotchFilter,
  LowPassOnePoleFilter,
  HighPassOnePoleFilter,
} XAUDIO2_FILTER_TYPE;

typedef struct XAUDIO2_FILTER_PARAMETERS {
  XAUDIO2_FILTER_TYPE Type;
  float Frequency;
  float OneOverQ;
} XAUDIO2_FILTER_PARAMETERS;

// One buffer of audio for a source voice. The voice reads pAudioData while the
// buffer is queued; the descriptor itself is copied at submission.
typedef struct XAUDIO2_BUFFER {
  UINT32 Flags;
  UINT32 AudioBytes;
  const BYTE* pAudioData;
  UINT32 PlayBegin;
  UINT32 PlayLength;
  UINT32 LoopBegin;
  UINT32 LoopLength;
  UINT32 LoopCount;
  void* pContext;
} XAUDIO2_BUFFER;

typedef struct XAUDIO2_BUFFER_WMA {
  const UINT32* pDecodedPacketCumulativeBytes;
  UINT32 PacketCount;
} XAUDIO2_BUFFER_WMA;

// BuffersQueued counts the buffer being played as well.
typedef struct XAUDIO2_VOICE_STATE {
  void* pCurrentBufferContext;
  UINT32 BuffersQueued;
  UINT64 SamplesPlayed;
} XAUDIO2_VOICE_STATE;

typedef struct XAUDIO2_PERFORMANCE_DATA {
  UINT64 AudioCyclesSinceLastQuery;
  UINT64 TotalCyclesSinceLastQuery;
  UINT32 MinimumCyclesPerQuantum;
  UINT32 MaximumCyclesPerQuantum;
  UINT32 MemoryUsageInBytes;
  UINT32 CurrentLatencyInSamples;
  UINT32 GlitchesSinceEngineStarted;
  UINT32 ActiveSourceVoiceCount;
  UINT32 TotalSourceVoiceCount;
  UINT32 ActiveSubmixVoiceCount;
  UINT32 ActiveResamplerCount;
  UINT32 ActiveMatrixMixCount;
  UINT32 ActiveXmaSourceVoices;
  UINT32 ActiveXmaStreams;
} XAUDIO2_PERFORMANCE_DATA;

typedef struct XAUDIO2_DEBUG_CONFIGURATION {
  UINT32 TraceMask;
  UINT32 BreakMask;
  BOOL LogThreadID;
  BOOL LogFileline;
  BOOL LogFunctionName;
  BOOL LogTiming;
} XAUDIO2_DEBUG_CONFIGURATION;

// Told of the engine's processing passes, on the mixing thread.
struct IXAudio2EngineCallback {
  virtual void STDMETHODCALLTYPE OnProcessingPassStart() = 0;
  virtual void STDMETHODCALLTYPE OnProcessingPassEnd() = 0;
  virtual void STDMETHODCALLTYPE OnCriticalError(HRESULT error) = 0;
};

// Told of a source voice's passes and buffers, on the mixing thread; it must
// not destroy voices.
struct IXAudio2VoiceCallback {
  virtual void STDMETHODCALLTYPE OnVoiceProcessingPassStart(UINT32 BytesRequired) = 0;
  virtual void STDMETHODCALLTYPE OnVoiceProcessingPassEnd() = 0;
  virtual void STDMETHODCALLTYPE OnStreamEnd() = 0;
  virtual void STDMETHODCALLTYPE OnBufferStart(void* pBufferContext) = 0;
  virtual void STDMETHODCALLTYPE OnBufferEnd(void* pBufferContext) = 0;
  virtual void STDMETHODCALLTYPE OnLoopEnd(void* pBufferContext) = 0;
  virtual void STDMETHODCALLTYPE OnVoiceError(void* pBufferContext, HRESULT Error) = 0;
};

// A voice is no COM object: it lives from its creation to DestroyVoice.
struct IXAudio2Voice {
  virtual void STDMETHODCALLTYPE GetVoiceDetails(XAUDIO2_VOICE_DETAILS* pVoiceDetails) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOutputVoices(const XAUDIO2_VOICE_SENDS* pSendList) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetEffectChain(const XAUDIO2_EFFECT_CHAIN* pEffectChain) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnableEffect(UINT32 EffectIndex, UINT32 OperationSet) = 0;
  virtual HRESULT STDMETHODCALLTYPE DisableEffect(UINT32 EffectIndex, UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetEffectState(UINT32 EffectIndex, BOOL* pEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetEffectParameters(UINT32 EffectIndex, const void* pParameters,
                                                        UINT32 ParametersByteSize, UINT32 OperationSet) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEffectParameters(UINT32 EffectIndex, void* pParameters,
                                                        UINT32 ParametersByteSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* pParameters,
                                                        UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetFilterParameters(XAUDIO2_FILTER_PARAMETERS* pParameters) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOutputFilterParameters(IXAudio2Voice* pDestinationVoice,
                                                              const XAUDIO2_FILTER_PARAMETERS* pParameters,
                                                              UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetOutputFilterParameters(IXAudio2Voice* pDestinationVoice,
                                                           XAUDIO2_FILTER_PARAMETERS* pParameters) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetVolume(float Volume, UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetVolume(float* pVolume) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetChannelVolumes(UINT32 Channels, const float* pVolumes,
                                                      UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetChannelVolumes(UINT32 Channels, float* pVolumes) = 0;
  // The level of source channel S in destination channel D is
  // pLevelMatrix[SourceChannels * D + S]; a null destination is the voice's
  // only output.
  virtual HRESULT STDMETHODCALLTYPE SetOutputMatrix(IXAudio2Voice* pDestinationVoice, UINT32 SourceChannels,
                                                    UINT32 DestinationChannels, const float* pLevelMatrix,
                                                    UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetOutputMatrix(IXAudio2Voice* pDestinationVoice, UINT32 SourceChannels,
                                                 UINT32 DestinationChannels, float* pLevelMatrix) = 0;
  // Returns once the mixer no longer reads the voice or its buffers.
  virtual void STDMETHODCALLTYPE DestroyVoice() = 0;
};

struct IXAudio2SourceVoice : IXAudio2Voice {
  virtual HRESULT STDMETHODCALLTYPE Start(UINT32 Flags, UINT32 OperationSet) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop(UINT32 Flags, UINT32 OperationSet) = 0;
  virtual HRESULT STDMETHODCALLTYPE SubmitSourceBuffer(const XAUDIO2_BUFFER* pBuffer,
                                                       const XAUDIO2_BUFFER_WMA* pBufferWMA) = 0;
  // Drops every queued buffer but the one playing while the voice runs.
  virtual HRESULT STDMETHODCALLTYPE FlushSourceBuffers() = 0;
  virtual HRESULT STDMETHODCALLTYPE Discontinuity() = 0;
  virtual HRESULT STDMETHODCALLTYPE ExitLoop(UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetState(XAUDIO2_VOICE_STATE* pVoiceState, UINT32 Flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetFrequencyRatio(float Ratio, UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetFrequencyRatio(float* pRatio) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSourceSampleRate(UINT32 NewSourceSampleRate) = 0;
};

struct IXAudio2SubmixVoice : IXAudio2Voice {};

struct IXAudio2MasteringVoice : IXAudio2Voice {
  virtual HRESULT STDMETHODCALLTYPE GetChannelMask(DWORD* pChannelmask) = 0;
};

struct IXAudio2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE RegisterForCallbacks(IXAudio2EngineCallback* pCallback) = 0;
  virtual void STDMETHODCALLTYPE UnregisterForCallbacks(IXAudio2EngineCallback* pCallback) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateSourceVoice(IXAudio2SourceVoice** ppSourceVoice,
                                                      const WAVEFORMATEX* pSourceFormat, UINT32 Flags,
                                                      float MaxFrequencyRatio,
                                                      IXAudio2VoiceCallback* pCallback,
                                                      const XAUDIO2_VOICE_SENDS* pSendList,
                                                      const XAUDIO2_EFFECT_CHAIN* pEffectChain) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateSubmixVoice(IXAudio2SubmixVoice** ppSubmixVoice,
                                                      UINT32 InputChannels, UINT32 InputSampleRate,
                                                      UINT32 Flags, UINT32 ProcessingStage,
                                                      const XAUDIO2_VOICE_SENDS* pSendList,
                                                      const XAUDIO2_EFFECT_CHAIN* pEffectChain) = 0;
  // A null device ID is the default audio device.
  virtual HRESULT STDMETHODCALLTYPE CreateMasteringVoice(IXAudio2MasteringVoice** ppMasteringVoice,
                                                         UINT32 InputChannels, UINT32 InputSampleRate,
                                                         UINT32 Flags, LPCWSTR szDeviceId,
                                                         const XAUDIO2_EFFECT_CHAIN* pEffectChain,
                                                         AUDIO_STREAM_CATEGORY StreamCategory) = 0;
  virtual HRESULT STDMETHODCALLTYPE StartEngine() = 0;
  virtual void STDMETHODCALLTYPE StopEngine() = 0;
  virtual HRESULT STDMETHODCALLTYPE CommitChanges(UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* pPerfData) = 0;
  virtual void STDMETHODCALLTYPE SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION* pDebugConfiguration,
                                                       void* pReserved) = 0;
};

extern const IID IID_IXAudio2;

// The entry point of "XAudio2_9.dll". Flags must be 0.
HRESULT WINAPI XAudio2Create(IXAudio2** ppXAudio2, UINT32 Flags, XAUDIO2_PROCESSOR XAudio2Processor);
