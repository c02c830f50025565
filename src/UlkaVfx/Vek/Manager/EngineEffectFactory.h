#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Vfx/SceneObject/IEffect.h"
#include "src/Vfx/Vek/Core/EffectFactory.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {
class IEffectResolver;
}
namespace YORB::Ulka::Engine::Vfx::Vek::Data {
class BaseLeaf;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory {

// Makes the engine's effects: every effect the engine sees is one of the
// three wrappers. Installed as the engine context's effect factory, so the
// effects leaves make (child effects of control modules among them) have
// their engine face too. Stateless.
class EffectFactory final : public Vfx::Vek::IEffectFactory {
 public:
  ~EffectFactory() override = default;

  // Vfx::Vek::IEffectFactory: the wrapper of type 0 or 1 made for the leaf
  // (under the root effect of the leaf's context), answered as the effect
  // it wraps; any other type null. The wrapper goes with the effect.
  Vfx::Vek::BaseUpdatableEffect* Create(std::int32_t type, const Vfx::Vek::Data::BaseLeaf& leaf,
                                        Vfx::IVfxObject::IEffectResolver* resolver,
                                        Vfx::Vek::Control::ControlNode* creator) override;

  // The same answered as the engine face (null for a null leaf).
  Common::ISceneObject::IEffect* Create(std::int32_t type, const Vfx::Vek::Data::BaseLeaf* leaf,
                                        Vfx::IVfxObject::IEffectResolver* resolver,
                                        Vfx::Vek::Control::ControlNode* creator = nullptr);
  // The core's group request stays its default (no groups): the engine makes
  // its groups itself, as wrappers it owns, through the overload below.
  using Vfx::Vek::IEffectFactory::CreateGroup;

  // Type 2 a group of the leaves; any other type null. The fifth value is
  // not used.
  Common::ISceneObject::IEffect* CreateGroup(std::int32_t type, const Vfx::Vek::Data::BaseLeaf* const* leaves,
                                             std::size_t count, Vfx::IVfxObject::IEffectResolver* resolver,
                                             std::intptr_t fifth = 0);
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory
