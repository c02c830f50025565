#include "Application/Scene/Actor/Map/Environment/WeatherLayoutStates.h"

#include <cstring>

namespace Application::Scene::Actor::Map::Environment {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace {

constexpr const char* kLightClipClasses[] = {"LayTalmereAmbientLightClip", "LayTalmereDirectionalLightClip",
                                             "LayTalmerePointLightClip", "LayTalmereSpotLightClip"};
constexpr const char* kCelestialSphereClass = "LayTalmereCelestialSphereExClip";
constexpr const char* kExAlphaClass = "LayTalmereExAlphaClip";
constexpr const char* kMaterialClass = "LayTalmereMaterial2Clip";
constexpr const char* kEnvMapClass = "LayEnvMapClip";

bool Is(const char* className, const char* expected) {
  return className != nullptr && std::strcmp(className, expected) == 0;
}

std::string Text(const char* text) {
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace

WeatherLayoutStates::WeatherLayoutStates(IWeatherLayoutOwner& owner, WeatherLayoutRecords* records)
    : owner_(owner), records_(records) {}

void WeatherLayoutStates::Update() {
  switch (state_) {
    case kWaitingForLoad:
      if (!owner_.IsBusy()) state_ = kGatherTimelines;
      return;
    case kGatherTimelines:
      GatherTimelines();
      state_ = kRegisterClips;
      break;
    case kRegisterClips:
      RegisterClips();
      state_ = kRunning;
      break;
    case kRunning:
      break;
  }
  PositionTimelines();
}

void WeatherLayoutStates::GatherTimelines() {
  owner_.CollectWeatherObjects();
  timelines_.clear();
  for (IWeatherTimeline* timeline : owner_.FindTimelines()) {
    if (timeline == nullptr) continue;
    timeline->SetLoop(true);
    timeline->SetPlaySpeed(0.0f);
    timeline->Play(0, -1);
    timelines_.push_back(timeline);
  }
  timelinesCollected_ = 1;
}

void WeatherLayoutStates::RegisterClips() {
  for (IWeatherTimeline* timeline : timelines_) {
    for (std::int32_t i = 0; i < timeline->GetClipCount(); ++i) {
      if (IWeatherClip* clip = timeline->GetClip(i); clip != nullptr) RegisterClip(*clip);
    }
  }
  clipsRegistered_ = 1;
  owner_.OnClipsRegistered();
}

void WeatherLayoutStates::RegisterClip(IWeatherClip& clip) {
  if (records_ == nullptr) return;
  const char* className = clip.GetClassName();
  for (const char* lightClass : kLightClipClasses) {
    if (!Is(className, lightClass)) continue;
    Renderer::LightNode* target = clip.GetTargetLight();
    if (target == nullptr || target->GetName() == nullptr) return;
    records_->RegisterLightClip(target->GetName(), clip.GetSecondLight(), clip.GetThirdLight());
    lightClips_[target->GetName()] = &clip;
    return;
  }
  if (Is(className, kCelestialSphereClass)) {
    celestial_ = &clip;
  } else if (Is(className, kExAlphaClass)) {
    exAlpha_[Text(clip.GetName())] = &clip;
  } else if (Is(className, kMaterialClass)) {
    materials_[MaterialKey{clip.GetFirstNumber(), clip.GetSecondNumber(), Text(clip.GetName()),
                           Text(clip.GetFourthKey())}] = &clip;
  } else if (Is(className, kEnvMapClass)) {
    envMaps_[Text(clip.GetName())] = &clip;
  }
}

void WeatherLayoutStates::PositionTimelines() {
  const float fraction = owner_.GetTimeOfDayFraction();
  for (IWeatherTimeline* timeline : timelines_) {
    const auto frame = static_cast<std::int32_t>(static_cast<float>(timeline->GetFrameCount()) * fraction);
    timeline->SetClipsFrame(frame);
  }
  owner_.OnTimelinesPositioned();
}

void BlendCelestialSphere(IWeatherClip& newer, const IWeatherClip& older, float x) {
  float* drawn = newer.GetCelestialDrawn();
  const float* a = newer.GetCelestialSource();
  const float* b = older.GetCelestialSource();
  if (drawn == nullptr || a == nullptr || b == nullptr) return;
  for (std::size_t i = 0; i < kCelestialFloats; ++i) drawn[i] = b[i] + (a[i] - b[i]) * x;
}

void WeatherLayoutStates::SyncLightClip(const char* name) {
  if (name == nullptr) return;
  auto it = lightClips_.find(name);
  if (it == lightClips_.end()) return;
  IWeatherClip& clip = *it->second;
  Renderer::LightNode* target = clip.GetTargetLight();
  if (target == nullptr) return;
  for (Renderer::LightNode* light : {clip.GetSecondLight(), clip.GetThirdLight()}) {
    if (light == nullptr) continue;
    const auto colour = light->GetColor();
    light->CopyParameters(*target);
    light->SetColor(colour);
  }
}

}  // namespace Application::Scene::Actor::Map::Environment
