#pragma once

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::Framework {
class InitialConfiguration;
}

namespace YORB::Ulka::Engine::Fw::Framework::Sound {

// The sound system's locked facade, as far as the framework drives it.
class ISoundSystem {
 public:
  static constexpr std::int32_t kOwnClock = -1;

  virtual ~ISoundSystem() = default;
  virtual void Start(void* window, const char* configuration) = 0;
  // Starts the system without a driver (no output device is opened).
  virtual void StartInactive(void* window, const char* configuration) = 0;
  virtual void StartTimer(std::uint32_t periodMs, std::int32_t priority) = 0;
  // One frame of the sound system; kOwnClock leaves the time to its own timer.
  virtual void Update(std::int32_t elapsed) = 0;
  // Stops every sound of the sound layout and of the driver, fading them
  // out over `fade`.
  virtual void StopAll(Common::FrameTicks fade) = 0;
  virtual bool IsActive() = 0;
  virtual void StopTimer() = 0;
  // With keepDriver only the timers stop; otherwise the layout objects, the
  // layout manager and the driver are destroyed.
  virtual void Shutdown(bool keepDriver) = 0;
  // The application's numbered driver settings and per-bus settings at
  // start-up; systems without them ignore them.
  virtual void SetDriverSetting(std::int32_t /*number*/, std::int32_t /*value*/) {}
  virtual void SetBusSetting(std::int32_t /*bus*/, std::int32_t /*value*/) {}
};

// The framework's handle on the sound system: starts it, advances it once a
// frame and stops it in order. Holds nothing of its own. Scene thread only.
class SoundManager : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  static constexpr std::uint32_t kTimerPeriodMs = 16;
  static constexpr std::int32_t kTimerPriority = 0;  // normal

  // Without a sound system every operation does nothing.
  explicit SoundManager(ISoundSystem* system) : system_(system) {}
  ~SoundManager() override = default;
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Starts the system from the start options (on its inactive path when the
  // driver is not to be activated), then its millisecond timer.
  void Start(const InitialConfiguration& options);
  void Update();
  // Stops every sound at once, lets the system run until it is idle, stops
  // its timer and shuts it down. Blocks the calling thread until then.
  void Stop(bool keepDriver);

  ISoundSystem* GetSystem() const { return system_; }

 private:
  ISoundSystem* system_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Sound
