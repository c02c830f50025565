#include "src/Sd/Driver/XA2/AudioEngine.h"

#include <atomic>

#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

class VoiceRegistry {
 public:
  bool Create(std::int32_t capacity) {
    Free();
    if (capacity <= 0) return true;
    voices_ = static_cast<IXAudio2SubmixVoice**>(
        SdAllocate(sizeof(IXAudio2SubmixVoice*) * static_cast<std::size_t>(capacity),
                   {kSoundAlignment, kSoundDriverCategory}));
    if (!voices_) return false;
    capacity_ = capacity;
    return true;
  }
  void Free() {
    SdFree(voices_);
    voices_ = nullptr;
    capacity_ = 0;
    count_ = 0;
  }
  void Add(IXAudio2SubmixVoice* voice) {
    if (!voice || count_ >= capacity_) return;
    voices_[count_++] = voice;
  }
  IXAudio2SubmixVoice* Get(std::int32_t index) const {
    if (index < 0 || index >= count_) return nullptr;
    return voices_[index];
  }
  std::int32_t Count() const { return count_; }

 private:
  IXAudio2SubmixVoice** voices_ = nullptr;
  std::int32_t capacity_ = 0;
  std::int32_t count_ = 0;
};

// The engine's process-wide state.
struct EngineState {
  IXAudio2* engine = nullptr;
  bool created = false;
  bool comInitialized = false;
  // The engine class's server is locked from set-up to release.
  bool serverLocked = false;
  std::uint32_t deviceChannels = 0;
  std::uint32_t deviceRate = 0;
  IXAudio2MasteringVoice* mainOutput = nullptr;
  VoiceRegistry submixes;
  VoiceRegistry reverbs;
  // Buffers the voices' streams could not fill in time (counted by the
  // voices, on the threads that update them).
  std::atomic<std::uint32_t> streamUnderruns{0};
};

EngineState& State() {
  static EngineState state;
  return state;
}

// Locks or unlocks the engine class's server through its class object;
// false when the class object cannot be had (the class is not registered).
bool LockEngineServer(bool lock) {
  void* object = nullptr;
  if (Platform::Failed(Platform::CoGetClassObject(Platform::XAudio2::CLSID_XAudio2,
                                                  Platform::CLSCTX_INPROC_SERVER, nullptr,
                                                  Platform::IID_IClassFactory, &object)) ||
      object == nullptr)
    return false;
  auto* factory = static_cast<Platform::IClassFactory*>(object);
  factory->LockServer(lock ? Platform::TRUE : Platform::FALSE);
  factory->Release();
  return true;
}

void UnlockEngineServer(EngineState& state) {
  if (state.serverLocked) LockEngineServer(false);
  state.serverLocked = false;
}

void UndoCom(EngineState& state) {
  if (state.comInitialized) Platform::CoUninitialize();
  state.comInitialized = false;
}

}  // namespace

bool CreateAudioEngine(const AudioEngineSettings& settings) {
  EngineState& state = State();
  if (state.created) return true;
  // An engine left from a start without a device is started over.
  if (state.engine) ReleaseAudioEngine();
  const Platform::HRESULT init = Platform::CoInitializeEx(nullptr, Platform::COINIT_MULTITHREADED);
  state.comInitialized = Platform::Succeeded(init);
  if (!LockEngineServer(true)) {
    UndoCom(state);
    return false;
  }
  state.serverLocked = true;
  void* object = nullptr;
  // A failure from here on also gives the lock back, so that a later start
  // locks once again instead of twice.
  if (Platform::Failed(Platform::CoCreateInstance(Platform::XAudio2::CLSID_XAudio2, nullptr,
                                                  Platform::CLSCTX_INPROC_SERVER,
                                                  Platform::XAudio2::IID_IXAudio2, &object)) ||
      object == nullptr) {
    UnlockEngineServer(state);
    UndoCom(state);
    return false;
  }
  auto* engine = static_cast<IXAudio2*>(object);
  if (Platform::Failed(engine->Initialize(0, static_cast<std::uint32_t>(settings.processor)))) {
    engine->Release();
    UnlockEngineServer(state);
    UndoCom(state);
    return false;
  }
  state.engine = engine;
  std::uint32_t devices = 0;
  if (Platform::Failed(engine->GetDeviceCount(&devices)) || devices == 0) return false;
  Platform::XAudio2::XAUDIO2_DEVICE_DETAILS details;
  if (Platform::Succeeded(engine->GetDeviceDetails(0, &details))) {
    state.deviceChannels = details.OutputFormat.Format.nChannels;
    state.deviceRate = details.OutputFormat.Format.nSamplesPerSec;
  }
  engine->StartEngine();
  state.submixes.Create(settings.submixCapacity);
  state.reverbs.Create(settings.reverbCapacity);
  state.created = true;
  return true;
}

void ReleaseAudioEngine() {
  EngineState& state = State();
  if (state.engine) {
    state.engine->StopEngine();
    state.engine->Release();
  }
  // The pointer is cleared with the object: a later start must not reach a
  // released engine.
  state.engine = nullptr;
  state.created = false;
  state.mainOutput = nullptr;
  state.deviceChannels = 0;
  state.deviceRate = 0;
  UnlockEngineServer(state);
  state.submixes.Free();
  state.reverbs.Free();
  state.streamUnderruns = 0;
  UndoCom(state);
}

void CountStreamUnderrun() {
  State().streamUnderruns.fetch_add(1, std::memory_order_relaxed);
}

std::uint32_t GetStreamUnderrunCount() {
  return State().streamUnderruns.load(std::memory_order_relaxed);
}

std::uint32_t GetUnderrunCount() {
  EngineState& state = State();
  std::uint32_t count = state.streamUnderruns.load(std::memory_order_relaxed);
  if (state.engine) {
    Platform::XAudio2::XAUDIO2_PERFORMANCE_DATA data{};
    state.engine->GetPerformanceData(&data);
    count += data.GlitchesSinceEngineStarted;
  }
  return count;
}

IXAudio2* GetAudioEngine() {
  return State().engine;
}

bool IsAudioEngineCreated() {
  return State().created;
}

std::uint32_t GetDeviceChannelCount() {
  return State().deviceChannels;
}

std::uint32_t GetDeviceSampleRate() {
  return State().deviceRate;
}

void SetMainOutputVoice(IXAudio2MasteringVoice* voice) {
  State().mainOutput = voice;
}

IXAudio2MasteringVoice* GetMainOutputVoice() {
  return State().mainOutput;
}

void AddSubmixVoice(IXAudio2SubmixVoice* voice) {
  State().submixes.Add(voice);
}

IXAudio2SubmixVoice* GetSubmixVoice(std::int32_t index) {
  return State().submixes.Get(index);
}

std::int32_t GetSubmixVoiceCount() {
  return State().submixes.Count();
}

void AddReverbVoice(IXAudio2SubmixVoice* voice) {
  State().reverbs.Add(voice);
}

IXAudio2SubmixVoice* GetReverbVoice(std::int32_t index) {
  return State().reverbs.Get(index);
}

std::int32_t GetReverbVoiceCount() {
  return State().reverbs.Count();
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
