#pragma once

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {
class ExResourceManager;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek {

namespace Resource {
class UlkaResourceReference;
}

// What a world that holds effect resources learns from the effects engine:
// once the engine's context exists, the external resource manager its
// effect resource nodes build with. The engine finds the face by cross-cast
// of the world it is given; the world must go before the engine does (the
// framework destroys the world first).
class IEffectsWorld {
 public:
  virtual ~IEffectsWorld() = default;
  virtual void OnEffectsContextCreated(Vfx::Vek::ExResource::ExResourceManager& resources) = 0;
  // Where the effects' texture and model references are found once the
  // context exists (the world's effect reference); null: nowhere.
  virtual Resource::UlkaResourceReference* GetEffectResourceReference() const { return nullptr; }
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek
