#pragma once

// The engine behind IXAudio2: its voices and the 10 ms mixing pass. Internal
// to platform/XAudio2.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/FilterLanes.h"
#include "platform/XAudio2/MsAdpcm.h"
#include "platform/XAudio2/StateVariableFilter.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "platform/XAudio2/XwmaDecoder.h"

namespace Platform::XAudio2 {

class Engine;
class OutputSink;

enum class VoiceKind { Source, Submix, Mastering };

struct Send {
  class Voice* destination = nullptr;
  UINT32 flags = 0;
  std::vector<float> matrix;  // destination channels x source channels
  bool identity = false;      // the matrix passes channel c to channel c only
  StateVariableFilter filter;
};

struct Effect {
  IXAPO* xapo = nullptr;
  IXAPOParameters* parameters = nullptr;
  bool enabled = false;
  bool inPlace = false;
  UINT32 inputChannels = 0;
  UINT32 outputChannels = 0;
  WAVEFORMATEX inputFormat;
  WAVEFORMATEX outputFormat;
};

// What a voice does during a pass, for the callbacks dispatched after it.
struct VoiceEvent {
  enum Kind { BufferStart, BufferEnd, LoopEnd, StreamEnd, Error } kind;
  class SourceVoice* voice;
  void* context;
  HRESULT error;
};

// The shared part of every voice: channels, effect chain, volume, filter and
// sends. Every method runs under the engine's state lock.
class Voice {
 public:
  Voice(Engine& engine, VoiceKind kind, UINT32 channels, UINT32 sampleRate, UINT32 flags);
  virtual ~Voice();
  Voice(const Voice&) = delete;
  Voice& operator=(const Voice&) = delete;

  VoiceKind Kind() const { return kind_; }
  UINT32 InputChannels() const { return channels_; }
  // Channels after the effect chain (what the sends and the device get).
  UINT32 OutputChannels() const;
  bool Dead() const { return dead_; }
  void MarkDead() { dead_ = true; }
  const std::vector<Send>& Sends() const { return sends_; }
  // The mixing input of a submix or mastering voice for this pass.
  float* Input() { return input_.data(); }
  void ClearInput();
  void MarkInput() { receivedInput_ = true; }
  bool ReceivedInput() const { return receivedInput_; }

  HRESULT SetSends(const XAUDIO2_VOICE_SENDS* sends);
  HRESULT SetEffects(const XAUDIO2_EFFECT_CHAIN* chain);
  void ReleaseEffects();
  // Runs the filter, the effects and the volume over frames of data
  // (InputChannels wide); answers the processed frames (OutputChannels wide).
  // filtered: the voice filter already ran over the data (see QueueFilter).
  float* ProcessChain(float* data, UINT32 frames, bool valid, bool filtered = false);
  // Hands the voice filter's channels over data to lanes, which filter many
  // voices at once; answers false when the voice has no filter to run.
  bool QueueFilter(float* data, FilterLanes& lanes);
  // Whether the last ProcessChain was given silence and gave silence (no
  // input, no effect that sounds on, no filter with a state of its own).
  bool ProcessedSilence() const { return processedSilence_; }
  // Adds processed frames into every send's destination. silent: the frames
  // are zeros, so the destinations are only told they were sent to (their
  // inputs start each pass at zero); sends through a filter still run.
  void SendOut(const float* data, UINT32 frames, bool silent = false);
  // SendOut for one send (by its index in Sends()).
  void SendTo(std::size_t index, const float* data, UINT32 frames, bool silent = false);
  // A mono voice's send into an 8-channel voice without a send filter to run.
  bool IsPlainMonoBusSend(std::size_t index) const;
  struct MonoBusSend {
    Voice* voice;
    std::size_t send;
    const float* data;
  };
  // SendTo for plain mono bus sends that all go to one destination, in
  // their order, with the same sums as one by one.
  static void SendMonoToBus(const MonoBusSend* sends, std::size_t count, UINT32 frames);

  // IXAudio2Voice, reached through the public classes.
  void DoGetVoiceDetails(XAUDIO2_VOICE_DETAILS* details);
  HRESULT DoEnableEffect(UINT32 index, bool enable);
  void DoGetEffectState(UINT32 index, BOOL* enabled);
  HRESULT DoSetEffectParameters(UINT32 index, const void* parameters, UINT32 bytes);
  HRESULT DoGetEffectParameters(UINT32 index, void* parameters, UINT32 bytes);
  HRESULT DoSetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* parameters);
  void DoGetFilterParameters(XAUDIO2_FILTER_PARAMETERS* parameters);
  HRESULT DoSetOutputFilterParameters(IXAudio2Voice* destination,
                                      const XAUDIO2_FILTER_PARAMETERS* parameters);
  void DoGetOutputFilterParameters(IXAudio2Voice* destination, XAUDIO2_FILTER_PARAMETERS* parameters);
  HRESULT DoSetVolume(float volume);
  void DoGetVolume(float* volume);
  HRESULT DoSetChannelVolumes(UINT32 channels, const float* volumes);
  void DoGetChannelVolumes(UINT32 channels, float* volumes);
  HRESULT DoSetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels, UINT32 destinationChannels,
                            const float* levels);
  void DoGetOutputMatrix(IXAudio2Voice* destination, UINT32 sourceChannels, UINT32 destinationChannels,
                         float* levels);

  // The public face of this voice (the object callers hold).
  virtual IXAudio2Voice* Face() = 0;

 protected:
  Engine& engine_;
  const VoiceKind kind_;
  const UINT32 channels_;
  const UINT32 sampleRate_;
  const UINT32 flags_;
  std::vector<float> input_;

 private:
  Send* FindSend(IXAudio2Voice* destination);
  static std::vector<float> DefaultMatrix(UINT32 sources, UINT32 destinations);

  bool dead_ = false;
  bool receivedInput_ = false;
  float volume_ = 1.0f;
  std::vector<float> channelVolumes_;
  StateVariableFilter filter_;
  bool processedSilence_ = false;
  std::vector<Send> sends_;
  std::vector<Effect> effects_;
  std::vector<float> effectBuffers_[2];
  std::vector<float> sendScratch_;
};

// A source voice: the buffer queue, decoding, resampling and callbacks.
class SourceVoice final : public Voice {
 public:
  SourceVoice(Engine& engine, const WAVEFORMATEX& format, UINT32 flags, float maxRatio,
              IXAudio2VoiceCallback* callback);
  ~SourceVoice() override;
  // Checks the format, makes the decoders: false with a reason.
  bool Prepare(const WAVEFORMATEX& format, const char** reason);

  IXAudio2Voice* Face() override;
  IXAudio2VoiceCallback* Callback() const { return callback_; }
  bool Started() const { return started_; }
  // A pass in two steps, so that the engine can filter every voice's pass
  // together in between: Resample, then the voice filter over Resampled()
  // (by QueueFilter and FilterLanes::Run, or by ProcessPass), then ProcessPass,
  // then the sends.
  void Resample(UINT32 frames, UINT32 outputRate, std::vector<VoiceEvent>& events);
  float* Resampled() { return mixed_.data(); }
  // The effects and the volume (and the voice filter unless filtered): the
  // frames to send.
  float* ProcessPass(UINT32 frames, bool filtered);
  UINT32 BytesRequired(UINT32 frames, UINT32 outputRate) const;

  HRESULT DoStart(UINT32 flags);
  HRESULT DoStop(UINT32 flags);
  HRESULT DoSubmit(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma);
  HRESULT DoFlush();
  HRESULT DoDiscontinuity();
  HRESULT DoExitLoop();
  void DoGetState(XAUDIO2_VOICE_STATE* state);
  HRESULT DoSetFrequencyRatio(float ratio);
  void DoGetFrequencyRatio(float* ratio);
  HRESULT DoSetSourceSampleRate(UINT32 rate);
  // Buffers flushed while the voice did not play end in the next pass.
  void TakeFlushed(std::vector<VoiceEvent>& events);

 private:
  enum class Codec { Pcm16, Float, Adpcm, Xwma };
  struct Queued {
    XAUDIO2_BUFFER buffer;
    std::vector<UINT32> packets;
    UINT32 totalFrames = 0;
    UINT32 playBegin = 0;
    UINT32 playEnd = 0;
    UINT32 loopBegin = 0;
    UINT32 loopEnd = 0;
    UINT32 loopCount = 0;
    UINT32 loopsDone = 0;
    UINT32 position = 0;
    bool begun = false;
    bool exitLoop = false;
    bool failed = false;
  };

  void Fetch(float* out, UINT32 frames, std::vector<VoiceEvent>& events);
  void Settle(std::vector<VoiceEvent>& events);
  void Read(Queued& queued, UINT32 position, UINT32 frames, float* out, std::vector<VoiceEvent>& events);
  void ReadXwma(Queued& queued, UINT32 position, UINT32 frames, float* out, std::vector<VoiceEvent>& events);

  class PublicFace;
  std::unique_ptr<PublicFace> face_;
  IXAudio2VoiceCallback* callback_;
  Codec codec_ = Codec::Pcm16;
  UINT32 blockAlign_ = 0;
  UINT32 sourceRate_;
  float maxRatio_;
  float ratio_ = 1.0f;
  bool started_ = false;
  std::deque<Queued> queue_;
  std::vector<void*> flushed_;
  UINT64 samplesPlayed_ = 0;
  // Resampling: frames fetched but not yet passed, and the position between
  // the first two.
  std::vector<float> staged_;
  UINT32 stagedFrames_ = 0;
  double phase_ = 0.0;
  std::vector<float> mixed_;
  MsAdpcmLayout adpcm_;
  std::vector<std::int16_t> adpcmBlock_;
  const void* adpcmCachedBuffer_ = nullptr;
  UINT32 adpcmCachedBlock_ = 0;
  std::unique_ptr<XwmaDecoder> xwma_;
  std::vector<float> xwmaFrames_;
  UINT32 xwmaFirstFrame_ = 0;
  UINT32 xwmaNextPacket_ = 0;
  // The next buffer goes on with the decoder's stream: the last one ended
  // without an end of stream after all its packets were decoded (a stream
  // fed a few packets per buffer). Frames decoded past its end open the
  // next buffer.
  bool xwmaContinues_ = false;
  // A flush breaks the stream: the buffer it keeps does not continue.
  bool xwmaBroken_ = false;
  UINT32 xwmaPreviousEnd_ = 0;
};

class SubmixVoice final : public Voice {
 public:
  SubmixVoice(Engine& engine, UINT32 channels, UINT32 sampleRate, UINT32 flags, UINT32 stage);
  ~SubmixVoice() override;
  IXAudio2Voice* Face() override;
  UINT32 Stage() const { return stage_; }

 private:
  class PublicFace;
  std::unique_ptr<PublicFace> face_;
  UINT32 stage_;
};

class MasteringVoice final : public Voice {
 public:
  MasteringVoice(Engine& engine, UINT32 channels, UINT32 sampleRate);
  ~MasteringVoice() override;
  IXAudio2Voice* Face() override;

 private:
  class PublicFace;
  std::unique_ptr<PublicFace> face_;
};

class Engine final : public ComObject<IXAudio2>, public IAudioCapture {
 public:
  Engine();
  ~Engine() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT GetDeviceCount(UINT32* count) override;
  HRESULT GetDeviceDetails(UINT32 index, XAUDIO2_DEVICE_DETAILS* details) override;
  HRESULT Initialize(UINT32 flags, XAUDIO2_PROCESSOR processor) override;
  HRESULT RegisterForCallbacks(IXAudio2EngineCallback* callback) override;
  void UnregisterForCallbacks(IXAudio2EngineCallback* callback) override;
  HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 flags,
                            float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                            const XAUDIO2_VOICE_SENDS* sends, const XAUDIO2_EFFECT_CHAIN* effects) override;
  HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32 inputChannels, UINT32 inputSampleRate,
                            UINT32 flags, UINT32 processingStage, const XAUDIO2_VOICE_SENDS* sends,
                            const XAUDIO2_EFFECT_CHAIN* effects) override;
  HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 inputChannels, UINT32 inputSampleRate,
                               UINT32 flags, UINT32 deviceIndex,
                               const XAUDIO2_EFFECT_CHAIN* effects) override;
  HRESULT StartEngine() override;
  void StopEngine() override;
  HRESULT CommitChanges(UINT32 operationSet) override;
  void GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* data) override;
  void SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION* configuration, void* reserved) override;

  // IAudioCapture.
  UINT32 RenderBlocks(UINT32 count) override;
  std::vector<float> TakeCaptured() override;
  UINT32 GetChannels() const override;
  UINT32 GetSampleRate() const override;
  UINT32 GetFramesPerBlock() const override;
  bool IsCapture() const { return configuration_.mode == AudioOutputMode::Capture; }

  // For the voices.
  std::recursive_mutex& StateLock() { return state_; }
  Voice* FindVoice(IXAudio2Voice* face);
  bool Reaches(const Voice* from, const Voice* to);
  MasteringVoice* Master() { return master_; }
  UINT32 MixRate() const;
  void DestroyVoice(Voice* voice);
  void CountGlitch() { glitches_.fetch_add(1, std::memory_order_relaxed); }
  // Puts the submixes in mixing order (after every change of a send).
  void Reorder();

 private:
  // One 10 ms pass; the output goes to the sink or the capture.
  void RunPass();
  void MixBlock(std::vector<VoiceEvent>& events);
  void StartThread();
  void StopThread();
  void ThreadMain();

  AudioOutputConfiguration configuration_;
  bool initialized_ = false;
  UINT32 processorMask_ = XAUDIO2_ANY_PROCESSOR;
  // Lock order: pass_ before state_. A pass holds pass_ for its whole
  // length and state_ while it mixes; callbacks run with pass_ only.
  std::recursive_mutex pass_;
  std::recursive_mutex state_;
  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<Voice*> order_;  // sources, then submixes from the farthest from the master
  std::vector<std::unique_ptr<Voice>> graveyard_;
  UINT32 mixRate_ = 0;
  UINT32 sinkChannels_ = 0;
  MasteringVoice* master_ = nullptr;
  std::vector<IXAudio2EngineCallback*> engineCallbacks_;
  std::unique_ptr<OutputSink> sink_;
  std::vector<float> output_;
  std::vector<float> captured_;
  std::vector<VoiceEvent> events_;
  // The started source voices of a pass, and their filters run together.
  std::vector<SourceVoice*> mixing_;
  std::vector<bool> filtered_;
  std::vector<float*> processed_;
  FilterLanes filterLanes_;
  // The sources' sends of a pass, by destination.
  struct PendingSend {
    Voice* destination;
    std::size_t voice;
    std::size_t send;
  };
  std::vector<PendingSend> sendOrder_;
  std::vector<Voice::MonoBusSend> monoRun_;
  bool started_ = false;
  std::atomic<UINT32> glitches_{0};
  // CPU time the mixing passes took (nanoseconds of the mixing thread's
  // clock) and the steady clock at the last performance query.
  std::atomic<UINT64> mixNs_{0};
  UINT64 lastQueryNs_ = 0;
  // The mixing thread (device and real-time capture).
  std::thread thread_;
  std::mutex threadMutex_;
  std::condition_variable threadWake_;
  bool threadStop_ = false;
};

// The device side: SDL2 audio, or a WAV file behind a capture.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Real-time sinks: true when the device wants another block now; else
  // waits up to a block's time for it to want one.
  virtual bool WaitForSpace(std::chrono::milliseconds timeout) = 0;
  virtual void Write(const float* frames, UINT32 count) = 0;
  virtual void SetRunning(bool running) = 0;
  virtual UINT32 LatencyFrames() const = 0;
};

std::unique_ptr<OutputSink> OpenDeviceSink(UINT32 sampleRate, UINT32 channels, Engine& engine,
                                           std::string* reason);
std::unique_ptr<OutputSink> OpenWavSink(const std::string& path, UINT32 sampleRate, UINT32 channels);

// SDL's view of the default output device.
struct DeviceInfo {
  bool present = false;
  UINT32 count = 0;
  UINT32 sampleRate = 48000;
  UINT32 channels = 2;
};
DeviceInfo QueryDevice();

}  // namespace Platform::XAudio2
