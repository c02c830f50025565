#include "Application/Scene/Environment/TalmereDrawEnvInterface.h"

namespace Application::Scene::Actor::Map::Layout {

void TalmereDrawEnvInterface::RecordDrawEnv(DrawEnv* drawEnv) {
  if (!drawEnv) {
    state_ = kNone;
    last_ = nullptr;
  } else if (drawEnv == own_) {
    state_ = kOwnLightSet;
  } else {
    state_ = kExternal;
    last_ = drawEnv;
  }
}

DrawEnv* TalmereDrawEnvInterface::GetInstanceDrawEnvironment() const {
  return context_ != nullptr ? context_->GetInstanceDrawEnvironment() : nullptr;
}

const char* TalmereDrawEnvInterface::GetInstanceDrawEnvironmentName() const {
  const DrawEnv* environment = GetInstanceDrawEnvironment();
  return environment != nullptr ? environment->GetName() : nullptr;
}

void TalmereDrawEnvInterface::ApplyDrawEnvironment(bool reset) {
  weatherEnv_ = nullptr;
  if (reset) {
    SetDrawEnvironment(nullptr);
    SetLightSet(nullptr);
  }
  DrawEnv* environment = GetInstanceDrawEnvironment();
  if (environment != nullptr && !reset) {
    const char* name = environment->GetName();
    weatherEnv_ = name != nullptr ? FindWeatherDrawEnvironment(name) : nullptr;
    if (weatherEnv_ != nullptr) environment = weatherEnv_;
  }
  if (environment == nullptr) {
    if (UsesDefaultDrawEnvironment() && context_ != nullptr)
      environment = context_->GetDefaultDrawEnvironment();
    if (environment == nullptr) return;
  }
  SetDrawEnvironment(environment);
  if (!reset && context_ != nullptr && context_->IsWeatherLightingOn()) {
    ownLightSet_.ClearLights();
    const LightSet* weatherLights = weatherEnv_ != nullptr ? weatherEnv_->GetLightSet() : nullptr;
    if (weatherLights != nullptr) ownLightSet_.CopyFrom(*weatherLights);
    SetLightSet(&ownLightSet_);
  } else {
    SetLightSet(nullptr);
  }
}

void TalmereDrawEnvInterface::OverrideDrawEnvironment(const char* name) {
  DrawEnv* found = name != nullptr ? FindWeatherDrawEnvironment(name) : nullptr;
  if (found == nullptr) return;
  weatherEnv_ = found;
  SetDrawEnvironment(found);
}

void TalmereDrawEnvInterface::RecordLightSet(LightSet* lightSet) {
  externalLightSet_ = nullptr;
  if (lightSet == nullptr) {
    state_ = kNone;
  } else if (lightSet == &ownLightSet_) {
    state_ = kOwnLightSet;
  } else {
    state_ = kExternal;
    externalLightSet_ = lightSet;
  }
}

void TalmereDrawEnvInterface::ClearDrawEnvironment() {
  weatherEnv_ = nullptr;
  if (state_ == kNone) return;
  SetDrawEnvironment(nullptr);
  SetLightSet(nullptr);
}

}  // namespace Application::Scene::Actor::Map::Layout
