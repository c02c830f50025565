#pragma once

// The XAudio2 engine, voices and callbacks the sound driver calls, declared
// for this platform on the COM stand-in. Class and interface ids of the
// engine and its built-in effects are the platform's; the engine is made by
// CoCreateInstance once RegisterXAudio2Classes has run.
//
// Threads: the engine mixes 10 ms blocks on its own thread (the caller's,
// when a test paces a capture) and calls voice callbacks and effects there.
// Callbacks may call voice operations (submit, stop, state, ...). A voice
// destroyed from another thread is gone, with none of its callbacks running,
// when DestroyVoice returns; so DestroyVoice waits for a callback in flight
// and must not be called while holding a lock that a callback takes.

#include <cmath>

#include "platform/XAudio2/AudioFormat.h"

namespace Platform::XAudio2 {

extern const CLSID CLSID_XAudio2;
extern const IID IID_IXAudio2;

constexpr HRESULT XAUDIO2_E_INVALID_CALL = MakeHresult(0x88960001u);
constexpr HRESULT XAUDIO2_E_XMA_DECODER_ERROR = MakeHresult(0x88960002u);
constexpr HRESULT XAUDIO2_E_XAPO_CREATION_FAILED = MakeHresult(0x88960003u);
constexpr HRESULT XAUDIO2_E_DEVICE_INVALIDATED = MakeHresult(0x88960004u);

constexpr UINT32 XAUDIO2_MAX_BUFFER_BYTES = 0x80000000u;
constexpr UINT32 XAUDIO2_MAX_QUEUED_BUFFERS = 64;
constexpr UINT32 XAUDIO2_MAX_AUDIO_CHANNELS = 8;  // this mixer's limit (the platform allows 64)
constexpr UINT32 XAUDIO2_MIN_SAMPLE_RATE = 1000;
constexpr UINT32 XAUDIO2_MAX_SAMPLE_RATE = 200000;
constexpr float XAUDIO2_MAX_VOLUME_LEVEL = 16777216.0f;
constexpr float XAUDIO2_MIN_FREQ_RATIO = 1.0f / 1024.0f;
constexpr float XAUDIO2_MAX_FREQ_RATIO = 1024.0f;
constexpr float XAUDIO2_DEFAULT_FREQ_RATIO = 2.0f;
constexpr float XAUDIO2_MAX_FILTER_ONEOVERQ = 1.5f;
constexpr float XAUDIO2_MAX_FILTER_FREQUENCY = 1.0f;
constexpr UINT32 XAUDIO2_MAX_LOOP_COUNT = 254;
constexpr UINT32 XAUDIO2_LOOP_INFINITE = 255;
constexpr UINT32 XAUDIO2_COMMIT_NOW = 0;
constexpr UINT32 XAUDIO2_COMMIT_ALL = 0;
constexpr UINT32 XAUDIO2_DEFAULT_CHANNELS = 0;
constexpr UINT32 XAUDIO2_DEFAULT_SAMPLERATE = 0;

// Initialize's processor argument: a mask of processors (the mixer thread's
// affinity); the default lets the system choose.
using XAUDIO2_PROCESSOR = UINT32;
constexpr XAUDIO2_PROCESSOR XAUDIO2_DEFAULT_PROCESSOR = 0x00000001;
constexpr XAUDIO2_PROCESSOR XAUDIO2_ANY_PROCESSOR = 0xFFFFFFFF;

// Flags.
constexpr UINT32 XAUDIO2_DEBUG_ENGINE = 0x0001;
constexpr UINT32 XAUDIO2_VOICE_NOPITCH = 0x0002;
constexpr UINT32 XAUDIO2_VOICE_NOSRC = 0x0004;
constexpr UINT32 XAUDIO2_VOICE_USEFILTER = 0x0008;
constexpr UINT32 XAUDIO2_PLAY_TAILS = 0x0020;
constexpr UINT32 XAUDIO2_END_OF_STREAM = 0x0040;
constexpr UINT32 XAUDIO2_SEND_USEFILTER = 0x0080;

enum XAUDIO2_DEVICE_ROLE : UINT32 {
  NotDefaultDevice = 0x0,
  DefaultConsoleDevice = 0x1,
  DefaultMultimediaDevice = 0x2,
  DefaultCommunicationsDevice = 0x4,
  DefaultGameDevice = 0x8,
  GlobalDefaultDevice = 0xF,
};

struct XAUDIO2_DEVICE_DETAILS {
  char16_t DeviceID[256] = {};
  char16_t DisplayName[256] = {};
  XAUDIO2_DEVICE_ROLE Role = NotDefaultDevice;
  WAVEFORMATEXTENSIBLE OutputFormat;
};

struct XAUDIO2_VOICE_DETAILS {
  UINT32 CreationFlags = 0;
  UINT32 InputChannels = 0;
  UINT32 InputSampleRate = 0;
};

class IXAudio2Voice;

struct XAUDIO2_SEND_DESCRIPTOR {
  UINT32 Flags = 0;
  IXAudio2Voice* pOutputVoice = nullptr;
};

struct XAUDIO2_VOICE_SENDS {
  UINT32 SendCount = 0;
  XAUDIO2_SEND_DESCRIPTOR* pSends = nullptr;
};

struct XAUDIO2_EFFECT_DESCRIPTOR {
  IUnknown* pEffect = nullptr;
  BOOL InitialState = FALSE;
  UINT32 OutputChannels = 0;
};

struct XAUDIO2_EFFECT_CHAIN {
  UINT32 EffectCount = 0;
  XAUDIO2_EFFECT_DESCRIPTOR* pEffectDescriptors = nullptr;
};

enum XAUDIO2_FILTER_TYPE : UINT32 { LowPassFilter, BandPassFilter, HighPassFilter, NotchFilter };

// A state-variable filter. Frequency is the radian form
// 2 sin(pi cutoff / sample rate) (XAudio2CutoffFrequencyToRadians), up to 1.
struct XAUDIO2_FILTER_PARAMETERS {
  XAUDIO2_FILTER_TYPE Type = LowPassFilter;
  float Frequency = XAUDIO2_MAX_FILTER_FREQUENCY;
  float OneOverQ = 1.0f;
};

struct XAUDIO2_BUFFER {
  UINT32 Flags = 0;
  UINT32 AudioBytes = 0;
  const BYTE* pAudioData = nullptr;
  UINT32 PlayBegin = 0;
  UINT32 PlayLength = 0;
  UINT32 LoopBegin = 0;
  UINT32 LoopLength = 0;
  UINT32 LoopCount = 0;
  void* pContext = nullptr;
};

// xWMA: one entry per packet, the bytes of 16-bit PCM decoded up to and
// including that packet (strictly growing).
struct XAUDIO2_BUFFER_WMA {
  const UINT32* pDecodedPacketCumulativeBytes = nullptr;
  UINT32 PacketCount = 0;
};

struct XAUDIO2_VOICE_STATE {
  void* pCurrentBufferContext = nullptr;
  UINT32 BuffersQueued = 0;
  UINT64 SamplesPlayed = 0;
};

struct XAUDIO2_PERFORMANCE_DATA {
  UINT64 AudioCyclesSinceLastQuery = 0;
  UINT64 TotalCyclesSinceLastQuery = 0;
  UINT32 MinimumCyclesPerQuantum = 0;
  UINT32 MaximumCyclesPerQuantum = 0;
  UINT32 MemoryUsageInBytes = 0;
  UINT32 CurrentLatencyInSamples = 0;
  // Blocks the output device wanted and found no mixed block for.
  UINT32 GlitchesSinceEngineStarted = 0;
  UINT32 ActiveSourceVoiceCount = 0;
  UINT32 TotalSourceVoiceCount = 0;
  UINT32 ActiveSubmixVoiceCount = 0;
  UINT32 TotalSubmixVoiceCount = 0;
  UINT32 ActiveXmaSourceVoices = 0;
  UINT32 ActiveXmaStreams = 0;
};

struct XAUDIO2_DEBUG_CONFIGURATION {
  UINT32 TraceMask = 0;
  UINT32 BreakMask = 0;
  BOOL LogThreadID = FALSE;
  BOOL LogFileline = FALSE;
  BOOL LogFunctionName = FALSE;
  BOOL LogTiming = FALSE;
};

class IXAudio2EngineCallback {
 public:
  virtual void OnProcessingPassStart() = 0;
  virtual void OnProcessingPassEnd() = 0;
  virtual void OnCriticalError(HRESULT error) = 0;

 protected:
  ~IXAudio2EngineCallback() = default;
};

class IXAudio2VoiceCallback {
 public:
  virtual void OnVoiceProcessingPassStart(UINT32 bytesRequired) = 0;
  virtual void OnVoiceProcessingPassEnd() = 0;
  virtual void OnStreamEnd() = 0;
  virtual void OnBufferStart(void* bufferContext) = 0;
  virtual void OnBufferEnd(void* bufferContext) = 0;
  virtual void OnLoopEnd(void* bufferContext) = 0;
  virtual void OnVoiceError(void* bufferContext, HRESULT error) = 0;

 protected:
  ~IXAudio2VoiceCallback() = default;
};

// Operation sets are applied at once here: every operationSet argument is
// accepted and CommitChanges has nothing left to do.
class IXAudio2Voice {
 public:
  virtual void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
  virtual HRESULT SetOutputVoices(const XAUDIO2_VOICE_SENDS* sends) = 0;
  virtual HRESULT SetEffectChain(const XAUDIO2_EFFECT_CHAIN* chain) = 0;
  virtual HRESULT EnableEffect(UINT32 effectIndex, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT DisableEffect(UINT32 effectIndex, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetEffectState(UINT32 effectIndex, BOOL* enabled) = 0;
  virtual HRESULT SetEffectParameters(UINT32 effectIndex, const void* parameters, UINT32 parametersBytes,
                                      UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT GetEffectParameters(UINT32 effectIndex, void* parameters, UINT32 parametersBytes) = 0;
  virtual HRESULT SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* parameters,
                                      UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetFilterParameters(XAUDIO2_FILTER_PARAMETERS* parameters) = 0;
  virtual HRESULT SetOutputFilterParameters(IXAudio2Voice* destination,
                                            const XAUDIO2_FILTER_PARAMETERS* parameters,
                                            UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetOutputFilterParameters(IXAudio2Voice* destination,
                                         XAUDIO2_FILTER_PARAMETERS* parameters) = 0;
  virtual HRESULT SetVolume(float volume, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetVolume(float* volume) = 0;
  virtual HRESULT SetChannelVolumes(UINT32 channels, const float* volumes,
                                    UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetChannelVolumes(UINT32 channels, float* volumes) = 0;
  // levels[sourceChannels * d + s]: the level from source channel s to
  // destination channel d. Without a call, each send has its default matrix
  // (see docs/porting.md).
  virtual HRESULT SetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels,
                                  UINT32 destinationChannels, const float* levels,
                                  UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels, UINT32 destinationChannels,
                               float* levels) = 0;
  virtual void DestroyVoice() = 0;

 protected:
  ~IXAudio2Voice() = default;
};

class IXAudio2SourceVoice : public IXAudio2Voice {
 public:
  virtual HRESULT Start(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT Stop(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer,
                                     const XAUDIO2_BUFFER_WMA* wma = nullptr) = 0;
  virtual HRESULT FlushSourceBuffers() = 0;
  virtual HRESULT Discontinuity() = 0;
  virtual HRESULT ExitLoop(UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetState(XAUDIO2_VOICE_STATE* state) = 0;
  virtual HRESULT SetFrequencyRatio(float ratio, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
  virtual void GetFrequencyRatio(float* ratio) = 0;
  virtual HRESULT SetSourceSampleRate(UINT32 sampleRate) = 0;

 protected:
  ~IXAudio2SourceVoice() = default;
};

class IXAudio2SubmixVoice : public IXAudio2Voice {
 protected:
  ~IXAudio2SubmixVoice() = default;
};

class IXAudio2MasteringVoice : public IXAudio2Voice {
 protected:
  ~IXAudio2MasteringVoice() = default;
};

class IXAudio2 : public IUnknown {
 public:
  virtual HRESULT GetDeviceCount(UINT32* count) = 0;
  virtual HRESULT GetDeviceDetails(UINT32 index, XAUDIO2_DEVICE_DETAILS* details) = 0;
  virtual HRESULT Initialize(UINT32 flags = 0, XAUDIO2_PROCESSOR processor = XAUDIO2_DEFAULT_PROCESSOR) = 0;
  virtual HRESULT RegisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
  virtual void UnregisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
  virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 flags = 0,
                                    float maxFrequencyRatio = XAUDIO2_DEFAULT_FREQ_RATIO,
                                    IXAudio2VoiceCallback* callback = nullptr,
                                    const XAUDIO2_VOICE_SENDS* sends = nullptr,
                                    const XAUDIO2_EFFECT_CHAIN* effects = nullptr) = 0;
  virtual HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32 inputChannels, UINT32 inputSampleRate,
                                    UINT32 flags = 0, UINT32 processingStage = 0,
                                    const XAUDIO2_VOICE_SENDS* sends = nullptr,
                                    const XAUDIO2_EFFECT_CHAIN* effects = nullptr) = 0;
  virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice,
                                       UINT32 inputChannels = XAUDIO2_DEFAULT_CHANNELS,
                                       UINT32 inputSampleRate = XAUDIO2_DEFAULT_SAMPLERATE, UINT32 flags = 0,
                                       UINT32 deviceIndex = 0,
                                       const XAUDIO2_EFFECT_CHAIN* effects = nullptr) = 0;
  virtual HRESULT StartEngine() = 0;
  virtual void StopEngine() = 0;
  virtual HRESULT CommitChanges(UINT32 operationSet) = 0;
  virtual void GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* data) = 0;
  virtual void SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION* configuration,
                                     void* reserved = nullptr) = 0;
};

// Registers the engine, the volume meter and the reverb with the COM
// stand-in (the platform has them registered by the system). Idempotent.
void RegisterXAudio2Classes();

// XAudio2Create: the engine made and initialised in one call.
HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags = 0,
                      XAUDIO2_PROCESSOR processor = XAUDIO2_DEFAULT_PROCESSOR);

inline float XAudio2CutoffFrequencyToRadians(float cutoffFrequency, UINT32 sampleRate) {
  if (static_cast<UINT32>(cutoffFrequency * 6.0f) >= sampleRate) return XAUDIO2_MAX_FILTER_FREQUENCY;
  return 2.0f * std::sin(static_cast<float>(3.14159265358979323846 * cutoffFrequency / sampleRate));
}
}  // namespace Platform::XAudio2
