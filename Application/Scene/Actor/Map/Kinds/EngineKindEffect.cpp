#include "Application/Scene/Actor/Map/Kinds/EngineKindEffect.h"

namespace Application::Scene::Actor::Map::Kinds {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

// The ports pass the handles read-only, but the renderer evaluates its fog
// into the environment it draws with, so the effect keeps them writable; the
// owner (the weather manager) is the one that hands them out writable.
void EngineKindEffect::SetDrawEnvironment(const void* environment) {
  effect_.SetDrawEnvironment(static_cast<Renderer::DrawEnv*>(const_cast<void*>(environment)));
}

void EngineKindEffect::SetLightSet(const void* lightSet) {
  effect_.SetLightSet(static_cast<Renderer::LightSet*>(const_cast<void*>(lightSet)));
}

}  // namespace Application::Scene::Actor::Map::Kinds
