#include "src/Cut/Seams/CutSoundServices.h"

#include "src/Sd/Resource/SoundResourceNode.h"
#include "src/Sd/SoundHandles.h"

namespace YORB::Ulka::Engine::Cut::Seams {

namespace {

using Plugins::CutSoundHandle;
constexpr std::int32_t kSerialShift = 9;

std::int32_t HandleOf(const CutSoundHandle& sound) {
  return static_cast<std::int32_t>(sound.sound);
}

std::uintptr_t BankOf(Dw::SceneGraph::Resource::ResourceNode* node) {
  auto* sound = dynamic_cast<Sd::Resource::SoundResourceNode*>(node);
  const std::int32_t handle = sound ? sound->GetBankHandle() : 0;
  return handle > 0 ? static_cast<std::uintptr_t>(handle) : 0;
}

}  // namespace

std::uintptr_t CutSoundServices::GetBank(Listeners::ResourceNode* sound) {
  return BankOf(sound);
}

CutSoundHandle CutSoundServices::Play(std::uintptr_t bank, std::int32_t number, std::uint32_t flags) {
  CutSoundHandle out;
  const std::int32_t handle =
      Sd::PlaySound(static_cast<std::int32_t>(bank), number, static_cast<std::int32_t>(flags));
  if (handle > 0) {
    out.sound = static_cast<std::uintptr_t>(handle);
    out.serial = static_cast<std::uint32_t>(handle) >> kSerialShift;
  }
  return out;
}

void CutSoundServices::SetVolume(const CutSoundHandle& sound, float volume, std::int32_t fadeMs) {
  Sd::SetSoundVolume(HandleOf(sound), volume, fadeMs);
}

void CutSoundServices::Start(const CutSoundHandle& sound, std::int32_t fadeMs) {
  const std::int32_t handle = HandleOf(sound);
  if (fadeMs > 0)
    Sd::PlaySoundHandleEx(handle, fadeMs, Sd::GetSoundVolume(handle), 0.0f, 0);
  else
    Sd::PlaySoundHandle(handle, 0);
}

bool CutSoundServices::Stop(const CutSoundHandle& sound, std::int32_t fadeMs) {
  const std::int32_t handle = HandleOf(sound);
  if (!Sd::IsSoundPlaying(handle)) return false;
  Sd::StopSound(handle, fadeMs);
  return true;
}

void CutSoundServices::SetPosition(const CutSoundHandle& sound, const Math::Vector& position) {
  const float at[4] = {position.x, position.y, position.z, position.w};
  Sd::SetSoundPosition(HandleOf(sound), at);
}

void CutSoundServices::SetParameter(const CutSoundHandle& sound, float value, std::int32_t) {
  Sd::SetSoundParameter(HandleOf(sound), value);
}

bool SoundSystemCutListener::IsSoundPlaying(Plugins::IClip*, Plugins::IScheduleActor*,
                                            Scheduler::ICutSceneObject*, const CutSoundHandle* controller) {
  return controller && controller->IsValid() && Sd::IsSoundPlaying(HandleOf(*controller));
}

}  // namespace YORB::Ulka::Engine::Cut::Seams
