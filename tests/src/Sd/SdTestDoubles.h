#pragma once

// Doubles of the sound system's neighbours: an audio engine registered under
// the engine's class id that records its calls, layout and listener managers
// and a sound container that record theirs, and stream readers over memory.

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Shell/Com.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Driver/ISoundContainer.h"
#include "src/Sd/Driver/IStreamReader.h"

namespace YORB::Ulka::Engine::Sd::SdTest {

// Calls of every double in the order they came.
class CallLog {
 public:
  void Add(const std::string& call) {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(call);
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> out;
    out.swap(calls_);
    return out;
  }
  std::vector<std::string> Peek() {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> calls_;
};

inline CallLog& Log() {
  static CallLog log;
  return log;
}

// A mastering voice that records the calls the set-up and the master bus
// make; the other voice operations answer E_NOTIMPL or nothing.
class MasteringVoiceDouble final : public Platform::XAudio2::IXAudio2MasteringVoice {
 public:
  Platform::HRESULT EnableEffect(std::uint32_t index, std::uint32_t) override {
    Log().Add("voice.EnableEffect " + std::to_string(index));
    if (index < 2) enabled[index] = 1;
    return Platform::S_OK;
  }
  Platform::HRESULT DisableEffect(std::uint32_t index, std::uint32_t) override {
    Log().Add("voice.DisableEffect " + std::to_string(index));
    if (index < 2) enabled[index] = 0;
    return Platform::S_OK;
  }
  void GetEffectState(std::uint32_t index, Platform::BOOL* state) override {
    *state = index < 2 ? enabled[index] : 0;
  }
  Platform::HRESULT GetEffectParameters(std::uint32_t, void* parameters, std::uint32_t size) override {
    if (size != sizeof(Platform::XAudio2::XAUDIO2FX_VOLUMEMETER_LEVELS)) return Platform::E_INVALIDARG;
    auto* levels = static_cast<Platform::XAudio2::XAUDIO2FX_VOLUMEMETER_LEVELS*>(parameters);
    for (std::uint32_t i = 0; i < levels->ChannelCount; ++i) {
      levels->pPeakLevels[i] = 0.5f;
      levels->pRMSLevels[i] = 0.25f;
    }
    return Platform::S_OK;
  }
  Platform::HRESULT SetVolume(float value, std::uint32_t) override {
    volume = value;
    Log().Add("voice.SetVolume");
    return Platform::S_OK;
  }
  void GetVolume(float* value) override { *value = volume; }
  void DestroyVoice() override {
    Log().Add("voice.DestroyVoice");
    delete this;
  }

  void GetVoiceDetails(Platform::XAudio2::XAUDIO2_VOICE_DETAILS*) override {}
  Platform::HRESULT SetOutputVoices(const Platform::XAudio2::XAUDIO2_VOICE_SENDS*) override {
    return Platform::E_NOTIMPL;
  }
  Platform::HRESULT SetEffectChain(const Platform::XAudio2::XAUDIO2_EFFECT_CHAIN*) override {
    return Platform::E_NOTIMPL;
  }
  Platform::HRESULT SetEffectParameters(std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {
    return Platform::E_NOTIMPL;
  }
  Platform::HRESULT SetFilterParameters(const Platform::XAudio2::XAUDIO2_FILTER_PARAMETERS*,
                                        std::uint32_t) override {
    return Platform::E_NOTIMPL;
  }
  void GetFilterParameters(Platform::XAudio2::XAUDIO2_FILTER_PARAMETERS*) override {}
  Platform::HRESULT SetOutputFilterParameters(Platform::XAudio2::IXAudio2Voice*,
                                              const Platform::XAudio2::XAUDIO2_FILTER_PARAMETERS*,
                                              std::uint32_t) override {
    return Platform::E_NOTIMPL;
  }
  void GetOutputFilterParameters(Platform::XAudio2::IXAudio2Voice*,
                                 Platform::XAudio2::XAUDIO2_FILTER_PARAMETERS*) override {}
  Platform::HRESULT SetChannelVolumes(std::uint32_t, const float*, std::uint32_t) override {
    return Platform::E_NOTIMPL;
  }
  void GetChannelVolumes(std::uint32_t, float*) override {}
  Platform::HRESULT SetOutputMatrix(Platform::XAudio2::IXAudio2Voice*, std::uint32_t, std::uint32_t,
                                    const float*, std::uint32_t) override {
    return Platform::E_NOTIMPL;
  }
  void GetOutputMatrix(Platform::XAudio2::IXAudio2Voice*, std::uint32_t, std::uint32_t, float*) override {}

  float volume = 1.0f;
  Platform::BOOL enabled[2] = {};
  std::uint32_t effectCount = 0;

 private:
  ~MasteringVoiceDouble() = default;
};

// The engine double; its settings are read when the engine is created.
struct EngineSettings {
  std::uint32_t devices = 1;
  std::uint16_t channels = 6;
  std::uint32_t rate = 48000;
  bool failInitialize = false;
};

inline EngineSettings& Settings() {
  static EngineSettings settings;
  return settings;
}

// An engine that records the set-up's calls; the voices the set-up does not
// make (source and submix) are refused.
class EngineDouble : public Platform::ComObject<Platform::XAudio2::IXAudio2> {
 public:
  Platform::HRESULT QueryInterface(Platform::REFIID iid, void** object) override {
    if (iid == Platform::XAudio2::IID_IXAudio2 || iid == Platform::IID_IUnknown) {
      AddRef();
      *object = static_cast<Platform::XAudio2::IXAudio2*>(this);
      return Platform::S_OK;
    }
    *object = nullptr;
    return Platform::E_NOINTERFACE;
  }
  Platform::HRESULT GetDeviceCount(std::uint32_t* count) override {
    Log().Add("engine.GetDeviceCount");
    *count = Settings().devices;
    return Platform::S_OK;
  }
  Platform::HRESULT GetDeviceDetails(std::uint32_t index,
                                     Platform::XAudio2::XAUDIO2_DEVICE_DETAILS* details) override {
    Log().Add("engine.GetDeviceDetails " + std::to_string(index));
    details->OutputFormat.Format.nChannels = Settings().channels;
    details->OutputFormat.Format.nSamplesPerSec = Settings().rate;
    return Platform::S_OK;
  }
  Platform::HRESULT Initialize(std::uint32_t flags, Platform::XAudio2::XAUDIO2_PROCESSOR processor) override {
    Log().Add("engine.Initialize " + std::to_string(flags) + " " +
              std::to_string(static_cast<std::int32_t>(processor)));
    return Settings().failInitialize ? Platform::E_FAIL : Platform::S_OK;
  }
  Platform::HRESULT CreateMasteringVoice(Platform::XAudio2::IXAudio2MasteringVoice** voice,
                                         std::uint32_t inputs, std::uint32_t rate, std::uint32_t,
                                         std::uint32_t device,
                                         const Platform::XAudio2::XAUDIO2_EFFECT_CHAIN* chain) override {
    Log().Add("engine.CreateMasteringVoice " + std::to_string(inputs) + " " + std::to_string(rate) + " " +
              std::to_string(device) + " effects " + std::to_string(chain ? chain->EffectCount : 0));
    auto* made = new MasteringVoiceDouble;
    if (chain) {
      made->effectCount = chain->EffectCount;
      for (std::uint32_t i = 0; i < chain->EffectCount && i < 2; ++i) {
        made->enabled[i] = chain->pEffectDescriptors[i].InitialState;
        // The voice keeps the effect while it lives; the double drops it at once.
      }
    }
    *voice = made;
    return Platform::S_OK;
  }
  Platform::HRESULT StartEngine() override {
    Log().Add("engine.StartEngine");
    return Platform::S_OK;
  }
  void StopEngine() override { Log().Add("engine.StopEngine"); }

  Platform::HRESULT RegisterForCallbacks(Platform::XAudio2::IXAudio2EngineCallback*) override {
    return Platform::E_NOTIMPL;
  }
  void UnregisterForCallbacks(Platform::XAudio2::IXAudio2EngineCallback*) override {}
  Platform::HRESULT CreateSourceVoice(Platform::XAudio2::IXAudio2SourceVoice** voice,
                                      const Platform::XAudio2::WAVEFORMATEX*, std::uint32_t, float,
                                      Platform::XAudio2::IXAudio2VoiceCallback*,
                                      const Platform::XAudio2::XAUDIO2_VOICE_SENDS*,
                                      const Platform::XAudio2::XAUDIO2_EFFECT_CHAIN*) override {
    *voice = nullptr;
    return Platform::E_NOTIMPL;
  }
  Platform::HRESULT CreateSubmixVoice(Platform::XAudio2::IXAudio2SubmixVoice** voice, std::uint32_t,
                                      std::uint32_t, std::uint32_t, std::uint32_t,
                                      const Platform::XAudio2::XAUDIO2_VOICE_SENDS*,
                                      const Platform::XAudio2::XAUDIO2_EFFECT_CHAIN*) override {
    *voice = nullptr;
    return Platform::E_NOTIMPL;
  }
  Platform::HRESULT CommitChanges(std::uint32_t) override { return Platform::S_OK; }
  void GetPerformanceData(Platform::XAudio2::XAUDIO2_PERFORMANCE_DATA*) override {}
  void SetDebugConfiguration(const Platform::XAudio2::XAUDIO2_DEBUG_CONFIGURATION*, void*) override {}

 protected:
  ~EngineDouble() override { Log().Add("engine.destroyed"); }
};

// A volume meter effect: an object that only counts references.
class EffectDouble : public Platform::ComObject<Platform::IUnknown> {
 public:
  Platform::HRESULT QueryInterface(Platform::REFIID, void** object) override {
    AddRef();
    *object = this;
    return Platform::S_OK;
  }
};

// Registers the engine and meter doubles under the platform's class ids for
// one scope.
class EngineRegistration {
 public:
  EngineRegistration() {
    Settings() = EngineSettings{};
    Platform::RegisterComClass(Platform::XAudio2::CLSID_XAudio2, [](Platform::REFIID iid, void** object) {
      auto* engine = new EngineDouble;
      const Platform::HRESULT result = engine->QueryInterface(iid, object);
      engine->Release();
      return result;
    });
    Platform::RegisterComClass(Platform::XAudio2::CLSID_AudioVolumeMeter,
                               [](Platform::REFIID iid, void** object) {
                                 auto* meter = new EffectDouble;
                                 const Platform::HRESULT result = meter->QueryInterface(iid, object);
                                 meter->Release();
                                 return result;
                               });
  }
  ~EngineRegistration() {
    Platform::UnregisterComClass(Platform::XAudio2::CLSID_XAudio2);
    Platform::UnregisterComClass(Platform::XAudio2::CLSID_AudioVolumeMeter);
  }
  EngineRegistration(const EngineRegistration&) = delete;
  EngineRegistration& operator=(const EngineRegistration&) = delete;
};

class PageDouble : public Sd::SoundPage {
 public:
  void SetGroupEnabled(bool enabled, std::int32_t group) override {
    Log().Add("page.SetGroupEnabled " + std::to_string(enabled) + " " + std::to_string(group));
  }
  void StopGroupTimed(std::int32_t group, const Sd::SoundTime*) override {
    Log().Add("page.StopGroupTimed " + std::to_string(group));
  }
};

class LayoutDouble : public Sd::Layout::ILayoutManager {
 public:
  ~LayoutDouble() override { Log().Add("layout.destroyed"); }
  void SetSoundDriver(Sd::Driver::ISoundDriver* driver) override {
    Log().Add(std::string("layout.SetSoundDriver ") + (driver ? "driver" : "null"));
  }
  void SetListenerManager(Sd::IListenerManager* listeners) override {
    Log().Add(std::string("layout.SetListenerManager ") + (listeners ? "listeners" : "null"));
  }
  std::int32_t CreatePage(std::int32_t number) override {
    Log().Add("layout.CreatePage " + std::to_string(number));
    return number;
  }
  Sd::SoundPage* FindPage(std::int32_t number) override {
    Log().Add("layout.FindPage " + std::to_string(number));
    return &page;
  }
  void SetPositioningMode(std::int32_t mode) override {
    Log().Add("layout.SetPositioningMode " + std::to_string(mode));
  }
  void SetMovementTracking(bool on) override {
    Log().Add("layout.SetMovementTracking " + std::to_string(on));
  }
  void SetPanMode(std::int32_t mode) override { Log().Add("layout.SetPanMode " + std::to_string(mode)); }
  void Update(std::int32_t ms) override {
    lastUpdate = ms;
    Log().Add("layout.Update");
  }
  void CommitVoices() override { Log().Add("layout.CommitVoices"); }
  void StopAll(std::int32_t fadeMs) override { Log().Add("layout.StopAll " + std::to_string(fadeMs)); }
  void PauseAll(bool pause, std::int32_t fadeMs) override {
    Log().Add("layout.PauseAll " + std::to_string(pause) + " " + std::to_string(fadeMs));
  }
  bool IsBankReleasable(std::int32_t) override {
    Log().Add("layout.IsBankReleasable");
    return releasable.load();
  }
  void StopBank(std::int32_t, std::int32_t fadeMs) override {
    Log().Add("layout.StopBank " + std::to_string(fadeMs));
  }
  void Lock() override {}
  void Unlock() override {}

  PageDouble page;
  std::atomic<bool> releasable{true};
  std::atomic<std::int32_t> lastUpdate{0};
};

class ListenerDouble : public Sd::IListenerManager {
 public:
  ~ListenerDouble() override { Log().Add("listeners.destroyed"); }
  void SetLayoutManager(Sd::Layout::ILayoutManager* layout) override {
    Log().Add(std::string("listeners.SetLayoutManager ") + (layout ? "layout" : "null"));
  }
  void SelectSpeakerMode(std::int32_t mode) override {
    Log().Add("listeners.SelectSpeakerMode " + std::to_string(mode));
  }
  void Update() override { Log().Add("listeners.Update"); }
  void ComputeLevels(float, float, float, const void*, float* levels) override {
    for (int i = 0; i < 8; ++i) levels[i] = static_cast<float>(i);
  }
};

// Live sounds by bank: a bank "plays" while it is in the playing set.
class SoundContainerDouble : public Sd::Driver::ISoundContainer {
 public:
  ~SoundContainerDouble() override { Log().Add("sounds.destroyed"); }
  void Advance(std::int32_t) override {}
  void UpdateVoices() override {}
  void UpdateTracks(std::int32_t ms) override {
    ++timerTicks;
    lastTrackMs = ms;
  }
  void TimerSounds() override {}
  void StopAll(std::int32_t fadeMs) override { Log().Add("sounds.StopAll " + std::to_string(fadeMs)); }
  bool IsIdle() override { return playingBank.load() == 0; }
  void PauseAll(bool pause, std::int32_t fadeMs) override {
    Log().Add("sounds.PauseAll " + std::to_string(pause) + " " + std::to_string(fadeMs));
  }
  std::int32_t GetLiveSoundCount() override { return playingBank.load() ? 1 : 0; }
  bool HasUnfinishedBankSound(std::int32_t bank) override { return bank != 0 && playingBank.load() == bank; }
  void StopBankSounds(std::int32_t bank, std::int32_t fadeMs) override {
    Log().Add("sounds.StopBankSounds " + std::to_string(fadeMs));
    stoppedBank = bank;
  }
  void StopBankSoundsNow(std::int32_t bank) override {
    Log().Add("sounds.StopBankSoundsNow");
    if (playingBank.load() == bank) playingBank = 0;
  }
  std::int32_t GetPlayingSoundIds(std::int32_t*, std::int32_t) override { return 0; }
  void RefreshVoices() override {}

  std::atomic<std::int32_t> playingBank{0};
  std::atomic<std::int32_t> stoppedBank{0};
  std::atomic<int> timerTicks{0};
  std::atomic<std::int32_t> lastTrackMs{0};
};

// A stream reader over bytes in memory: answers 0 for its first `delays`
// calls, then up to `chunk` bytes a call; `failAt` fails the read that
// starts at or beyond that offset.
class MemoryReader : public Sd::Driver::IStreamReader {
 public:
  explicit MemoryReader(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
  std::int64_t Read(void* destination, std::int64_t offset, std::int64_t size) override {
    reads.fetch_add(1);
    if (gate) {
      while (!released.load()) std::this_thread::yield();
    }
    if (delays.load() > 0) {
      delays.fetch_sub(1);
      return 0;
    }
    if (failAt >= 0 && offset >= failAt) return kReadError;
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= data_.size()) return 0;
    std::int64_t n = size;
    if (chunk > 0 && n > chunk) n = chunk;
    const auto left = static_cast<std::int64_t>(data_.size()) - offset;
    if (n > left) n = left;
    std::memcpy(destination, data_.data() + offset, static_cast<std::size_t>(n));
    return n;
  }
  bool CanAbandon() const override { return canAbandon; }

  std::atomic<int> delays{0};
  std::atomic<int> reads{0};
  std::int64_t chunk = 0;
  std::int64_t failAt = -1;
  bool canAbandon = true;
  bool gate = false;
  std::atomic<bool> released{false};

 private:
  std::vector<std::uint8_t> data_;
};

}  // namespace YORB::Ulka::Engine::Sd::SdTest
