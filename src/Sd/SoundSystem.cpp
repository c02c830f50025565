#include "src/Sd/SoundSystem.h"

#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/SoundLayoutManager.h"

#include <atomic>
#include <cmath>

#include "src/Common/TimerCallback.h"
#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/TimeBase.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/LayoutSoundDriverPort.h"

namespace YORB::Ulka::Engine::Sd {

namespace {

using Guard = Memory::ScopedLock;
using Driver::ISoundDriver;

constexpr const char* kTimerThreadName = "UlkaSd MSECHandler";
constexpr std::uint32_t kTimerStack = 0x10000;
constexpr std::uint32_t kNormalPriorityMarker = 0xFFFF;
constexpr std::int32_t kPositioningMode = 2;
constexpr std::int32_t kSpeakerMode = 2;

enum Curve : std::int32_t { kAuto = 0, kSquare = 1, kWhite = 2, kOld = 3, kWiiEmu = 4, kOnlyMusicWhite = 5 };
constexpr float kWhiteTable[11] = {0.0f, 0.02f, 0.04f, 0.06f, 0.08f, 0.1f, 0.16f, 0.25f, 0.4f, 0.64f, 1.0f};
constexpr float kWiiEmuFactor = 33.22f;
constexpr float kDecibelScale = 20.0f;

// The facade's state besides the three objects (LayoutSeams).
struct FacadeState {
  std::int64_t lastUpdate = 0;
  std::atomic<bool> soundOff{false};
  std::atomic<bool> voiceSoundOff{false};
  Common::Timer::TimerCallback* timer = nullptr;
  bool timerRunning = false;
  std::atomic<LayoutManagerCreator> layoutCreator{nullptr};
  std::atomic<ListenerManagerCreator> listenerCreator{nullptr};
};

FacadeState& State() {
  static FacadeState state;
  return state;
}

ISoundDriver* CurrentDriver() {
  return GetSoundDriver();
}

void OnSoundTimer(void*) {
  ProcessSoundTimer();
}

bool ComputeLevelsHook(float pan, float frontRear, float third, const void* panRecord, float* levels) {
  if (!GetListenerManager()) return false;
  ComputeListenerMix(pan, frontRear, third, panRecord, levels);
  return true;
}

// The sound container and the answers its tracks ask of the facade; a
// creator installed before (tests) is kept.
void InstallSoundContainer() {
  Container::SoundSystemHooks hooks;
  hooks.isOutputSilent = &IsVoiceSoundOff;
  hooks.applyVolumeCurve = &ApplyVolumeCurve;
  hooks.computeLevels = &ComputeLevelsHook;
  Container::SoundContainer::SetHooks(hooks);
  if (!Driver::SoundDriver::GetSoundContainerCreator())
    Driver::SoundDriver::SetSoundContainerCreator(&Container::SoundContainer::Create);
}

}  // namespace

void SetLayoutManagerCreator(LayoutManagerCreator creator) {
  State().layoutCreator.store(creator);
}

void SetListenerManagerCreator(ListenerManagerCreator creator) {
  State().listenerCreator.store(creator);
}

void StartSoundSystem(std::int32_t, const char* configuration) {
  const ConfigReader config(configuration);
  Driver::XA2::AudioEngineSettings settings;
  settings.processor = config.GetAudioEngineProcessor();
  settings.submixCapacity = config.GetBusEntryCount();
  settings.reverbCapacity = config.GetReverbEntryCount();
  const bool engine = Driver::XA2::CreateAudioEngine(settings);
  InitializeSoundSystem(config);
  if (!engine) {
    State().soundOff = true;
    State().voiceSoundOff = true;
  }
}

void StartSoundSystemSilent(std::int32_t ignored, const char* configuration) {
  StartSoundSystem(ignored, configuration);
  State().soundOff = true;
  State().voiceSoundOff = true;
}

void InitializeSoundSystem(const ConfigReader& config) {
  Guard guard(GetFacadeLock());
  FacadeState& state = State();
  ISoundDriver* driver = GetSoundDriver();
  Layout::ILayoutManager* layout = GetSoundLayoutManager();
  IListenerManager* listeners = GetListenerManager();
  if (!driver) {
    InstallSoundContainer();
    driver = new (kSoundSystemCategory) Driver::SoundDriver(config);
    SetSoundObjects(driver, layout, listeners);
    state.lastUpdate = GetPerformanceCounterMsec();
  }
  SetVolumeCurve(config.GetVolumeCurve());
  // The layout's object kinds (and page 0's point-sound pool) before the
  // driver makes page 0; a caller that installed its own kinds keeps them.
  if (Layout::SoundPage::GetKindFactory() == nullptr) Layout::InstallLayoutObjectKinds();
  if (!layout) {
    LayoutManagerCreator creator = state.layoutCreator.load();
    if (!creator) creator = &Layout::LayoutManager::Create;
    layout = creator(config.GetLayoutPageCount(), config.GetLayoutObjectCount(),
                     config.GetLayoutObstructionCount());
  }
  if (!listeners) {
    ListenerManagerCreator creator = state.listenerCreator.load();
    if (!creator) creator = &Layout::ListenerManager::Create;
    listeners = creator(config.GetListenerCount());
  }
  SetSoundObjects(driver, layout, listeners);
  if (layout) {
    layout->SetSoundDriver(driver);
    layout->SetListenerManager(listeners);
    if (auto* own = dynamic_cast<Layout::LayoutManager*>(layout))
      own->SetSoundPort(&GetLayoutSoundDriverPort());
  }
  if (listeners) listeners->SetLayoutManager(layout);
  if (driver) driver->Start();
  if (layout) layout->SetPositioningMode(kPositioningMode);
  if (listeners) listeners->SelectSpeakerMode(kSpeakerMode);
  if (layout) {
    layout->SetMovementTracking(true);
    layout->SetPanMode(config.GetListenerPanMode());
  }
}

bool StartSoundTimer(std::int32_t periodMs, std::uint32_t priority, Common::Timer::TickSource* source) {
  FacadeState& state = State();
  if (state.timerRunning) return false;
  Common::ThreadParameters parameters;
  parameters.name = kTimerThreadName;
  parameters.stackSize = kTimerStack;
  parameters.priority = priority == kNormalPriorityMarker ? 0 : static_cast<std::int32_t>(priority);
  parameters.idealProcessor = -1;
  state.timer = new (kSoundSystemCategory) Common::Timer::TimerCallback;
  if (!state.timer) return false;
  const bool started =
      state.timer->Start(static_cast<std::uint32_t>(periodMs), &OnSoundTimer, nullptr, parameters, source);
  state.timerRunning = true;
  return started;
}

void StopSoundTimer() {
  FacadeState& state = State();
  if (!state.timerRunning) return;
  // Not under the facade lock: the timer's last tick may be waiting for it.
  if (state.timer) state.timer->Stop();
  delete state.timer;
  state.timer = nullptr;
  state.timerRunning = false;
}

bool IsSoundTimerRunning() {
  return State().timerRunning;
}

void FinalizeSoundSystem(bool keepObjects) {
  StopSoundTimer();
  if (keepObjects) return;
  {
    Guard guard(GetFacadeLock());
    ISoundDriver* driver = GetSoundDriver();
    Layout::ILayoutManager* layout = GetSoundLayoutManager();
    IListenerManager* listeners = GetListenerManager();
    SetSoundObjects(driver, layout, nullptr);
    delete listeners;
    SetSoundObjects(driver, nullptr, nullptr);
    delete layout;
    SetSoundObjects(nullptr, nullptr, nullptr);
    delete static_cast<Driver::SoundDriver*>(driver);
  }
  Driver::XA2::ReleaseAudioEngine();
  State().soundOff = false;
  State().voiceSoundOff = false;
}

void UpdateSoundSystem(std::int32_t deltaMs) {
  Guard guard(GetFacadeLock());
  FacadeState& state = State();
  const std::int64_t now = GetPerformanceCounterMsec();
  if (deltaMs < 0)
    deltaMs = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                        static_cast<std::uint32_t>(state.lastUpdate));
  state.lastUpdate = now;
  IListenerManager* listeners = GetListenerManager();
  Layout::ILayoutManager* layout = GetSoundLayoutManager();
  if (listeners && layout) {
    listeners->Update();
    layout->Update(deltaMs);
    layout->CommitVoices();
  }
  if (ISoundDriver* driver = CurrentDriver()) driver->Update(deltaMs);
}

void ProcessSoundTimer() {
  Guard guard(GetFacadeLock());
  if (ISoundDriver* driver = CurrentDriver()) driver->ProcessTimer();
}

std::int32_t RegisterSoundBank(void* data, std::int32_t tool) {
  return RegisterSoundBankOfSize(data, 0, tool);
}

std::int32_t RegisterSoundBankOfSize(void* data, std::size_t size, std::int32_t tool) {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  return driver && data ? driver->RegisterBank(data, size, tool) : 0;
}

std::int32_t RegisterStreamSoundBank(Driver::IStreamReader* reader, void* buffer, std::uint32_t size,
                                     std::uint32_t size2, std::uint32_t count) {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  if (!driver) return 0;
  if (size2 == 0) size2 = size;
  if (count < 2) count = 2;
  return driver->RegisterStreamBank(reader, buffer, size, size2, count);
}

std::int32_t OpenStreamSoundBank(Driver::IStreamReader* reader, void* buffer, std::uint32_t size,
                                 std::uint32_t size2, std::uint32_t count) {
  Guard guard(GetFacadeLock());
  const std::int32_t handle = RegisterStreamSoundBank(reader, buffer, size, size2, count);
  if (handle != 0) GetBankController(handle).StartStreaming();
  return handle;
}

bool ReleaseSoundBank(std::int32_t handle, bool force) {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  if (!driver) return true;
  Layout::ILayoutManager* layout = GetSoundLayoutManager();
  if (!force && layout && !layout->IsBankReleasable(handle)) return false;
  return driver->ReleaseBank(handle, force);
}

bool IsSoundBankReleasable(std::int32_t handle) {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  if (!driver) return true;
  if (!driver->IsBankReleasable(handle)) return false;
  Layout::ILayoutManager* layout = GetSoundLayoutManager();
  return !layout || layout->IsBankReleasable(handle);
}

void StopAllSoundsFading(Common::FrameTicks fade) {
  StopAllSounds(TicksToMilliseconds(fade));
}

void StopAllSounds(std::int32_t fadeMs) {
  Guard guard(GetFacadeLock());
  if (Layout::ILayoutManager* layout = GetSoundLayoutManager()) layout->StopAll(fadeMs);
  if (ISoundDriver* driver = CurrentDriver()) driver->StopAll(fadeMs);
}

bool IsSoundIdle() {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  return !driver || driver->IsIdle();
}

void PauseAllSounds(bool pause, std::int32_t fadeMs) {
  Guard guard(GetFacadeLock());
  if (Layout::ILayoutManager* layout = GetSoundLayoutManager()) layout->PauseAll(pause, fadeMs);
  if (ISoundDriver* driver = CurrentDriver()) driver->PauseAll(pause, fadeMs);
}

Driver::BankController GetBankController(std::int32_t handle) {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  return driver ? driver->GetBankController(handle) : Driver::BankController();
}

Driver::BusController GetBusController(std::int32_t number) {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  return driver ? driver->GetBusController(number) : Driver::BusController();
}

Driver::ReverbController GetReverbController(std::int32_t index) {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  return driver ? driver->GetReverbController(index) : Driver::ReverbController();
}

void SetMasterVolume(float volume, std::int32_t fadeMs) {
  Guard guard(GetFacadeLock());
  if (ISoundDriver* driver = CurrentDriver()) driver->SetMasterVolume(volume, fadeMs);
}

void SetReverbDucking(bool on) {
  Guard guard(GetFacadeLock());
  if (ISoundDriver* driver = CurrentDriver()) driver->SetReverbDucking(on);
}

bool IsReverbDucking() {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  return driver && driver->IsReverbDucking();
}

void SetSoundReverbSwitch(bool on) {
  if (ISoundDriver* driver = CurrentDriver()) driver->SetSoundReverbSwitch(on);
}

void SetVolumeCurve(std::int32_t curve) {
  Guard guard(GetFacadeLock());
  if (ISoundDriver* driver = CurrentDriver()) driver->SetVolumeCurve(curve);
}

std::int32_t GetVolumeCurve() {
  Guard guard(GetFacadeLock());
  ISoundDriver* driver = CurrentDriver();
  return driver ? driver->GetVolumeCurve() : kSquare;
}

void SetDriverSetting(std::int32_t number, std::int32_t value) {
  Guard guard(GetFacadeLock());
  if (ISoundDriver* driver = CurrentDriver()) driver->SetSetting(number, value);
}

void ComputeListenerMix(float pan, float frontRear, float rearLeak, const void* panRecord, float* levels) {
  if (IListenerManager* listeners = GetListenerManager())
    listeners->ComputeLevels(pan, frontRear, rearLeak, panRecord, levels);
}

bool IsSoundOff() {
  return State().soundOff.load();
}

bool IsVoiceSoundOff() {
  return State().voiceSoundOff.load();
}

float ApplyVolumeCurve(float volume, bool music, std::int32_t curve) {
  if (volume >= 1.0f) return 1.0f;
  if (volume <= 0.0f) return 0.0f;
  if (curve == kAuto) curve = GetVolumeCurve();
  auto white = [](float v) {
    const float scaled = v * 10.0f;
    const auto k = static_cast<std::int32_t>(scaled);
    return kWhiteTable[k] + (kWhiteTable[k + 1] - kWhiteTable[k]) * (scaled - static_cast<float>(k));
  };
  switch (curve) {
    case kSquare:
      return volume * volume;
    case kWhite:
      return white(volume);
    case kWiiEmu: {
      const float exponent = std::log10(volume) * kWiiEmuFactor / kDecibelScale;
      return std::pow(10.0f, exponent);
    }
    case kOnlyMusicWhite:
      return music ? white(volume) : volume;
    default:
      return volume;
  }
}

}  // namespace YORB::Ulka::Engine::Sd
