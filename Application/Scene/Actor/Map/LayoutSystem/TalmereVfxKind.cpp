#include "Application/Scene/Actor/Map/LayoutSystem/TalmereVfxKind.h"

#include <string_view>

#include "Application/Scene/Actor/Map/Environment/WeatherManager.h"
#include "Application/Scene/Actor/Map/Environment/WeatherPorts.h"
#include "Application/Scene/Actor/Map/LayoutSystem/KindMapContext.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"
#include "src/UlkaVfx/Vek/ILeafTableNode.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {
std::string_view InstanceIdOf(const EngineLayout::ILayoutInstanceObject* instance) {
  const char* id = instance != nullptr ? instance->GetId() : nullptr;
  return id != nullptr ? std::string_view(id) : std::string_view();
}
}  // namespace

Kinds::IKindEffectDrawObject* ManipulatorKindEffect::GetDrawObject() {
  if (auto* own = dynamic_cast<Kinds::IKindEffectDrawObject*>(&effect_)) return own;
  Kinds::EngineKindEffect::IEffect* effect = CurrentLayoutEffect(&effect_);
  if (effect == nullptr) {
    current_.reset();
    return nullptr;
  }
  if (!current_.has_value() || &current_->GetEffect() != effect) current_.emplace(*effect);
  return current_->GetDrawObject();
}

bool TalmereVfxInstanceObjectProperty::NeedsGlobalTimeUpdate() const {
  return InstanceIdOf(GetOwner()).find(Kinds::kInteriorBoundMarker) != std::string_view::npos;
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
  view.weatherLayoutKey = dynamic_cast<const Environment::IWeatherLayout*>(context.layout);
  return view;
}

VfxRangeView TalmereVfxInstanceObjectProperty::ReadRange() {
  VfxRangeView view;
  EngineLayout::ILayoutInstanceObject* owner = GetOwner();
  if (owner == nullptr) return view;
  const KindMapContext context = FindKindMapContext(owner->GetLayoutManager());
  if (context.layout != nullptr) {
    view.layouts.ownKind = context.layout->GetKind();
    view.layouts.ownFarDistance = context.layout->GetFarDistance();
    const Layout::MapVector& origin = context.layout->GetPosition();
    view.blockOrigin = Kinds::KindVector{origin.x, origin.y, origin.z, 0.0f};
  }
  if (context.map != nullptr) {
    if (const Layout::TalmereLayoutManager* current = context.map->GetCurrentLayout())
      view.layouts.currentFarDistance = current->GetFarDistance();
    Layout::MapVector focus;
    view.hasFocus = context.map->GetFocusPosition(focus);
    view.focus = Kinds::KindVector{focus.x, focus.y, focus.z, 1.0f};
    view.radiusBias = context.map->GetRadiusBias();
  }
  // Instances are built when their block is; one without a block has no
  // block distance to keep.
  view.blockReady = owner->GetBlock() != nullptr;
  view.reported = Kinds::ReportEffectDistances(
      dynamic_cast<const TalmereVfxBaseObject*>(owner->GetBaseObject()), GetStartWord());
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
  mapPart_->SetLightPlaceReader([this] { return ReadLightPlace(); });
  if (view.weather != nullptr) mapPart_->JoinLitInstances(*view.weather);
  // The resource's fade distances fitted to the layout it is placed in.
  if (EngineLayout::ILayoutInstanceObject* owner = GetOwner())
    Kinds::AdaptEffectFadeDistances(dynamic_cast<TalmereVfxBaseObject*>(owner->GetBaseObject()),
                                    ReadRange().layouts);
  ApplyDrawEnvironment(false);
  return true;
}

bool TalmereVfxInstanceObjectProperty::SetOption(std::int32_t value) {
  if (!mapPart_.has_value()) return false;
  mapPart_->ApplyOption(static_cast<std::uint32_t>(value));
  return true;
}

void TalmereVfxInstanceObjectProperty::ApplyDrawEnv(Layout::DrawEnv* drawEnv) {
  if (mapPart_.has_value()) (void)mapPart_->SetDrawEnvironment(drawEnv);
}

void TalmereVfxInstanceObjectProperty::SetLightSet(Layout::LightSet* lightSet) {
  if (mapPart_.has_value()) {
    if (lightSet != nullptr && lightSet == &GetOwnLightSet())
      ApplyWeatherLights(lightSet);
    else
      (void)mapPart_->SetLightSet(lightSet);
  }
  RecordLightSet(lightSet);
}

Layout::DrawEnv* TalmereVfxInstanceObjectProperty::ReadInstanceDrawEnvironment() {
  EngineLayout::ILayoutInstanceObject* owner = GetOwner();
  if (owner == nullptr) return nullptr;
  const char* name = EngineLayout::ResolveText(EngineLayout::Kinds::InstanceImage(owner),
                                               owner->GetBaseTypeData(), kDrawEnvNameField);
  const auto* layout = dynamic_cast<const EngineLayout::LayoutManager*>(owner->GetLayoutManager());
  if (name == nullptr || *name == '\0' || layout == nullptr || layout->GetDrawEnvContainer() == nullptr)
    return nullptr;
  const std::uint8_t* record = layout->FindDrawEnvValue(EngineLayout::IdCodeOf(name));
  const YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvObject* object =
      record != nullptr ? layout->GetDrawEnvContainer()->FindByRecord(record) : nullptr;
  return object != nullptr ? object->GetDrawEnv() : nullptr;
}

Layout::DrawEnv* TalmereVfxInstanceObjectProperty::ReadWeatherDrawEnvironment(const char* name) {
  EngineLayout::ILayoutInstanceObject* owner = GetOwner();
  const KindMapContext context = FindKindMapContext(owner != nullptr ? owner->GetLayoutManager() : nullptr);
  if (context.weather == nullptr || name == nullptr) return nullptr;
  return context.weather->FindDrawEnvironment(
      name, kWeatherEnvironmentVariant, dynamic_cast<const Environment::IWeatherLayout*>(context.layout));
}

bool TalmereVfxInstanceObjectProperty::ReadWeatherLighting() {
  EngineLayout::ILayoutInstanceObject* owner = GetOwner();
  const KindMapContext context = FindKindMapContext(owner != nullptr ? owner->GetLayoutManager() : nullptr);
  return context.weather != nullptr && context.weather->GetCharacterFlag() != 0;
}

Kinds::EffectLightPlace TalmereVfxInstanceObjectProperty::ReadLightPlace() {
  Kinds::EffectLightPlace place;
  EngineLayout::ILayoutInstanceObject* owner = GetOwner();
  if (owner == nullptr) return place;
  const KindMapContext context = FindKindMapContext(owner->GetLayoutManager());
  place.layoutKind = context.layout != nullptr ? context.layout->GetKind() : Kinds::kWeatherLayoutKind;
  place.layout = context.layout;
  place.block = owner->GetBlock();
  YORB::Ulka::Engine::Math::Matrix parent;
  GetParentTransform(parent);
  const YORB::Ulka::Engine::Math::Matrix world = EngineLayout::Kinds::InstanceWorld(owner, &parent);
  place.position = Kinds::KindVector{world.m[3][0], world.m[3][1], world.m[3][2], 1.0f};
  return place;
}

void TalmereVfxInstanceObjectProperty::ApplyWeatherLights(
    const YORB::Ulka::Engine::Dw::Renderer::LightSet* weatherLights) {
  if (!mapPart_.has_value()) return;
  mapPart_->BindOwnLightSet(weatherLights);
  if (Kinds::IKindWeather* weather = ReadMap().weather) weather->ChooseLocalLightsOf(*mapPart_);
}

bool TalmereVfxInstanceObjectProperty::UpdateRangeVisibility() {
  if (!mapPart_.has_value()) return hiddenByRange_;
  const VfxRangeView view = ReadRange();
  bool out = false;
  if (view.blockReady) {
    std::optional<Kinds::EffectResourceDistances> reported = view.reported;
    Kinds::EffectBox box;
    if (reported.has_value()) {
      box = reported->localBox;
      for (Kinds::KindVector* corner : {&box.minimum, &box.maximum}) {
        corner->x += view.blockOrigin.x;
        corner->y += view.blockOrigin.y;
        corner->z += view.blockOrigin.z;
      }
    }
    if (mapPart_->HasRangeLimits(reported, box, view.layouts) && view.hasFocus)
      out = mapPart_->IsOutOfRange(view.focus, view.radiusBias);
  }
  if (out != hiddenByRange_) {
    // Shown again only when this hid it.
    if (out || !IsVisible()) SetVisible(!out);
    hiddenByRange_ = out;
  }
  return hiddenByRange_;
}

void TalmereVfxInstanceObjectProperty::Unbind() {
  if (mapPart_.has_value() && mapPart_->IsLitInstance()) {
    // The weather is looked up again: it may have gone before the instance.
    if (Kinds::IKindWeather* weather = ReadMap().weather) mapPart_->LeaveLitInstances(*weather);
  }
  if (mapPart_.has_value()) ClearDrawEnvironment();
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

bool TalmereVfxBaseObject::GetDistances(std::uint32_t item, Kinds::EffectResourceDistances& out) const {
  auto* table = dynamic_cast<YORB::Ulka::Engine::UlkaVfx::Vek::ILeafTableNode*>(GetInstanceResource());
  if (table == nullptr) return false;
  float box[2][4] = {};
  float a = 0.0f;
  float b = 0.0f;
  if (!table->QueryLeafValues(static_cast<std::int32_t>(item), box, a, b)) return false;
  out.localBox.minimum = Kinds::KindVector{box[0][0], box[0][1], box[0][2], 1.0f};
  out.localBox.maximum = Kinds::KindVector{box[1][0], box[1][1], box[1][2], 1.0f};
  out.nearDistance = near_;
  out.farDistance = far_;
  return true;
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

}  // namespace Application::Scene::Actor::Map::LayoutSystem
