#pragma once

// The face of a model object's sound controller: the sound banks a model's
// resources bring, and sounds played from them at a position. Operations in
// the order of the controller's table.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Common::ISceneObject {

class ISoundController {
 public:
  virtual ~ISoundController() = default;
  // Takes a reference on the node; its bank index.
  virtual std::int32_t AddBank(Dw::SceneGraph::Resource::ResourceNode* bank) = 0;
  virtual void ReleaseBanks() = 0;
  // The sound's id, 0 when nothing plays.
  virtual std::uint32_t PlaySoundAt(std::int32_t soundIndex, std::int32_t bankIndex, float volume,
                                    const Math::Vector& position) = 0;
  virtual std::uintptr_t GetBankHandle(std::int32_t bankIndex) const = 0;
  virtual std::int32_t GetBankCount() const = 0;
};

}  // namespace YORB::Ulka::Engine::Common::ISceneObject
