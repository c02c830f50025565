#include "Application/Scene/Actor/Map/Model/TalmereBGModelKinds.h"

#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/LayoutRecords.h"

namespace Application::Scene::Actor::Map::Model {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;
namespace {

// The engine's rule: the instance asks for its drawable on binding.
template <class Base>
void BuildWhenAsked(Base& base, EngineLayout::ILayoutInstanceObject* instance, const KindMatrix* parent) {
  if (instance != nullptr && instance->GetInitTypeSpecOnResBound()) base.BuildInstance(instance, parent);
}

}  // namespace

void TalmereBGPartsModelBaseObject::OnInstanceBound(EngineLayout::ILayoutInstanceObject* instance,
                                                    const KindMatrix* parent) {
  BuildWhenAsked(*this, instance, parent);
}

void TalmereBGChipModelBaseObject::OnInstanceBound(EngineLayout::ILayoutInstanceObject* instance,
                                                   const KindMatrix* parent) {
  BuildWhenAsked(*this, instance, parent);
}

template <class EngineProperty>
LayDefaultModelObject* TalmereBGInstanceObjectProperty<EngineProperty>::GetMapDrawable() const {
  return dynamic_cast<LayDefaultModelObject*>(EngineProperty::GetDrawable());
}

template <class EngineProperty>
Layout::DrawEnv* TalmereBGInstanceObjectProperty<EngineProperty>::Owner::GetInstanceDrawEnvironment() {
  if (environment == nullptr) return nullptr;
  const char* name = property_.GetDrawEnvironmentName();
  EngineLayout::ILayoutInstanceObject* instance = property_.GetOwner();
  EngineLayout::ILayoutManager* manager = instance != nullptr ? instance->GetLayoutManager() : nullptr;
  if (name == nullptr || manager == nullptr) return nullptr;
  const std::uint8_t* entry = manager->FindDrawEnvValue(EngineLayout::IdCodeOf(name));
  return entry != nullptr ? environment->DrawEnvOfEntry(entry) : nullptr;
}

template class TalmereBGInstanceObjectProperty<EngineLayout::BGChipInstanceObjectProperty>;
template class TalmereBGInstanceObjectProperty<EngineLayout::BGPartsInstanceObjectProperty>;

}  // namespace Application::Scene::Actor::Map::Model
