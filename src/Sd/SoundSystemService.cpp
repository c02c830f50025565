#include "src/Sd/SoundSystemService.h"

#include "src/Sd/SoundSystem.h"

namespace YORB::Ulka::Engine::Sd {

namespace {
// The facade ignores the start value the framework hands it.
constexpr std::int32_t kStartValue = 0;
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

void SoundSystemService::StopAll(std::int32_t fadeTime) {
  StopAllSoundsTicks(&fadeTime);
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
}

void SoundSystemService::SetBusSetting(std::int32_t bus, std::int32_t value) {
  GetBusController(bus).SetSetting(value);
}

}  // namespace YORB::Ulka::Engine::Sd
