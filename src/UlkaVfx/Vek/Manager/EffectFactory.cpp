#include "src/UlkaVfx/Vek/Manager/EngineEffectFactory.h"

#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory {

Vfx::Vek::BaseUpdatableEffect* EffectFactory::Create(std::int32_t type, const Vfx::Vek::Data::BaseLeaf& leaf,
                                                     Vfx::IVfxObject::IEffectResolver* resolver,
                                                     Vfx::Vek::Control::ControlNode* creator) {
  switch (type) {
    case Common::ISceneObject::kUnconformableEffect: {
      UlkaUnconformableEffect* effect = CreateUlkaUnconformableEffect(nullptr, creator, leaf, resolver);
      return effect != nullptr ? effect->GetVekEffect() : nullptr;
    }
    case Common::ISceneObject::kSingleEffect: {
      UlkaEffect* effect = CreateUlkaEffect(nullptr, creator, leaf, resolver);
      return effect != nullptr ? effect->GetVekEffect() : nullptr;
    }
    default:
      return nullptr;
  }
}

Common::ISceneObject::IEffect* EffectFactory::Create(std::int32_t type, const Vfx::Vek::Data::BaseLeaf* leaf,
                                                     Vfx::IVfxObject::IEffectResolver* resolver,
                                                     Vfx::Vek::Control::ControlNode* creator) {
  if (leaf == nullptr) return nullptr;
  return ToEngineEffect(Create(type, *leaf, resolver, creator));
}

Common::ISceneObject::IEffect* EffectFactory::CreateGroup(std::int32_t type,
                                                          const Vfx::Vek::Data::BaseLeaf* const* leaves,
                                                          std::size_t count,
                                                          Vfx::IVfxObject::IEffectResolver* resolver,
                                                          std::intptr_t) {
  if (type != Common::ISceneObject::kGroupEffect) return nullptr;
  return CreateUlkaGroupEffect(leaves, count, resolver);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory
