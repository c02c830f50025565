#include "Application/Scene/Actor/Map/LayoutSystem/TalmereLightKind.h"

#include "Application/Scene/Actor/Map/LayoutSystem/KindMapContext.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {
constexpr std::uint32_t kSelectionFlagCount = 4;
}  // namespace

TalmereLightInstanceObjectProperty::~TalmereLightInstanceObjectProperty() {
  // The map actor's own view: a test's ReadMap is gone with its class.
  if (!mapPart_.has_value()) return;
  const KindMapContext context =
      FindKindMapContext(GetOwner() != nullptr ? GetOwner()->GetLayoutManager() : nullptr);
  if (context.weather == nullptr) return;
  Kinds::WeatherManagerKindWeather weather(*context.weather);
  LeaveLocalLights(&weather);
}

LightMapView TalmereLightInstanceObjectProperty::ReadMap() {
  LightMapView view;
  const KindMapContext context =
      FindKindMapContext(GetOwner() != nullptr ? GetOwner()->GetLayoutManager() : nullptr);
  view.layoutKind = context.layoutKind;
  view.layoutKey = context.layout;
  if (context.weather != nullptr) {
    weather_.emplace(*context.weather);
    view.weather = &*weather_;
  } else {
    weather_.reset();
  }
  if (context.map != nullptr && context.map->HasView()) {
    const Layout::MapVector camera = context.map->GetCameraPosition();
    view.camera = Kinds::KindVector{camera.x, camera.y, camera.z, 1.0f};
  }
  return view;
}

Kinds::TalmereLightInstanceObjectProperty* TalmereLightInstanceObjectProperty::MapPart(
    const LightMapView& view) {
  YORB::Ulka::Engine::Dw::Renderer::LightNode* node = GetLightNode();
  if (!mapPart_.has_value()) {
    // Outside a map layout the light has no map part.
    if (node == nullptr || view.layoutKey == nullptr) return nullptr;
    Kinds::KindLocalLightOwner owner;
    owner.layout = view.layoutKey;
    owner.block = GetOwner() != nullptr ? static_cast<const void*>(GetOwner()->GetBlock()) : nullptr;
    for (std::uint32_t bit = 0; bit < kSelectionFlagCount; ++bit)
      if (GetSelectionFlag(bit)) owner.selectionFlags |= 1u << bit;
    const Kinds::LightFadeDistances fade{GetFadeInStart(), GetFadeInEnd(), GetFadeOutStart(),
                                         GetFadeOutEnd()};
    mapPart_.emplace(node, fade, view.layoutKind, owner);
  }
  mapPart_->SetNode(node);
  return &*mapPart_;
}

void TalmereLightInstanceObjectProperty::LeaveLocalLights(Kinds::IKindWeather* weather) {
  if (!mapPart_.has_value()) return;
  mapPart_->SetNode(GetLightNode());
  mapPart_->OnRelease(weather);
}

void TalmereLightInstanceObjectProperty::UpdateGlobalTime(std::uint64_t time) {
  LightInstanceObjectProperty::UpdateGlobalTime(time);
  const LightMapView view = ReadMap();
  if (!view.camera.has_value()) return;
  if (Kinds::TalmereLightInstanceObjectProperty* part = MapPart(view)) part->UpdateGlobalTime(*view.camera);
}

void TalmereLightInstanceObjectProperty::Release() {
  LeaveLocalLights(ReadMap().weather);
  LightInstanceObjectProperty::Release();
}

void TalmereLightInstanceObjectProperty::UpdateLightTransform(
    const YORB::Ulka::Engine::Math::Matrix& parent) {
  LightInstanceObjectProperty::UpdateLightTransform(parent);
  const EngineLayout::ILayoutInstanceObject* owner = GetOwner();
  if (owner == nullptr) return;
  const LightMapView view = ReadMap();
  Kinds::TalmereLightInstanceObjectProperty* part = MapPart(view);
  if (part == nullptr) return;
  Kinds::KindVector translation;
  owner->GetLocalTranslation(translation);
  (void)part->OnLightTransformUpdated(translation, view.weather);
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
