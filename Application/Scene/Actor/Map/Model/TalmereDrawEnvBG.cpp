#include "Application/Scene/Actor/Map/Model/TalmereDrawEnvBG.h"

#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"

namespace Application::Scene::Actor::Map::Model {

LayDefaultModelObject* TalmereDrawEnvBG::BgDrawable() {
  const std::uint32_t type = owner_.GetInstanceType();
  if (type != LayDefaultModelObject::kTypeBGChip && type != LayDefaultModelObject::kTypeBGParts)
    return nullptr;
  return owner_.GetDrawable();
}

void TalmereDrawEnvBG::SetDrawEnvironment(Layout::DrawEnv* drawEnv) {
  if (LayDefaultModelObject* drawable = BgDrawable()) drawable->SetDrawEnvironment(drawEnv, 0, 0, 0.0f);
}

void TalmereDrawEnvBG::SetLightSet(Layout::LightSet* lightSet) {
  LayDefaultModelObject* drawable = BgDrawable();
  if (drawable == nullptr) return;
  drawable->SetLightSet(lightSet);
  RecordLightSet(lightSet);
}

Layout::DrawEnv* TalmereDrawEnvBG::FindWeatherDrawEnvironment(const char* name) {
  return owner_.FindWeatherDrawEnvironment(name, kWeatherEnvironmentIndex);
}

}  // namespace Application::Scene::Actor::Map::Model
