#include "Application/Scene/Actor/Map/Environment/SdEnvironmentSound.h"

#include "src/Sd/Layout/SoundObject.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"

namespace Application::Scene::Actor::Map::Environment {

namespace Sd = YORB::Ulka::Engine::Sd;

namespace {
constexpr std::int32_t kLoopIndex = 0;
constexpr std::int32_t kLoopFlags = 1;
constexpr std::int32_t kStarted = 0;
}  // namespace

void* SdEnvSoundController::operator new(std::size_t size) noexcept {
  return Sd::Layout::AllocateLayoutSoundObject(size);
}

void SdEnvSoundController::operator delete(void* block) noexcept {
  Sd::Layout::FreeLayoutSoundObject(block);
}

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
  std::unique_ptr<IEnvSoundController> controller(new SdEnvSoundController(handle));
  if (controller == nullptr) Sd::StopSoundNow(handle);
  return controller;
}

void SdEnvSoundSystem::SetReverbLevel(std::int32_t reverb, float level, std::int32_t fadeMilliseconds) {
  Sd::GetReverbController(reverb).SetLevel(level, fadeMilliseconds);
}

}  // namespace Application::Scene::Actor::Map::Environment
