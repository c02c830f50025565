#pragma once

#include <cstdint>

#include "src/Fw/SceneObject/SoundController.h"

namespace YORB::Ulka::Engine::Sd::Seams {

// The model objects' sound player over the sound facade.
class ModelSoundPlayer : public Fw::SceneObject::Controllers::ISoundPlayer {
 public:
  std::uintptr_t GetBankHandle(Dw::SceneGraph::Resource::ResourceNode* bank) override;
  std::uint32_t PlaySoundAt(std::uintptr_t bankHandle, std::int32_t soundIndex, float volume,
                            const Math::Vector& position) override;
};

}  // namespace YORB::Ulka::Engine::Sd::Seams
