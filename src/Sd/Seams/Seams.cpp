#include "src/Sd/Seams/ModelSoundPlayer.h"

#include "src/Sd/Resource/SoundResourceNode.h"
#include "src/Sd/SoundHandles.h"

namespace YORB::Ulka::Engine::Sd::Seams {

namespace {

std::uintptr_t BankOf(Dw::SceneGraph::Resource::ResourceNode* node) {
  auto* sound = dynamic_cast<Resource::SoundResourceNode*>(node);
  const std::int32_t handle = sound ? sound->GetBankHandle() : 0;
  return handle > 0 ? static_cast<std::uintptr_t>(handle) : 0;
}

}  // namespace

std::uintptr_t ModelSoundPlayer::GetBankHandle(Dw::SceneGraph::Resource::ResourceNode* bank) {
  return BankOf(bank);
}

std::uint32_t ModelSoundPlayer::PlaySoundAt(std::uintptr_t bankHandle, std::int32_t soundIndex, float volume,
                                            const Math::Vector& position) {
  const float at[4] = {position.x, position.y, position.z, position.w};
  const std::int32_t handle = Sd::PlaySoundAt(static_cast<std::int32_t>(bankHandle), soundIndex, volume, at);
  return handle > 0 ? static_cast<std::uint32_t>(handle) : 0;
}

}  // namespace YORB::Ulka::Engine::Sd::Seams
