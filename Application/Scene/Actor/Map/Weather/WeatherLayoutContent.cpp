#include "Application/Scene/Actor/Map/Weather/WeatherLayoutContent.h"

#include <vector>

#include "Application/Scene/Actor/Map/Model/MapDefaultModelObject.h"
#include "Application/Scene/Actor/Map/Model/ModelPorts.h"
#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"
#include "src/Lay/Interfaces/ILayoutBaseObject.h"
#include "src/Lay/Interfaces/ILayoutInstanceObject.h"
#include "src/Lay/Interfaces/TDynamicArray.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"
#include "src/Lay/Library/Kinds/TimeLineKind.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace Application::Scene::Actor::Map::Weather {

namespace Renderer = YORB::Ulka::Engine::Dw::Renderer;

namespace Parvel = YORB::Ulka::Engine::Lay::Parvel;

void CollectWeatherRecords(const EngineLayout* layout, Environment::WeatherLayoutRecords& records) {
  std::vector<Renderer::DrawEnv*> sources;
  if (layout != nullptr) {
    if (const Parvel::LayoutDrawEnvContainer* envs = layout->GetDrawEnvContainer()) {
      for (auto at = envs->Begin(); envs->IsValid(at); envs->Next(at)) {
        if (const Parvel::LayoutDrawEnvObject* object = envs->GetValue(at))
          sources.push_back(object->GetDrawEnv());
      }
    }
  }
  records.Collect(sources);
  if (layout == nullptr) return;
  std::vector<Parvel::Layout::ILayoutBaseObject*> objects;
  layout->GetBaseObjectsOfKind(kScreenEnvKind, objects);
  for (Parvel::Layout::ILayoutBaseObject* object : objects) {
    auto* screenEnv = dynamic_cast<Environment::ScreenEnvObject*>(object);
    if (screenEnv != nullptr && object->GetObjectId() != nullptr)
      records.SetScreenEnvironment(object->GetObjectId(), screenEnv);
  }
}

Environment::ScreenEnvObject* FindScreenEnvironmentIn(const EngineLayout* layout, const char* name) {
  if (layout == nullptr || name == nullptr) return nullptr;
  return dynamic_cast<Environment::ScreenEnvObject*>(
      layout->FindBaseObjectOfKindByName(kScreenEnvKind, name));
}

std::vector<YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::ILaySchedulerManipulator*>
FindTimelineManipulators(const EngineLayout* layout) {
  using Manipulator = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::ILaySchedulerManipulator;
  std::vector<Manipulator*> out;
  if (layout == nullptr) return out;
  std::vector<Parvel::Layout::ILayoutBaseObject*> bases;
  layout->GetBaseObjectsOfKind(kTimeLineKind, bases);
  for (Parvel::Layout::ILayoutBaseObject* base : bases) {
    if (base == nullptr) continue;
    Parvel::Common::TDynamicPointerArray<EngineInstance> instances;
    base->CollectRelatedInstanceObjects(instances);
    for (std::uint32_t i = 0; i < instances.GetCount(); ++i) {
      EngineInstance* instance = instances[i];
      auto* property = instance != nullptr ? dynamic_cast<Parvel::Layout::ITimeLineInstanceObjectProperty*>(
                                                 instance->GetInstanceProperty())
                                           : nullptr;
      auto* manipulator =
          property != nullptr ? dynamic_cast<Manipulator*>(property->GetScheduler()) : nullptr;
      if (manipulator != nullptr) out.push_back(manipulator);
    }
  }
  return out;
}

EngineInstance* FindSunInstance(const EngineLayout* layout) {
  if (layout == nullptr) return nullptr;
  Parvel::Layout::ILayoutBaseObject* base = layout->FindBaseObjectOfKindByName(kBgPartsKind, kSunObjectName);
  if (base == nullptr) return nullptr;
  // Its instance objects in the order they were made (set-up and blocks).
  Parvel::Common::TDynamicPointerArray<EngineInstance> instances;
  base->CollectRelatedInstanceObjects(instances);
  EngineInstance* sun = nullptr;
  for (std::uint32_t i = 0; i < instances.GetCount(); ++i) {
    if (instances[i] != nullptr) sun = instances[i];
  }
  return sun;
}

YORB::Ulka::Engine::Math::Vector SunPositionOf(const EngineLayout* layout, const EngineInstance* sun) {
  if (layout == nullptr || sun == nullptr) return {};
  YORB::Ulka::Engine::Math::Vector local;
  sun->GetLocalTranslation(local);
  YORB::Ulka::Engine::Math::Vector world;
  layout->LayoutToWorld(world, local);
  return world;
}

bool ApplyExAlphaToInstance(EngineInstance* instance, const YORB::Ulka::Engine::Math::Vector& value) {
  const auto* property =
      instance != nullptr
          ? dynamic_cast<const Parvel::Layout::IModelInstanceObjectProperty*>(instance->GetInstanceProperty())
          : nullptr;
  const auto* drawable = property != nullptr
                             ? dynamic_cast<const Model::LayDefaultModelObject*>(property->GetDrawable())
                             : nullptr;
  Model::IMapModel* model = drawable != nullptr ? drawable->GetModelObject(true) : nullptr;
  if (model == nullptr) return false;
  model->SetExAlpha(value);
  return true;
}

std::size_t ApplyExAlphaIn(const EngineLayout* layout, const char* name,
                           const YORB::Ulka::Engine::Math::Vector& value) {
  if (layout == nullptr || name == nullptr) return 0;
  std::size_t applied = 0;
  for (const std::int32_t kind : {kBgChipKind, kBgPartsKind}) {
    Parvel::Layout::ILayoutBaseObject* base = layout->FindBaseObjectOfKindByName(kind, name);
    if (base == nullptr) continue;
    Parvel::Common::TDynamicPointerArray<EngineInstance> instances;
    base->CollectRelatedInstanceObjects(instances);
    for (std::uint32_t i = 0; i < instances.GetCount(); ++i)
      if (ApplyExAlphaToInstance(instances[i], value)) ++applied;
  }
  return applied;
}

}  // namespace Application::Scene::Actor::Map::Weather
