#include "Application/Scene/Actor/Map/LayoutSystem/TalmereBaseObjectCreators.h"

#include "src/Lay/Parvel/LayoutObjectFactory.h"

namespace Application::Scene::Actor::Map::Layout {

bool Kinds::TalmereWindBaseObject::ApplyWind(const EngineLayout::WindParameters& parameters) {
  return once_.ApplyWind([&] { return WindBaseObject::ApplyWind(parameters); });
}

namespace {
template <class Creator>
EngineLayout::ILayoutBaseObjectCreator* Make() {
  return new (EngineLayout::LayoutObjectFactory::kCreatorCategory) Creator();
}
}  // namespace

EngineLayout::ILayoutBaseObjectCreator* CreateApplicationCreator(std::int32_t type) {
  switch (type) {
    case 1:
      return Make<TalmereBGChipBaseObjectCreator>();
    case 2:
      return Make<TalmereBGPartsBaseObjectCreator>();
    case 3:
      return Make<TalmereEnemyPathBaseObjectCreator>();
    case 4:
      return Make<TalmereLightBaseObjectCreator>();
    case 5:
      return Make<TalmerePositionMarkerBaseObjectCreator>();
    case 6:
      return Make<TalmereSEBaseObjectCreator>();
    case 7:
      return Make<TalmereTimeLineBaseObjectCreator>();
    case 8:
      return Make<TalmereTriggerBoxBaseObjectCreator>();
    case 9:
      return Make<TalmereCollisionBoxBaseObjectCreator>();
    case 10:
      return Make<TalmereOcclusionBaseObjectCreator>();
    case 11:
      return Make<TalmereAttributeBaseObjectCreator>();
    case 13:
      return Make<TalmereScreenEnvBaseObjectCreator>();
    case 14:
      return Make<TalmereCharacterBaseObjectCreator>();
    case 15:
      return Make<TalmereVfxBaseObjectCreator>();
    case 16:
      return Make<TalmereNullBaseObjectCreator>();
    case 17:
      return Make<TalmereCameraBaseObjectCreator>();
    case 18:
      return Make<TalmereUnitTreeBaseObjectCreator>();
    case 19:
      return Make<TalmereWindBaseObjectCreator>();
    case 20:
      return Make<TalmereCubeMapBaseObjectCreator>();
    default:
      return nullptr;
  }
}

}  // namespace Application::Scene::Actor::Map::Layout
