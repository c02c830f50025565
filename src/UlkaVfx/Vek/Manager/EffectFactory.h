#pragma once

#include <cstddef>
#include <cstdint>

#include "src/UlkaVfx/Vek/IEffect.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IEffectResolver;
}
namespace YORB::Ulka::Engine::Vfx::Vek::Data {
class BaseLeaf;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory {

// Makes the engine's effects: every effect the engine sees is one of the
// three wrappers. Stateless.
class EffectFactory {
 public:
  virtual ~EffectFactory() = default;
  // Type 0 an unconformable effect, 1 a full effect of the leaf (under the
  // root effect of the leaf's context); any other type null.
  Common::ISceneObject::IEffect* Create(std::int32_t type, const Vfx::Vek::Data::BaseLeaf* leaf,
                                        Vfx::IVfxObject::IEffectResolver* resolver);
  // Type 2 a group of the leaves; any other type null.
  Common::ISceneObject::IEffect* CreateGroup(std::int32_t type, const Vfx::Vek::Data::BaseLeaf* const* leaves,
                                             std::size_t count, Vfx::IVfxObject::IEffectResolver* resolver);
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory
