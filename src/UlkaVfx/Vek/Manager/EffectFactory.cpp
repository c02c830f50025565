#include "src/UlkaVfx/Vek/Manager/EffectFactory.h"

#include "src/UlkaVfx/Vek/Effect/UlkaEffect.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory {

Common::ISceneObject::IEffect* EffectFactory::Create(std::int32_t type, const Vfx::Vek::Data::BaseLeaf* leaf,
                                                     Vfx::IVfxObject::IEffectResolver* resolver) {
  if (leaf == nullptr) return nullptr;
  switch (type) {
    case Common::ISceneObject::kUnconformableEffect:
      return UlkaUnconformableEffect::Create(*leaf, nullptr);
    case Common::ISceneObject::kSingleEffect:
      return UlkaEffect::Create(*leaf, nullptr, resolver);
    default:
      return nullptr;
  }
}

Common::ISceneObject::IEffect* EffectFactory::CreateGroup(std::int32_t type,
                                                          const Vfx::Vek::Data::BaseLeaf* const* leaves,
                                                          std::size_t count,
                                                          Vfx::IVfxObject::IEffectResolver* resolver) {
  if (type != Common::ISceneObject::kGroupEffect) return nullptr;
  return UlkaGroupEffect::Create(leaves, count, resolver);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Factory
