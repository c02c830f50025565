#include "src/Sd/SoundSystemService.h"

#include "src/Sd/SoundSystem.h"

namespace YORB::Ulka::Engine::Sd {

namespace {
// The facade ignores the start value the framework hands it.
constexpr std::int32_t kStartValue = 0;
// The start-up's numbered driver settings name the driver's operations by
// their places in its interface (counted from 0, the destructor first).
constexpr std::int32_t kReverbDuckingSetting = 42;
constexpr std::int32_t kSoundReverbSwitchSetting = 44;
}  // namespace

void SoundSystemService::Start(void*, const char* configuration) {
  StartSoundSystem(kStartValue, configuration);
}

void SoundSystemService::StartInactive(void*, const char* configuration) {
  StartSoundSystemSilent(kStartValue, configuration);
}

void SoundSystemService::StartTimer(std::uint32_t periodMs, std::int32_t priority) {
  StartSoundTimer(static_cast<std::int32_t>(periodMs), static_cast<std::uint32_t>(priority));
}

void SoundSystemService::Update(std::int32_t elapsed) {
  UpdateSoundSystem(elapsed);
}

void SoundSystemService::StopAll(Common::FrameTicks fade) {
  StopAllSoundsFading(fade);
}

bool SoundSystemService::IsActive() {
  return !IsSoundIdle();
}

void SoundSystemService::StopTimer() {
  StopSoundTimer();
}

void SoundSystemService::Shutdown(bool keepDriver) {
  FinalizeSoundSystem(keepDriver);
}

void SoundSystemService::SetDriverSetting(std::int32_t number, std::int32_t value) {
  Sd::SetDriverSetting(number, value);
  if (number == kReverbDuckingSetting) SetReverbDucking(value != 0);
  if (number == kSoundReverbSwitchSetting) SetSoundReverbSwitch(value != 0);
}

// A bus's setting is its ducked flag: the bus then sends less to its sounds
// while reverb 0 plays and the driver's reverb ducking is on.
void SoundSystemService::SetBusSetting(std::int32_t bus, std::int32_t value) {
  Driver::BusController controller = GetBusController(bus);
  controller.SetSetting(value);
  controller.SetDucked(value != 0);
}

}  // namespace YORB::Ulka::Engine::Sd
