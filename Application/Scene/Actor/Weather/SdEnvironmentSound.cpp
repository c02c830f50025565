#include "Application/Scene/Actor/Weather/SdEnvironmentSound.h"

#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"

namespace Application::Scene::Actor::Map::Sound {

namespace Sd = YORB::Ulka::Engine::Sd;

namespace {
constexpr std::int32_t kLoopIndex = 0;
constexpr std::int32_t kLoopFlags = 1;
constexpr std::int32_t kStarted = 0;
}  // namespace

SdEnvSoundController::~SdEnvSoundController() {
  if (!stopped_) Sd::StopSound(handle_, 0);
}

void SdEnvSoundController::SetVolume(float level, std::int32_t fadeMilliseconds) {
  Sd::SetSoundVolume(handle_, level, fadeMilliseconds);
}

void SdEnvSoundController::Stop(std::int32_t fadeMilliseconds) {
  Sd::StopSound(handle_, fadeMilliseconds);
  stopped_ = true;
}

std::unique_ptr<IEnvSoundController> SdEnvSoundSystem::PlayLoop(std::uint32_t bank) {
  const std::int32_t handle = Sd::PlaySound(static_cast<std::int32_t>(bank), kLoopIndex, kLoopFlags);
  if (handle == 0) return nullptr;
  if (Sd::PlaySoundHandleEx(handle, 0, 0.0f, 0.0f, 0) != kStarted) {
    Sd::StopSoundNow(handle);
    return nullptr;
  }
  return std::make_unique<SdEnvSoundController>(handle);
}

void SdEnvSoundSystem::SetReverbLevel(std::int32_t reverb, float level, std::int32_t fadeMilliseconds) {
  Sd::GetReverbController(reverb).SetLevel(level, fadeMilliseconds);
}

}  // namespace Application::Scene::Actor::Map::Sound
