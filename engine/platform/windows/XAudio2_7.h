// XAudio2 2.7, the COM class of the DirectX End-User Runtime, for systems
// without "XAudio2_9.dll" or "XAudio2_8.dll". Today's headers declare only
// 2.8 and later, so the 2.7 interfaces are declared here in their own
// namespace, in the order of their tables. Structures that 2.7 shares with
// later versions come from <xaudio2.h>; those that differ and that the engine
// never fills are declared only by name.
#pragma once

#include <windows.h>
#include <xaudio2.h>

namespace XAudio2_7 {

// {5a508685-a254-4fba-9b82-9a24b00306af}
const GUID CLSID_XAudio2 = {0x5a508685, 0xa254, 0x4fba, {0x9b, 0x82, 0x9a, 0x24, 0xb0, 0x03, 0x06, 0xaf}};
// {8bcf1f58-9fe7-4583-8ac6-e2adc465c8bb}
const GUID IID_IXAudio2 = {0x8bcf1f58, 0x9fe7, 0x4583, {0x8a, 0xc6, 0xe2, 0xad, 0xc4, 0x65, 0xc8, 0xbb}};

// Incomplete types are enough here, because the signatures below only pass pointers to them. Code
// that tried to create one or read a field would not compile.
struct DeviceDetails;
struct VoiceDetails;
struct VoiceSends;
struct PerformanceData;

// A call reaches the DLL by its position in the virtual table, not by name. Adding, removing or
// reordering a method here would send every later call, those of the derived interfaces included,
// to the wrong function. A voice has no IUnknown base, so it is not reference counted:
// DestroyVoice ends it.
struct IXAudio2Voice {
  virtual void STDMETHODCALLTYPE GetVoiceDetails(VoiceDetails* pVoiceDetails) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOutputVoices(const VoiceSends* pSendList) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetEffectChain(const XAUDIO2_EFFECT_CHAIN* pEffectChain) = 0;
  // OperationSet decides when a change takes effect: XAUDIO2_COMMIT_NOW applies it at once, while
  // another number holds it back until CommitChanges is called with that number.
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
  // The level from source s to destination d is at pLevelMatrix[SourceChannels * d + s]. For 6
  // channels into 2 that is 12 floats, and the right output's share of source 0 is at index 6. A
  // null destination means the voice's single output.
  virtual HRESULT STDMETHODCALLTYPE SetOutputMatrix(IXAudio2Voice* pDestinationVoice, UINT32 SourceChannels,
                                                    UINT32 DestinationChannels, const float* pLevelMatrix,
                                                    UINT32 OperationSet) = 0;
  // The caller supplies the array, with room for SourceChannels * DestinationChannels floats.
  virtual void STDMETHODCALLTYPE GetOutputMatrix(IXAudio2Voice* pDestinationVoice, UINT32 SourceChannels,
                                                 UINT32 DestinationChannels, float* pLevelMatrix) = 0;
  // Waits until the audio thread has let go of the voice, so it must not be called from a voice
  // callback. The pointer is dead afterwards.
  virtual void STDMETHODCALLTYPE DestroyVoice() = 0;
};

// These methods follow the 19 of IXAudio2Voice, so Start has index 19 in the table.
struct IXAudio2SourceVoice : IXAudio2Voice {
  virtual HRESULT STDMETHODCALLTYPE Start(UINT32 Flags, UINT32 OperationSet) = 0;
  // Stops the voice but keeps its queue and position, so a later Start goes on from there.
  virtual HRESULT STDMETHODCALLTYPE Stop(UINT32 Flags, UINT32 OperationSet) = 0;
  // The descriptor is copied, so it may be a local of the caller. The audio data is not copied and
  // must stay in place until the buffer has been played or flushed.
  virtual HRESULT STDMETHODCALLTYPE SubmitSourceBuffer(const XAUDIO2_BUFFER* pBuffer,
                                                       const XAUDIO2_BUFFER_WMA* pBufferWMA) = 0;
  // On a running voice the buffer being played stays queued, which is why PlatformStopSourceVoice
  // calls Stop first.
  virtual HRESULT STDMETHODCALLTYPE FlushSourceBuffers() = 0;
  virtual HRESULT STDMETHODCALLTYPE Discontinuity() = 0;
  virtual HRESULT STDMETHODCALLTYPE ExitLoop(UINT32 OperationSet) = 0;
  // 2.7 always counts the samples played.
  virtual void STDMETHODCALLTYPE GetState(XAUDIO2_VOICE_STATE* pVoiceState) = 0;
  // The ratio is limited by the MaxFrequencyRatio given when the voice was created.
  virtual HRESULT STDMETHODCALLTYPE SetFrequencyRatio(float Ratio, UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetFrequencyRatio(float* pRatio) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSourceSampleRate(UINT32 NewSourceSampleRate) = 0;
};

struct IXAudio2SubmixVoice : IXAudio2Voice {};

// Adds no methods in 2.7. The separate type keeps its pointers apart from those of the other
// voices.
struct IXAudio2MasteringVoice : IXAudio2Voice {};

// The three IUnknown methods come first in the table, so GetDeviceCount has index 3. Unlike the
// voices, this object is reference counted and goes with its last Release.
struct IXAudio2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetDeviceCount(UINT32* pCount) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeviceDetails(UINT32 Index, DeviceDetails* pDeviceDetails) = 0;
  // An object from CoCreateInstance must be initialised before it can make voices. StartVersion1
  // does so right after creating it and releases it if this fails.
  virtual HRESULT STDMETHODCALLTYPE Initialize(UINT32 Flags, XAUDIO2_PROCESSOR XAudio2Processor) = 0;
  virtual HRESULT STDMETHODCALLTYPE RegisterForCallbacks(IXAudio2EngineCallback* pCallback) = 0;
  virtual void STDMETHODCALLTYPE UnregisterForCallbacks(IXAudio2EngineCallback* pCallback) = 0;
  // A null pSendList routes the voice to the mastering voice, so that one must exist first.
  // StartVersion1 keeps the object only once its mastering voice is made.
  virtual HRESULT STDMETHODCALLTYPE CreateSourceVoice(IXAudio2SourceVoice** ppSourceVoice,
                                                      const WAVEFORMATEX* pSourceFormat, UINT32 Flags,
                                                      float MaxFrequencyRatio,
                                                      IXAudio2VoiceCallback* pCallback,
                                                      const VoiceSends* pSendList,
                                                      const XAUDIO2_EFFECT_CHAIN* pEffectChain) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateSubmixVoice(IXAudio2SubmixVoice** ppSubmixVoice,
                                                      UINT32 InputChannels, UINT32 InputSampleRate,
                                                      UINT32 Flags, UINT32 ProcessingStage,
                                                      const VoiceSends* pSendList,
                                                      const XAUDIO2_EFFECT_CHAIN* pEffectChain) = 0;
  // The device is chosen by index, 0 being the default one; StartVersion1 passes 0 for both Flags
  // and DeviceIndex.
  virtual HRESULT STDMETHODCALLTYPE CreateMasteringVoice(IXAudio2MasteringVoice** ppMasteringVoice,
                                                         UINT32 InputChannels, UINT32 InputSampleRate,
                                                         UINT32 Flags, UINT32 DeviceIndex,
                                                         const XAUDIO2_EFFECT_CHAIN* pEffectChain) = 0;
  // The engine already runs once initialised, so this is needed only after StopEngine.
  virtual HRESULT STDMETHODCALLTYPE StartEngine() = 0;
  virtual void STDMETHODCALLTYPE StopEngine() = 0;
  virtual HRESULT STDMETHODCALLTYPE CommitChanges(UINT32 OperationSet) = 0;
  virtual void STDMETHODCALLTYPE GetPerformanceData(PerformanceData* pPerfData) = 0;
  virtual void STDMETHODCALLTYPE SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION* pDebugConfiguration,
                                                       void* pReserved) = 0;
};

}  // namespace XAudio2_7
