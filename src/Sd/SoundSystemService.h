#pragma once

#include <cstdint>

#include "src/Fw/Services/SoundManager.h"

namespace YORB::Ulka::Engine::Sd {

// The framework's handle on the sound facade.
class SoundSystemService : public Fw::Framework::Sound::ISoundSystem {
 public:
  void Start(void* window, const char* configuration) override;
  void StartInactive(void* window, const char* configuration) override;
  void StartTimer(std::uint32_t periodMs, std::int32_t priority) override;
  // elapsed in ms; kOwnClock measures the time since the last update.
  void Update(std::int32_t elapsed) override;
  void StopAll(Common::FrameTicks fade) override;
  bool IsActive() override;
  void StopTimer() override;
  void Shutdown(bool keepDriver) override;
  void SetDriverSetting(std::int32_t number, std::int32_t value) override;
  void SetBusSetting(std::int32_t bus, std::int32_t value) override;
};

}  // namespace YORB::Ulka::Engine::Sd
