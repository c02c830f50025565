#pragma once

// The environment sound manager's sound side over the engine's sound
// system: loops by handle (created with flags 1, started at volume 0 with no
// fade, no position given) and reverb 0's level. Every call goes through
// the sound system's locked facade.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Application/Scene/Actor/Map/Environment/EnvironmentSoundPorts.h"

namespace Application::Scene::Actor::Map::Environment {

class SdEnvSoundController : public IEnvSoundController {
 public:
  explicit SdEnvSoundController(std::int32_t handle) : handle_(handle) {}
  ~SdEnvSoundController() override;
  SdEnvSoundController(const SdEnvSoundController&) = delete;
  SdEnvSoundController& operator=(const SdEnvSoundController&) = delete;

  // In the layout system's sound memory ("Ulka.Engine.Lay.Extrn.Sd"); a
  // new-expression yields null when none can be had.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  void SetVolume(float level, std::int32_t fadeMilliseconds) override;
  void Stop(std::int32_t fadeMilliseconds) override;
  std::int32_t GetHandle() const { return handle_; }

 private:
  std::int32_t handle_ = 0;
  bool stopped_ = false;
};

class SdEnvSoundSystem : public IEnvSoundSystem {
 public:
  std::unique_ptr<IEnvSoundController> PlayLoop(std::uint32_t bank) override;
  void SetReverbLevel(std::int32_t reverb, float level, std::int32_t fadeMilliseconds) override;
};

}  // namespace Application::Scene::Actor::Map::Environment
