#include "src/Fw/SceneObject/SoundController.h"

#include "src/Dw/SceneGraph/ResourceNode.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

SoundController::~SoundController() {
  ReleaseBanks();
}

std::int32_t SoundController::AddBank(ResourceNode* bank) {
  if (bank == nullptr) return -1;
  bank->AddRef();
  banks_.push_back(bank);
  return static_cast<std::int32_t>(banks_.size()) - 1;
}

void SoundController::ReleaseBanks() {
  std::vector<ResourceNode*> banks;
  banks.swap(banks_);
  for (ResourceNode* bank : banks) bank->Release();
}

std::uintptr_t SoundController::GetBankHandle(std::int32_t bankIndex) const {
  if (player_ == nullptr || bankIndex < 0 || bankIndex >= GetBankCount()) return 0;
  return player_->GetBankHandle(banks_[static_cast<std::size_t>(bankIndex)]);
}

std::uint32_t SoundController::PlaySoundAt(std::int32_t soundIndex, std::int32_t bankIndex, float volume,
                                           const Math::Vector& position) {
  if (player_ == nullptr || bankIndex < 0 || bankIndex >= GetBankCount()) return 0;
  return player_->PlaySoundAt(GetBankHandle(bankIndex), soundIndex, volume, position);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
