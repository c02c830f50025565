#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <new>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "platform/XAudio2/Mixer.h"

namespace Platform::XAudio2 {

namespace {

// The engine whose pass runs on this thread (callbacks are inside it).
thread_local const Engine* tPassEngine = nullptr;

constexpr UINT64 kNanosecondsPerSecond = 1000000000ull;

UINT64 ThreadCpuNs() {
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<UINT64>(now.tv_sec) * kNanosecondsPerSecond + static_cast<UINT64>(now.tv_nsec);
}

UINT64 SteadyNs() {
  return static_cast<UINT64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
}

constexpr UINT32 kBlocksPerSecond = 100;
constexpr auto kBlockTime = std::chrono::milliseconds(10);
constexpr int kMixerNice = -10;

void CopyText(char16_t* to, std::size_t capacity, const char* text) {
  std::size_t i = 0;
  for (; text[i] != '\0' && i + 1 < capacity; ++i) to[i] = static_cast<unsigned char>(text[i]);
  to[i] = u'\0';
}

}  // namespace

Engine::Engine() : configuration_(GetAudioOutputConfiguration()) {}

Engine::~Engine() {
  StopThread();
  std::lock_guard<std::recursive_mutex> pass(pass_);
  std::lock_guard<std::recursive_mutex> state(state_);
  // Sources first, then submixes from the farthest, then the master: no
  // voice goes while another still sends to it.
  std::vector<std::unique_ptr<Voice>> sources;
  for (auto& voice : voices_) {
    if (voice->Kind() == VoiceKind::Source) sources.push_back(std::move(voice));
  }
  sources.clear();
  for (Voice* submix : order_) {
    for (auto& voice : voices_) {
      if (voice.get() == submix) voice.reset();
    }
  }
  voices_.clear();
  order_.clear();
  master_ = nullptr;
  graveyard_.clear();
  sink_.reset();
}

HRESULT Engine::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IXAudio2 || iid == IID_IUnknown) {
    *object = static_cast<IXAudio2*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT Engine::GetDeviceCount(UINT32* count) {
  if (count == nullptr) return E_INVALIDARG;
  switch (configuration_.mode) {
    case AudioOutputMode::Off:
      *count = 0;
      break;
    case AudioOutputMode::Capture:
      *count = 1;
      break;
    case AudioOutputMode::Device: {
      const DeviceInfo device = QueryDevice();
      *count = device.present ? std::max<UINT32>(device.count, 1) : 0;
      break;
    }
  }
  return S_OK;
}

HRESULT Engine::GetDeviceDetails(UINT32 index, XAUDIO2_DEVICE_DETAILS* details) {
  UINT32 count = 0;
  GetDeviceCount(&count);
  if (details == nullptr || index >= count) return E_INVALIDARG;
  *details = XAUDIO2_DEVICE_DETAILS{};
  UINT32 rate = configuration_.captureSampleRate;
  UINT32 channels = configuration_.captureChannels;
  if (configuration_.mode == AudioOutputMode::Device) {
    const DeviceInfo device = QueryDevice();
    rate = device.sampleRate;
    channels = device.channels;
    CopyText(details->DisplayName, 256, "Default audio output");
  } else {
    CopyText(details->DisplayName, 256, "Audio capture");
  }
  CopyText(details->DeviceID, 256, index == 0 ? "default" : "device");
  details->Role = index == 0 ? GlobalDefaultDevice : NotDefaultDevice;
  WAVEFORMATEX& format = details->OutputFormat.Format;
  format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 32;
  format.nBlockAlign = static_cast<WORD>(channels * 4);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
  details->OutputFormat.wValidBitsPerSample = 32;
  static constexpr DWORD kMasks[9] = {0, 0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x13F, 0x63F};
  details->OutputFormat.dwChannelMask = channels <= 8 ? kMasks[channels] : 0;
  details->OutputFormat.SubFormat =
      GUID{0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
  return S_OK;
}

HRESULT Engine::Initialize(UINT32 flags, XAUDIO2_PROCESSOR processor) {
  if ((flags & ~XAUDIO2_DEBUG_ENGINE) != 0) return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> state(state_);
  if (initialized_) return XAUDIO2_E_INVALID_CALL;
  initialized_ = true;
  processorMask_ = processor;
  return S_OK;
}

HRESULT Engine::RegisterForCallbacks(IXAudio2EngineCallback* callback) {
  if (callback == nullptr) return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> state(state_);
  if (std::find(engineCallbacks_.begin(), engineCallbacks_.end(), callback) == engineCallbacks_.end()) {
    engineCallbacks_.push_back(callback);
  }
  return S_OK;
}

void Engine::UnregisterForCallbacks(IXAudio2EngineCallback* callback) {
  std::unique_lock<std::recursive_mutex> pass(pass_, std::defer_lock);
  if (tPassEngine != this) pass.lock();
  std::lock_guard<std::recursive_mutex> state(state_);
  engineCallbacks_.erase(std::remove(engineCallbacks_.begin(), engineCallbacks_.end(), callback),
                         engineCallbacks_.end());
}

HRESULT Engine::CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, UINT32 flags,
                                  float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                                  const XAUDIO2_VOICE_SENDS* sends, const XAUDIO2_EFFECT_CHAIN* effects) {
  if (voice == nullptr || format == nullptr) return E_INVALIDARG;
  *voice = nullptr;
  if ((flags & ~(XAUDIO2_VOICE_NOPITCH | XAUDIO2_VOICE_NOSRC | XAUDIO2_VOICE_USEFILTER)) != 0)
    return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> state(state_);
  if (!initialized_ || master_ == nullptr) return XAUDIO2_E_INVALID_CALL;
  auto made = std::make_unique<SourceVoice>(*this, *format, flags, maxFrequencyRatio, callback);
  const char* reason = nullptr;
  if (!made->Prepare(*format, &reason)) return E_INVALIDARG;
  HRESULT result = made->SetEffects(effects);
  if (Succeeded(result)) result = made->SetSends(sends);
  if (Failed(result)) return result;
  *voice = static_cast<IXAudio2SourceVoice*>(made->Face());
  voices_.push_back(std::move(made));
  return S_OK;
}

HRESULT Engine::CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32 inputChannels, UINT32 inputSampleRate,
                                  UINT32 flags, UINT32 processingStage, const XAUDIO2_VOICE_SENDS* sends,
                                  const XAUDIO2_EFFECT_CHAIN* effects) {
  if (voice == nullptr) return E_INVALIDARG;
  *voice = nullptr;
  if (inputChannels == 0 || inputChannels > XAUDIO2_MAX_AUDIO_CHANNELS) return E_INVALIDARG;
  if (inputSampleRate < XAUDIO2_MIN_SAMPLE_RATE || inputSampleRate > XAUDIO2_MAX_SAMPLE_RATE)
    return E_INVALIDARG;
  if ((flags & ~XAUDIO2_VOICE_USEFILTER) != 0) return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> state(state_);
  if (!initialized_ || master_ == nullptr) return XAUDIO2_E_INVALID_CALL;
  auto made = std::make_unique<SubmixVoice>(*this, inputChannels, inputSampleRate, flags, processingStage);
  HRESULT result = made->SetEffects(effects);
  if (Succeeded(result)) result = made->SetSends(sends);
  if (Failed(result)) return result;
  *voice = static_cast<IXAudio2SubmixVoice*>(made->Face());
  voices_.push_back(std::move(made));
  Reorder();
  return S_OK;
}

HRESULT Engine::CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32 inputChannels,
                                     UINT32 inputSampleRate, UINT32 flags, UINT32 deviceIndex,
                                     const XAUDIO2_EFFECT_CHAIN* effects) {
  if (voice == nullptr || flags != 0) return E_INVALIDARG;
  *voice = nullptr;
  UINT32 count = 0;
  GetDeviceCount(&count);
  if (deviceIndex >= count) return XAUDIO2_E_INVALID_CALL;
  XAUDIO2_DEVICE_DETAILS details;
  GetDeviceDetails(deviceIndex, &details);
  const UINT32 channels =
      inputChannels == XAUDIO2_DEFAULT_CHANNELS ? details.OutputFormat.Format.nChannels : inputChannels;
  const UINT32 rate = inputSampleRate == XAUDIO2_DEFAULT_SAMPLERATE
                          ? details.OutputFormat.Format.nSamplesPerSec
                          : inputSampleRate;
  if (channels == 0 || channels > XAUDIO2_MAX_AUDIO_CHANNELS) return E_INVALIDARG;
  if (rate < XAUDIO2_MIN_SAMPLE_RATE || rate > XAUDIO2_MAX_SAMPLE_RATE) return E_INVALIDARG;
  std::lock_guard<std::recursive_mutex> pass(pass_);
  std::lock_guard<std::recursive_mutex> state(state_);
  if (!initialized_ || master_ != nullptr) return XAUDIO2_E_INVALID_CALL;
  mixRate_ = rate;
  auto made = std::make_unique<MasteringVoice>(*this, channels, rate);
  const HRESULT result = made->SetEffects(effects);
  if (Failed(result)) return result;
  const UINT32 outputs = made->OutputChannels();
  std::string reason;
  if (configuration_.mode == AudioOutputMode::Device) {
    sink_ = OpenDeviceSink(rate, outputs, *this, &reason);
    if (sink_ == nullptr) return XAUDIO2_E_DEVICE_INVALIDATED;
  } else if (!configuration_.wavPath.empty()) {
    sink_ = OpenWavSink(configuration_.wavPath, rate, outputs);
  }
  sinkChannels_ = outputs;
  master_ = made.get();
  *voice = static_cast<IXAudio2MasteringVoice*>(made->Face());
  voices_.push_back(std::move(made));
  if (sink_ != nullptr) sink_->SetRunning(started_);
  if (started_) StartThread();
  return S_OK;
}

HRESULT Engine::StartEngine() {
  {
    std::lock_guard<std::recursive_mutex> state(state_);
    if (!initialized_) return XAUDIO2_E_INVALID_CALL;
    started_ = true;
    if (sink_ != nullptr) sink_->SetRunning(true);
  }
  StartThread();
  return S_OK;
}

void Engine::StopEngine() {
  if (tPassEngine != this) StopThread();
  std::lock_guard<std::recursive_mutex> state(state_);
  started_ = false;
  if (sink_ != nullptr) sink_->SetRunning(false);
}

HRESULT Engine::CommitChanges(UINT32) {
  return S_OK;
}

void Engine::GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* data) {
  if (data == nullptr) return;
  std::lock_guard<std::recursive_mutex> state(state_);
  *data = XAUDIO2_PERFORMANCE_DATA{};
  for (const auto& voice : voices_) {
    if (voice->Kind() == VoiceKind::Source) {
      ++data->TotalSourceVoiceCount;
      if (static_cast<const SourceVoice&>(*voice).Started()) ++data->ActiveSourceVoiceCount;
    } else if (voice->Kind() == VoiceKind::Submix) {
      ++data->TotalSubmixVoiceCount;
      ++data->ActiveSubmixVoiceCount;
    }
  }
  data->CurrentLatencyInSamples = sink_ != nullptr ? sink_->LatencyFrames() : 0;
  data->GlitchesSinceEngineStarted = glitches_.load(std::memory_order_relaxed);
  // "Cycles" are nanoseconds here: the mixing passes' CPU time and the
  // wall time since the last query.
  data->AudioCyclesSinceLastQuery = mixNs_.exchange(0, std::memory_order_relaxed);
  const UINT64 now = SteadyNs();
  data->TotalCyclesSinceLastQuery = lastQueryNs_ != 0 && now > lastQueryNs_ ? now - lastQueryNs_ : 0;
  lastQueryNs_ = now;
}

void Engine::SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION*, void*) {}

Voice* Engine::FindVoice(IXAudio2Voice* face) {
  if (face == nullptr) return nullptr;
  for (const auto& voice : voices_) {
    if (voice->Face() == face) return voice.get();
  }
  return nullptr;
}

bool Engine::Reaches(const Voice* from, const Voice* to) {
  if (from == to) return true;
  for (const Send& send : from->Sends()) {
    if (Reaches(send.destination, to)) return true;
  }
  return false;
}

UINT32 Engine::MixRate() const {
  return mixRate_ != 0 ? mixRate_ : configuration_.captureSampleRate;
}

void Engine::Reorder() {
  std::map<const Voice*, int> depth;
  std::function<int(const Voice*)> measure = [&](const Voice* voice) {
    if (voice->Kind() == VoiceKind::Mastering) return 0;
    auto known = depth.find(voice);
    if (known != depth.end()) return known->second;
    int deepest = 0;
    for (const Send& send : voice->Sends()) deepest = std::max(deepest, measure(send.destination) + 1);
    depth[voice] = deepest;
    return deepest;
  };
  order_.clear();
  for (const auto& voice : voices_) {
    if (voice->Kind() == VoiceKind::Submix) order_.push_back(voice.get());
  }
  std::stable_sort(order_.begin(), order_.end(),
                   [&](const Voice* a, const Voice* b) { return measure(a) > measure(b); });
}

void Engine::DestroyVoice(Voice* voice) {
  const bool inPass = tPassEngine == this;
  if (voice->Kind() == VoiceKind::Mastering) {
    if (inPass) return;  // the pass is using it
    StopThread();
  }
  std::unique_lock<std::recursive_mutex> pass(pass_, std::defer_lock);
  if (!inPass) pass.lock();
  std::lock_guard<std::recursive_mutex> state(state_);
  // A voice that others still send to stays.
  for (const auto& other : voices_) {
    if (other.get() == voice) continue;
    for (const Send& send : other->Sends()) {
      if (send.destination == voice) return;
    }
  }
  auto found =
      std::find_if(voices_.begin(), voices_.end(), [voice](const auto& v) { return v.get() == voice; });
  if (found == voices_.end()) return;
  std::unique_ptr<Voice> gone = std::move(*found);
  voices_.erase(found);
  if (voice == master_) {
    master_ = nullptr;
    sink_.reset();
    mixRate_ = 0;
  }
  Reorder();
  if (inPass) {
    gone->MarkDead();
    graveyard_.push_back(std::move(gone));
  }
}

UINT32 Engine::GetChannels() const {
  return sinkChannels_;
}

UINT32 Engine::GetSampleRate() const {
  return MixRate();
}

UINT32 Engine::GetFramesPerBlock() const {
  return MixRate() / kBlocksPerSecond;
}

UINT32 Engine::RenderBlocks(UINT32 count) {
  if (!IsCapture() || configuration_.pacing != CapturePacing::Caller) return 0;
  UINT32 mixed = 0;
  for (; mixed < count; ++mixed) {
    {
      std::lock_guard<std::recursive_mutex> state(state_);
      if (!started_ || master_ == nullptr) break;
    }
    RunPass();
  }
  return mixed;
}

std::vector<float> Engine::TakeCaptured() {
  std::lock_guard<std::recursive_mutex> state(state_);
  std::vector<float> taken;
  taken.swap(captured_);
  return taken;
}

void Engine::RunPass() {
  std::lock_guard<std::recursive_mutex> pass(pass_);
  const UINT64 started = ThreadCpuNs();
  struct CountTime {
    std::atomic<UINT64>& total;
    UINT64 started;
    ~CountTime() {
      const UINT64 ended = ThreadCpuNs();
      if (ended > started) total.fetch_add(ended - started, std::memory_order_relaxed);
    }
  } countTime{mixNs_, started};
  tPassEngine = this;
  struct Listener {
    SourceVoice* voice;
    IXAudio2VoiceCallback* callback;
    UINT32 bytes;
  };
  std::vector<Listener> listeners;
  std::vector<IXAudio2EngineCallback*> engineCallbacks;
  UINT32 frames = 0;
  {
    std::lock_guard<std::recursive_mutex> state(state_);
    if (!started_ || master_ == nullptr) {
      tPassEngine = nullptr;
      return;
    }
    frames = GetFramesPerBlock();
    engineCallbacks = engineCallbacks_;
    for (const auto& voice : voices_) {
      if (voice->Kind() != VoiceKind::Source) continue;
      auto* source = static_cast<SourceVoice*>(voice.get());
      if (source->Callback() != nullptr && source->Started()) {
        listeners.push_back({source, source->Callback(), source->BytesRequired(frames, MixRate())});
      }
    }
  }
  for (IXAudio2EngineCallback* callback : engineCallbacks) callback->OnProcessingPassStart();
  for (const Listener& listener : listeners) {
    if (!listener.voice->Dead()) listener.callback->OnVoiceProcessingPassStart(listener.bytes);
  }
  events_.clear();
  {
    std::lock_guard<std::recursive_mutex> state(state_);
    if (master_ != nullptr) MixBlock(events_);
  }
  // Callbacks may submit, stop or destroy voices: they run outside the
  // state lock, and a destroyed voice hears nothing more.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const VoiceEvent event = events_[i];
    if (event.voice->Dead() || event.voice->Callback() == nullptr) continue;
    IXAudio2VoiceCallback* callback = event.voice->Callback();
    switch (event.kind) {
      case VoiceEvent::BufferStart:
        callback->OnBufferStart(event.context);
        break;
      case VoiceEvent::BufferEnd:
        callback->OnBufferEnd(event.context);
        break;
      case VoiceEvent::LoopEnd:
        callback->OnLoopEnd(event.context);
        break;
      case VoiceEvent::StreamEnd:
        callback->OnStreamEnd();
        break;
      case VoiceEvent::Error:
        callback->OnVoiceError(event.context, event.error);
        break;
    }
  }
  for (const Listener& listener : listeners) {
    if (!listener.voice->Dead()) listener.callback->OnVoiceProcessingPassEnd();
  }
  for (IXAudio2EngineCallback* callback : engineCallbacks) callback->OnProcessingPassEnd();
  {
    std::lock_guard<std::recursive_mutex> state(state_);
    graveyard_.clear();
    if (sink_ != nullptr && !output_.empty()) sink_->Write(output_.data(), frames);
  }
  tPassEngine = nullptr;
}

void Engine::MixBlock(std::vector<VoiceEvent>& events) {
  const UINT32 frames = GetFramesPerBlock();
  const UINT32 rate = MixRate();
  for (const auto& voice : voices_) {
    if (voice->Kind() != VoiceKind::Source) voice->ClearInput();
  }
  // Every started source resamples its pass, their filters run side by side
  // (one voice's filter alone waits on its own recurrence), each is
  // processed in the voices' order, then the sends go bus by bus; every bus
  // gets the sums of mixing one voice after the other.
  mixing_.clear();
  for (const auto& voice : voices_) {
    if (voice->Kind() != VoiceKind::Source) continue;
    auto* source = static_cast<SourceVoice*>(voice.get());
    source->TakeFlushed(events);
    if (!source->Started()) continue;
    source->Resample(frames, rate, events);
    mixing_.push_back(source);
  }
  filtered_.assign(mixing_.size(), false);
  for (std::size_t i = 0; i < mixing_.size(); ++i)
    filtered_[i] = mixing_[i]->QueueFilter(mixing_[i]->Resampled(), filterLanes_);
  filterLanes_.Run(frames);
  processed_.resize(mixing_.size());
  for (std::size_t i = 0; i < mixing_.size(); ++i)
    processed_[i] = mixing_[i]->ProcessPass(frames, filtered_[i]);
  // The sends bus by bus, each bus's in the voices' order (its sums are
  // those of mixing one voice after the other): a bus's block stays in the
  // cache while its voices are added.
  sendOrder_.clear();
  for (std::size_t i = 0; i < mixing_.size(); ++i) {
    const std::vector<Send>& sends = mixing_[i]->Sends();
    for (std::size_t s = 0; s < sends.size(); ++s) sendOrder_.push_back({sends[s].destination, i, s});
  }
  // Ties in voice order (std::sort, unlike a stable sort, needs no buffer of
  // its own on the mixing thread).
  std::sort(sendOrder_.begin(), sendOrder_.end(), [](const PendingSend& a, const PendingSend& b) {
    if (a.destination != b.destination) return std::less<const Voice*>()(a.destination, b.destination);
    return a.voice != b.voice ? a.voice < b.voice : a.send < b.send;
  });
  for (std::size_t at = 0; at < sendOrder_.size();) {
    const PendingSend& pending = sendOrder_[at];
    SourceVoice* voice = mixing_[pending.voice];
    if (!voice->IsPlainMonoBusSend(pending.send)) {
      voice->SendTo(pending.send, processed_[pending.voice], frames);
      ++at;
      continue;
    }
    monoRun_.clear();
    while (at < sendOrder_.size() && sendOrder_[at].destination == pending.destination &&
           mixing_[sendOrder_[at].voice]->IsPlainMonoBusSend(sendOrder_[at].send)) {
      monoRun_.push_back(
          {mixing_[sendOrder_[at].voice], sendOrder_[at].send, processed_[sendOrder_[at].voice]});
      ++at;
    }
    Voice::SendMonoToBus(monoRun_.data(), monoRun_.size(), frames);
  }
  for (Voice* submix : order_) {
    // Nothing sent to it this pass: its effects see a silent buffer.
    const float* processed = submix->ProcessChain(submix->Input(), frames, submix->ReceivedInput());
    // An idle bus adds nothing: most of a scene's buses are idle.
    submix->SendOut(processed, frames, submix->ProcessedSilence());
  }
  const float* processed = master_->ProcessChain(master_->Input(), frames, master_->ReceivedInput());
  // The device gets the width it was opened with.
  const UINT32 produced = master_->OutputChannels();
  const UINT32 channels = sinkChannels_;
  output_.assign(static_cast<std::size_t>(frames) * channels, 0.0f);
  for (UINT32 i = 0; i < frames; ++i) {
    for (UINT32 c = 0; c < channels && c < produced; ++c) {
      output_[static_cast<std::size_t>(i) * channels + c] =
          processed[static_cast<std::size_t>(i) * produced + c];
    }
  }
  if (IsCapture()) captured_.insert(captured_.end(), output_.begin(), output_.end());
}

void Engine::StartThread() {
  const bool realTime =
      configuration_.mode == AudioOutputMode::Device ||
      (configuration_.mode == AudioOutputMode::Capture && configuration_.pacing == CapturePacing::RealTime);
  std::lock_guard<std::mutex> lock(threadMutex_);
  if (!realTime || thread_.joinable()) return;
  threadStop_ = false;
  thread_ = std::thread([this] { ThreadMain(); });
}

void Engine::StopThread() {
  std::thread stopping;
  {
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
    threadStop_ = true;
    stopping = std::move(thread_);
  }
  threadWake_.notify_all();
  stopping.join();
}

void Engine::ThreadMain() {
  pthread_setname_np(pthread_self(), "XAudio2 mixer");
  // The platform runs its mixer at a time-critical priority; here the thread
  // gets the "highest" nice value where the process may raise it (best
  // effort: without the privilege it stays as it is).
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kMixerNice);
  if (processorMask_ != XAUDIO2_ANY_PROCESSOR && processorMask_ != 0) {
    // Best effort: the processors asked for that the process may use.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
      cpu_set_t wanted;
      CPU_ZERO(&wanted);
      for (int cpu = 0; cpu < 32; ++cpu) {
        if ((processorMask_ & (1u << cpu)) != 0 && CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &wanted);
      }
      if (CPU_COUNT(&wanted) > 0) pthread_setaffinity_np(pthread_self(), sizeof wanted, &wanted);
    }
  }
  auto next = std::chrono::steady_clock::now();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(threadMutex_);
      if (threadStop_) return;
    }
    OutputSink* sink = nullptr;
    {
      std::lock_guard<std::recursive_mutex> state(state_);
      if (configuration_.mode == AudioOutputMode::Device) sink = sink_.get();
    }
    if (sink != nullptr) {
      // The device paces: mix whenever it has room for another block.
      if (sink->WaitForSpace(kBlockTime)) RunPass();
      continue;
    }
    if (configuration_.mode == AudioOutputMode::Capture) RunPass();
    next += kBlockTime;
    const auto now = std::chrono::steady_clock::now();
    if (next < now - 10 * kBlockTime) next = now;  // far behind: no burst
    std::unique_lock<std::mutex> lock(threadMutex_);
    threadWake_.wait_until(lock, next, [this] { return threadStop_; });
  }
}

}  // namespace Platform::XAudio2
