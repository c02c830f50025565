#include "Application/Scene/Actor/Map/Kinds/TalmereVfxProperty.h"

#include <algorithm>
#include <cmath>

namespace Application::Scene::Actor::Map::Kinds {

namespace {

constexpr std::int32_t kBlendingMode = 3;
// Local-light filter: lights of the query's layout.
constexpr std::int32_t kLayoutLightsFilter = 2;

float NonNegative(float v) {
  return v < 0.0f ? 0.0f : v;
}

// A reported distance limited by a layout's far distance; 0 takes it.
float LimitByLayout(float reported, float layoutFar) {
  if (reported == 0.0f) return layoutFar;
  return std::min(reported, layoutFar);
}

float AxisGap(float v, float lo, float hi) {
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0.0f;
}

}  // namespace

EffectRangeRecord MakeEffectRangeRecord(const EffectResourceDistances& reported,
                                        const EffectBox& blockTransformed,
                                        const EffectRangeLayouts& layouts) {
  EffectRangeRecord record;
  record.box = blockTransformed;
  float farDistance = reported.farDistance;
  float nearDistance = reported.nearDistance;
  if (layouts.ownKind != kLowLayoutKind) {
    farDistance = LimitByLayout(reported.farDistance, layouts.ownFarDistance);
  } else {
    nearDistance = LimitByLayout(reported.nearDistance, layouts.currentFarDistance);
  }
  // A negative report stores 0 for that distance.
  record.farDistance = reported.farDistance < 0.0f ? 0.0f : NonNegative(farDistance);
  record.nearDistance = reported.nearDistance < 0.0f ? 0.0f : NonNegative(nearDistance);
  return record;
}

bool IsEffectOutOfRange(const EffectRangeRecord& range, const KindVector& camera, float bias) {
  const EffectBox& b = range.box;
  const float gx = AxisGap(camera.x, b.minimum.x, b.maximum.x);
  const float gy = AxisGap(camera.y, b.minimum.y, b.maximum.y);
  const float gz = AxisGap(camera.z, b.minimum.z, b.maximum.z);
  const float gap = std::sqrt(gx * gx + gy * gy + gz * gz);
  if (range.farDistance > 0.0f && gap > range.farDistance + bias) return true;
  if (range.nearDistance > 0.0f) {
    const float dx = b.maximum.x - b.minimum.x;
    const float dy = b.maximum.y - b.minimum.y;
    const float dz = b.maximum.z - b.minimum.z;
    const float diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (std::max(range.nearDistance - bias, 0.0f) > gap + diagonal) return true;
  }
  return false;
}

bool FitEffectFadeBlock(EffectFadeBlock& block, const EffectRangeLayouts& layouts) {
  if (layouts.ownKind == kWeatherLayoutKind || layouts.ownKind == kSkyLayoutKind) return false;
  if (layouts.ownKind == kLowLayoutKind) {
    // The low layout's effects fade in where the current layout's far
    // distance ends.
    EffectFadeTriple& n = block.nearFade;
    const float r = layouts.currentFarDistance;
    if (n.start == 0.0f || r > n.start - n.width / 2.0f + n.offset) {
      n.start = n.width / 2.0f + r - n.offset;
      return true;
    }
    return false;
  }
  // Other layouts' effects fade out within their own layout's far distance.
  EffectFadeTriple& f = block.farFade;
  const float r = layouts.ownFarDistance;
  if (f.start == 0.0f || f.start + f.width / 2.0f + f.offset > r) {
    f.start = r - f.width / 2.0f - f.offset;
    return true;
  }
  return false;
}

void AdaptEffectFadeDistances(IKindEffectResource* resource, const EffectRangeLayouts& layouts) {
  EffectFadeBlock block;
  if (resource == nullptr || !resource->GetFadeParameters(block)) return;
  if (FitEffectFadeBlock(block, layouts)) resource->SetFadeParameters(block);
}

std::optional<EffectResourceDistances> ReportEffectDistances(const IKindEffectResource* resource,
                                                             std::uint32_t item) {
  EffectResourceDistances reported;
  if (resource == nullptr || !resource->GetDistances(item, reported)) return std::nullopt;
  return reported;
}

TalmereVfxInstanceObjectProperty::TalmereVfxInstanceObjectProperty(std::string_view instanceId,
                                                                   const void* layoutKey, IKindEffect* effect)
    : interiorBound_(instanceId.find(kInteriorBoundMarker) != std::string_view::npos),
      layoutKey_(layoutKey),
      effect_(effect) {}

void TalmereVfxInstanceObjectProperty::ApplyColor() {
  effect_->SetColor(KindVector{1.0f, 1.0f, 1.0f, std::min(weatherAlpha_, alphaLimit_)});
}

void TalmereVfxInstanceObjectProperty::ApplyInitialAlpha(const IKindWeather* weather) {
  weatherAlpha_ = 0.0f;
  alphaLimit_ = 1.0f;
  if (weather == nullptr || effect_ == nullptr || weather->FindWeatherLayout(layoutKey_) < 0) return;
  ApplyColor();
}

void TalmereVfxInstanceObjectProperty::UpdateWeatherAlpha(const IKindWeather* weather) {
  if (weather == nullptr || effect_ == nullptr) return;
  const int index = weather->FindWeatherLayout(layoutKey_);
  if (index < 0) return;
  if (weather->GetMode() == kBlendingMode) {
    const float progress = weather->GetTransitionProgress();
    weatherAlpha_ = index == 0 ? 1.0f - progress : progress;
  } else {
    weatherAlpha_ = 1.0f;
  }
  if (interiorBound_) alphaLimit_ = weather->GetInteriorFade();
  ApplyColor();
}

bool TalmereVfxInstanceObjectProperty::HasRangeLimits(const std::optional<EffectResourceDistances>& reported,
                                                      const EffectBox& blockTransformed,
                                                      const EffectRangeLayouts& layouts) {
  if (!range_.has_value()) {
    if (!reported.has_value()) return false;
    range_ = MakeEffectRangeRecord(*reported, blockTransformed, layouts);
  }
  return range_->nearDistance != 0.0f || range_->farDistance != 0.0f;
}

bool TalmereVfxInstanceObjectProperty::IsOutOfRange(const KindVector& camera, float bias) const {
  return range_.has_value() && IsEffectOutOfRange(*range_, camera, bias);
}

void TalmereVfxInstanceObjectProperty::AddEffect(IKindEffect* effect) {
  if (effect != nullptr) additional_.push_back(effect);
}

IKindEffectDrawObject* TalmereVfxInstanceObjectProperty::GetPrimaryDrawObject() const {
  return effect_ != nullptr ? effect_->GetDrawObject() : nullptr;
}

bool TalmereVfxInstanceObjectProperty::SetDrawEnvironment(const void* environment) {
  IKindEffectDrawObject* primary = GetPrimaryDrawObject();
  if (primary == nullptr) return false;
  primary->SetDrawEnvironment(environment);
  for (IKindEffect* effect : additional_)
    if (IKindEffectDrawObject* draw = effect->GetDrawObject()) draw->SetDrawEnvironment(environment);
  return true;
}

bool TalmereVfxInstanceObjectProperty::SetLightSet(const void* lightSet) {
  IKindEffectDrawObject* primary = GetPrimaryDrawObject();
  if (primary == nullptr) return false;
  primary->SetLightSet(lightSet);
  for (IKindEffect* effect : additional_)
    if (IKindEffectDrawObject* draw = effect->GetDrawObject()) draw->SetLightSet(lightSet);
  lightSet_ = lightSet;
  return true;
}

void TalmereVfxInstanceObjectProperty::ApplyOption(std::uint32_t option) {
  if (effect_ != nullptr) effect_->SetOption(option);
  for (IKindEffect* effect : additional_) effect->SetOption(option);
}

void TalmereVfxInstanceObjectProperty::Bind(const IKindWeather* weather) {
  ApplyInitialAlpha(weather);
  SetDrawEnvironment(nullptr);
}

void TalmereVfxInstanceObjectProperty::Unbind() {
  SetDrawEnvironment(nullptr);
}

void TalmereVfxInstanceObjectProperty::JoinLitInstances(IKindWeather& weather) {
  if (!lit_) weather.AddLitInstance(this);
  lit_ = true;
  weather.ChooseLocalLightsOf(*this);
}

void TalmereVfxInstanceObjectProperty::LeaveLitInstances(IKindWeather& weather) {
  if (lit_) weather.RemoveLitInstance(this);
  lit_ = false;
}

void TalmereVfxInstanceObjectProperty::BindOwnLightSet(
    const YORB::Ulka::Engine::Dw::Renderer::LightSet* weatherLights) {
  weatherLights_ = weatherLights;
  ownLightSet_.ClearLights();
  if (weatherLights != nullptr) ownLightSet_.CopyFrom(*weatherLights);
  (void)SetLightSet(&ownLightSet_);
}

bool TalmereVfxInstanceObjectProperty::PrepareLocalLightQuery(const Environment::WeatherManager&,
                                                              Environment::LocalLightQuery& query) {
  if (!IsOwnLightSetBound() || !placeReader_) return false;
  const EffectLightPlace place = placeReader_();
  if (place.layoutKind == kWeatherLayoutKind || place.layoutKind == kSkyLayoutKind ||
      place.layoutKind == kLowLayoutKind)
    return false;
  // Refilled from the weather environment's set before the choice adds to it.
  ownLightSet_.ClearLights();
  if (weatherLights_ != nullptr) ownLightSet_.CopyFrom(*weatherLights_);
  query.target = &ownLightSet_;
  query.position = place.position;
  query.filterMode = kLayoutLightsFilter;
  query.layout = place.layout;
  query.block = place.block;
  query.named = place.named;
  query.maximum = static_cast<std::int32_t>(place.named.size());
  return true;
}

bool TalmereVfxBaseObject::OnInstanceBound(IKindVfxInstance& instance, const IKindWeather* weather) {
  if (!instance.GetInitTypeSpecOnResBound()) return false;
  if (!instance.BuildInstance()) return false;
  if (instance.IsUnitOwnerHidden()) instance.SetVisible(false);
  instance.AdaptEffectDistances();
  TalmereVfxInstanceObjectProperty* property = instance.GetProperty();
  if (property == nullptr) return false;
  property->Bind(weather);
  return true;
}

void TalmereVfxBaseObject::OnInstanceReleased(IKindVfxInstance& instance) {
  if (!instance.GetInitTypeSpecOnResBound()) return;
  if (TalmereVfxInstanceObjectProperty* property = instance.GetProperty()) property->Unbind();
}

}  // namespace Application::Scene::Actor::Map::Kinds
