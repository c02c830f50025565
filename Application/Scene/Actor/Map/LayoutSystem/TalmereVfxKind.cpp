#include "Application/Scene/Actor/Map/LayoutSystem/TalmereVfxKind.h"

#include <string_view>

#include "Application/Scene/Actor/Map/LayoutSystem/KindMapContext.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "Application/Scene/Actor/Weather/WeatherPorts.h"
#include "src/Lay/Library/ILayoutUnitInfo.h"

namespace Application::Scene::Actor::Map::Layout::Kinds {

namespace {
std::string_view InstanceIdOf(const EngineLayout::ILayoutInstanceObject* instance) {
  const char* id = instance != nullptr ? instance->GetId() : nullptr;
  return id != nullptr ? std::string_view(id) : std::string_view();
}
}  // namespace

IKindEffectDrawObject* ManipulatorKindEffect::GetDrawObject() {
  if (auto* own = dynamic_cast<IKindEffectDrawObject*>(&effect_)) return own;
  EngineKindEffect::IEffect* effect = CurrentLayoutEffect(&effect_);
  if (effect == nullptr) {
    current_.reset();
    return nullptr;
  }
  if (!current_.has_value() || &current_->GetEffect() != effect) current_.emplace(*effect);
  return current_->GetDrawObject();
}

bool TalmereVfxInstanceObjectProperty::NeedsGlobalTimeUpdate() const {
  return InstanceIdOf(GetOwner()).find(kInteriorBoundMarker) != std::string_view::npos;
}

VfxMapView TalmereVfxInstanceObjectProperty::ReadMap() {
  VfxMapView view;
  const KindMapContext context =
      FindKindMapContext(GetOwner() != nullptr ? GetOwner()->GetLayoutManager() : nullptr);
  if (context.weather != nullptr) {
    weather_.emplace(*context.weather);
    view.weather = &*weather_;
  } else {
    weather_.reset();
  }
  // The weather manager names its layouts by their weather-layout face.
  view.weatherLayoutKey = dynamic_cast<const Weather::IWeatherLayout*>(context.layout);
  return view;
}

bool TalmereVfxInstanceObjectProperty::Bind() {
  Unbind();
  EngineLayout::Kinds::IKindEffectManipulator* effect = VfxInstanceObjectProperty::GetEffect();
  if (effect == nullptr) return false;
  primary_.emplace(*effect);
  const VfxMapView view = ReadMap();
  mapPart_.emplace(InstanceIdOf(GetOwner()), view.weatherLayoutKey, &*primary_);
  mapPart_->Bind(view.weather);
  return true;
}

void TalmereVfxInstanceObjectProperty::Unbind() {
  if (mapPart_.has_value()) mapPart_->Unbind();
  mapPart_.reset();
  primary_.reset();
}

void TalmereVfxInstanceObjectProperty::UpdateGlobalTime(std::uint64_t time) {
  VfxInstanceObjectProperty::UpdateGlobalTime(time);
  if (mapPart_.has_value()) mapPart_->UpdateGlobalTime(ReadMap().weather);
}

bool TalmereVfxInstanceObjectProperty::CreateEffect(EngineLayout::ResourceNode* instance,
                                                    EngineLayout::ResourceNode* leaf,
                                                    const YORB::Ulka::Engine::Math::Matrix& parent) {
  Unbind();
  DropHandle(VfxInstanceObjectProperty::GetEffect());
  const bool made = VfxInstanceObjectProperty::CreateEffect(instance, leaf, parent);
  if (made) (void)Bind();
  return made;
}

void TalmereVfxInstanceObjectProperty::Release() {
  Unbind();
  // The engine's release gives the effects back through ReleaseEffects,
  // which drops their handles.
  VfxInstanceObjectProperty::Release();
}

void TalmereVfxInstanceObjectProperty::ReleaseEffects() {
  DropHandles();
  VfxInstanceObjectProperty::ReleaseEffects();
}

void TalmereVfxInstanceObjectProperty::ReleaseAdditionalEffect(
    EngineLayout::Kinds::IKindEffectManipulator* effect) {
  DropHandle(effect);
  VfxInstanceObjectProperty::ReleaseAdditionalEffect(effect);
}

void TalmereVfxInstanceObjectProperty::DropHandle(const EngineLayout::Kinds::IKindEffectManipulator* effect) {
  std::erase_if(handles_, [effect](const auto& handle) { return &handle->GetManipulator() == effect; });
}

VfxClipEffectHandle* TalmereVfxInstanceObjectProperty::HandleOf(
    EngineLayout::Kinds::IKindEffectManipulator* effect) {
  if (effect == nullptr) return nullptr;
  for (const auto& handle : handles_)
    if (&handle->GetManipulator() == effect) return handle.get();
  handles_.push_back(std::make_unique<VfxClipEffectHandle>(*effect));
  return handles_.back().get();
}

Application::Scene::Cut::Clip::ILayEffectManipulator* TalmereVfxInstanceObjectProperty::GetEffect() {
  return HandleOf(VfxInstanceObjectProperty::GetEffect());
}

Application::Scene::Cut::Clip::ILayEffectManipulator* TalmereVfxInstanceObjectProperty::CreateEffect(
    std::int32_t startTicks) {
  return HandleOf(StartAdditionalEffect(startTicks));
}

void TalmereVfxBaseObject::OnInstanceBound(EngineLayout::ILayoutInstanceObject* instance,
                                           const YORB::Ulka::Engine::Math::Matrix* parentTransform) {
  if (instance == nullptr || !instance->GetInitTypeSpecOnResBound()) return;
  if (!VfxBaseObject::BuildInstance(instance, parentTransform)) return;
  // An effect of a unit tree whose own instance is hidden starts hidden.
  const EngineLayout::ILayoutUnitInfo* root = instance->GetUnitRoot();
  const EngineLayout::ILayoutInstanceObject* tree = root != nullptr ? root->GetOwner() : nullptr;
  if (tree != nullptr && !tree->IsVisible()) instance->SetVisible(false);
  // The build's primary effect bound the map part; bound again when the
  // build made none.
  if (auto* property = EngineLayout::Kinds::PropertyOf<TalmereVfxInstanceObjectProperty>(instance);
      property != nullptr && property->GetMapPart() == nullptr)
    (void)property->Bind();
}

void TalmereVfxBaseObject::OnInstanceReleased(EngineLayout::ILayoutInstanceObject* instance) {
  if (instance == nullptr || !instance->GetInitTypeSpecOnResBound()) return;
  if (auto* property = EngineLayout::Kinds::PropertyOf<TalmereVfxInstanceObjectProperty>(instance))
    property->Unbind();
}

}  // namespace Application::Scene::Actor::Map::Layout::Kinds
