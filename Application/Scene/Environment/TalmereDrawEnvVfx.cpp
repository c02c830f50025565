#include "Application/Scene/Environment/TalmereDrawEnvVfx.h"

namespace Application::Scene::Actor::Map::Layout {

TalmereDrawEnvVfx::TalmereDrawEnvVfx(IDrawEnvEffectOwner& owner, IDrawEnvWeatherSource& weather)
    : owner_(owner), weather_(weather) {}

template <typename Operation>
void TalmereDrawEnvVfx::ForEachEffect(IDrawEnvEffect& effect, Operation operation) {
  operation(effect);
  const std::uint32_t count = effect.GetChildCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    if (IDrawEnvEffect* child = effect.GetChildEffect(i)) operation(*child);
  }
}

bool TalmereDrawEnvVfx::SetOption(std::int32_t value) {
  IDrawEnvEffect* effect = owner_.GetEffect();
  if (!effect) return false;
  ForEachEffect(*effect, [value](IDrawEnvEffect& e) { e.SetOption(value); });
  return true;
}

void TalmereDrawEnvVfx::ApplyDrawEnv(DrawEnv* drawEnv) {
  IDrawEnvEffect* effect = owner_.GetEffect();
  if (!effect) return;
  ForEachEffect(*effect, [drawEnv](IDrawEnvEffect& e) { e.SetDrawEnv(drawEnv); });
  RecordDrawEnv(drawEnv);
}

DrawEnv* TalmereDrawEnvVfx::FindDrawEnv(const char* name) {
  IDrawEnvWeather* weather = weather_.GetWeatherManager();
  IDrawEnvEffect* effect = owner_.GetEffect();
  if (!weather || !effect || !name) return nullptr;
  const std::int32_t kind = effect->GetLightKind();
  // Only kinds 0 to 2 have a variant; any other kind would read past the set.
  if (kind < kFirstLightKind || kind > kLastLightKind) return nullptr;
  return weather->FindDrawEnv(name, kind, owner_.GetLayerKey());
}

}  // namespace Application::Scene::Actor::Map::Layout
